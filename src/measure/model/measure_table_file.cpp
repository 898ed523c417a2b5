/*
 * Turns the user's lists and the column layout into one tagged JSON block and back. On the way out
 * each list goes through its own serializer and the layout is split into three parallel arrays. On
 * the way in everything is read into a local content object, lists before layout, because
 * calculations and layout are checked against the lists. Import moves that content into the
 * module's shared lists only after the whole parse has succeeded, so a refused file leaves them as
 * they were.
 */
#include "measure/model/measure_table_file.h"

#include "measure/model/measure_manager.h"
#include "measure/model/user_files.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr std::uint8_t kTag[16] = {0x80, 0xA5, 0x90, 0x16, 0x2D, 0xB6, 0xCC, 0x43,
                                   0x9A, 0x64, 0x6F, 0x2B, 0x53, 0x30, 0xF7, 0x66};

using Json = nlohmann::json;

// An empty list becomes an empty array without calling the serializer; ReadCarried turns that back
// into an empty list without calling the parser.
template <typename List, typename Serialize> Json BytesOf(const List& list, Serialize&& serialize) {
    Json array = Json::array();
    if (!list.empty())
        for (std::uint8_t b : serialize(list))
            array.push_back(b);
    return array;
}

// A carried list file: none when the value is no array of byte values.
std::optional<std::vector<std::uint8_t>> CarriedBytes(const Json& value) {
    if (!value.is_array())
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(value.size());
    for (const Json& b : value) {
        // The type test must come first, since get throws on a string. 255 passes, while 256, -1
        // or 1.5 refuses the whole list.
        if (!b.is_number_unsigned() || b.get<std::uint64_t>() > 255)
            return std::nullopt;
        bytes.push_back(std::uint8_t(b.get<std::uint64_t>()));
    }
    return bytes;
}

// A list carried in the file: empty bytes give an empty list.
template <typename List, typename Parse>
bool ReadCarried(const Json& object, const char* key, List* out, Parse&& parse) {
    // at() throws on a missing key, so callers check beforehand that the key is there.
    const auto bytes = CarriedBytes(object.at(key));
    if (!bytes)
        return false;
    if (bytes->empty()) {
        *out = {};
        return true;
    }
    auto list = parse(std::span<const std::uint8_t>(*bytes));
    if (!list)
        return false;
    *out = std::move(*list);
    return true;
}

// Needs exactly kColumnSlots whole numbers. A failure part-way leaves the earlier slots already
// written, so the caller must drop the array when this returns false.
template <typename T> bool ReadSlots(const Json& value, std::array<T, kColumnSlots>* out) {
    if (!value.is_array() || value.size() != kColumnSlots)
        return false;
    for (std::size_t k = 0; k < kColumnSlots; ++k) {
        const Json& v = value[k];
        if (!v.is_number_integer())
            return false;
        // The value is compared in 64 bits before it is narrowed: for a 32-bit unsigned slot -1 is
        // refused instead of wrapping to 4294967295.
        const std::int64_t n = v.get<std::int64_t>();
        if (n < std::int64_t(std::numeric_limits<T>::min()) ||
            n > std::int64_t(std::numeric_limits<T>::max()))
            return false;
        (*out)[k] = T(n);
    }
    return true;
}

} // namespace

std::vector<std::uint8_t> MeasureTableBytes(const MeasureColumnTable& table, const UserLists& lists) {
    Json width = Json::array(), visible = Json::array(), order = Json::array();
    const auto codes = EncodeColumnOrder(table, lists);
    // One pass fills all three arrays, so entry k of each describes the same slot and each has the
    // exact length ReadSlots demands.
    for (std::size_t k = 0; k < kColumnSlots; ++k) {
        width.push_back(table.columns[k].width);
        visible.push_back(table.columns[k].visible ? 1 : 0);
        order.push_back(codes[k]);
    }
    const Json file = {{"colpreset", BytesOf(lists.presets, SerializePresets)},
                       {"coltype", BytesOf(lists.columns, SerializeColumns)},
                       {"luaobj", BytesOf(lists.calculations, SerializeCalculations)},
                       {"meatype", BytesOf(lists.objectTypes, SerializeObjectTypes)},
                       {"order", order},
                       {"rowtype", BytesOf(lists.rows, SerializeRows)},
                       {"visible", visible},
                       {"width", width}};
    const std::string text = file.dump();
    // The text follows the tag directly, with no length or closing NUL; the parser takes all bytes
    // after the tag as JSON.
    std::vector<std::uint8_t> bytes(sizeof kTag + text.size());
    std::memcpy(bytes.data(), kTag, sizeof kTag);
    std::memcpy(bytes.data() + sizeof kTag, text.data(), text.size());
    return bytes;
}

// The layout is the caller's but the lists are the module's own, so the table must belong to those
// lists.
bool ExportMeasureTable(const MeasureColumnTable& table, const QString& path) {
    return WriteUserFileAtomically(path, MeasureTableBytes(table, MeasureLists()));
}

std::optional<MeasureTableContent> ParseMeasureTable(std::span<const std::uint8_t> bytes, int dpi) {
    // The size test guards the comparison from reading past the end, and also refuses a block of
    // exactly 16 bytes, which has a tag but no JSON.
    if (bytes.size() <= sizeof kTag || !std::equal(std::begin(kTag), std::end(kTag), bytes.begin()))
        return std::nullopt;
    // With exceptions off, bad JSON gives a discarded value, which is no object and so fails the
    // next test.
    const Json file = Json::parse(bytes.begin() + sizeof kTag, bytes.end(), nullptr, false);
    if (!file.is_object())
        return std::nullopt;
    for (const char* key :
         {"colpreset", "coltype", "luaobj", "meatype", "order", "rowtype", "visible", "width"})
        if (!file.contains(key))
            return std::nullopt;
    MeasureTableContent content;
    UserLists& lists = content.lists;
    std::array<std::uint32_t, kColumnSlots> order{};
    std::array<std::int32_t, kColumnSlots> widths{}, visible{};
    if (!ReadSlots(file.at("order"), &order) || !ReadSlots(file.at("width"), &widths) ||
        !ReadSlots(file.at("visible"), &visible))
        return std::nullopt;
    // Calculations refer to the rows, types and columns of the same file.
    if (!ReadCarried(file, "rowtype", &lists.rows, ParseRows) ||
        !ReadCarried(file, "meatype", &lists.objectTypes, ParseObjectTypes) ||
        !ReadCarried(file, "coltype", &lists.columns, ParseColumns) ||
        !ReadCarried(file, "luaobj", &lists.calculations,
                     [&lists](std::span<const std::uint8_t> b) { return ParseCalculations(b, lists); }) ||
        !ReadCarried(file, "colpreset", &lists.presets, ParsePresets))
        return std::nullopt;
    // Built-in columns left out of an older layout keep their places.
    for (std::size_t k = 1; k < kBuiltInColumns; ++k)
        if (order[k] == 0)
            order[k] = std::uint32_t(k);
    // By now a zero in slot 1 has become 1, and so on for the built-in slots; zeros in slot 0 or
    // in later slots reach the check unchanged.
    if (!ValidateColumnLayout(content.table, order, widths, visible, lists, dpi))
        return std::nullopt;
    // The file carries no captions, so they are rebuilt from the lists just read.
    UpdateColumnCaptions(content.table, lists);
    return content;
}

bool ImportMeasureTable(const QString& path, int dpi) {
    const auto bytes = ReadUserFile(path);
    std::optional<MeasureTableContent> content =
        bytes ? ParseMeasureTable(std::span<const std::uint8_t>(*bytes), dpi) : std::nullopt;
    if (!content)
        return false;
    // All five lists are moved in before the first save, so no save runs while old and new
    // definitions are mixed.
    UserLists& lists = MeasureLists();
    lists.rows = std::move(content->lists.rows);
    lists.objectTypes = std::move(content->lists.objectTypes);
    lists.columns = std::move(content->lists.columns);
    lists.calculations = std::move(content->lists.calculations);
    lists.presets = std::move(content->lists.presets);
    SaveCustomRows();
    SaveCustomObjectTypes();
    SaveCustomColumns();
    SaveCustomCalculations();
    SaveColumnPresets();
    Measure().columns = std::move(content->table);
    return true;
}
