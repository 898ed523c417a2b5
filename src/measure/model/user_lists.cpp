/*
 * Converts the user's lists between memory and tagged JSON files, and holds the one shared set of
 * them. Loading goes from path to bytes to a parser, which checks the tag and the JSON and then
 * builds entries; saving runs a serializer and writes its bytes. Damage in the structure rejects a
 * whole file, while an entry that is well formed but unusable is dropped alone. Object types,
 * columns and rows must be loaded before calculations, whose references are resolved against them
 * during parsing.
 */
#include "measure/model/user_lists.h"

#include "measure/model/definition_vocabulary.h"
#include "measure/model/user_files.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using nlohmann::json;

namespace {

// One pair of a stored number and its word in the file; both directions search the same table from
// the top, so the order of pairs matters.
struct Keyword {
    int value;
    const char* word;
};

// The value 31 has two words: both "ELLIPSE2P" and "ELLIPSE5P" read as 31, and 31 is written as
// "ELLIPSE2P" because that pair comes first. The NONE pair must stay at the top, since it is the
// fallback in both directions.
constexpr Keyword kDrawTypeWords[] = {
    {0, "NONE"},
    {2, "POINT"},
    {3, "ANGLE3"},
    {4, "ANGLE4"},
    {5, "LINE"},
    {6, "RECT2"},
    {32, "RECT3"},
    {31, "ELLIPSE2P"},
    {31, "ELLIPSE5P"},
    {8, "POLY"},
    {10, "PARALLEL2"},
    {11, "VERTICAL4"},
    {12, "ARC"},
    {13, "CIRCLE1"},
    {14, "CIRCLE2"},
    {15, "CIRCLE3"},
    {16, "ANNULUS"},
    {17, "ANNULUS3"},
    {18, "VERTICAL3"},
    {19, "VLINE"},
    {20, "HLINE"},
    {21, "TWOCIRCLE3"},
    {22, "TWOCIRCLE1"},
    {23, "PARALLEL4"},
    {24, "CURVE1"},
    {25, "CURVE2"},
    {27, "LINE3P"},
    {28, "VLINE3P"},
    {29, "HLINE3P"},
    {30, "LINEMULTI"},
    {33, "PROFILEDEGREE"},
    {34, "CIRCLEHOLLOWNESS"},
    {35, "POLYHOLLOWNESS"},
    {36, "FLATNESSRATIO"},
    {37, "MEAOBJ"},
    // Words of the types older lists had none for (they read back as NONE there); "ELLIPSE2P"
    // keeps naming the five-point ellipse.
    {7, "ELLIPSE2POINT"},
    {9, "TEXT"},
    {26, "ARROW"},
};

// The numbers are those of the ValueKind enumerators in order, Real as 0 to String as 6, because
// the code casts between the two.
constexpr Keyword kValueKindWords[] = {
    {0, "real"}, {1, "length"}, {2, "angle"}, {3, "area"}, {4, "percent"}, {5, "bool"}, {6, "string"},
};

// An unlisted value is written as the first word, so an unknown draw type such as 99 becomes
// "NONE" and reads back as 0.
template <std::size_t N> const char* WordOf(const Keyword (&table)[N], int value) {
    for (const Keyword& k : table)
        if (k.value == value)
            return k.word;
    return table[0].word;
}

// Unlike the Need functions this does not throw: a number, a null or an unknown word all give the
// first value. The comparison is case-sensitive, so "line" is not "LINE".
template <std::size_t N> int ValueOf(const Keyword (&table)[N], const json& j) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        for (const Keyword& k : table)
            if (s == k.word)
                return k.value;
    }
    return table[0].value;
}

// Thrown inside the parsers for any damage; the whole file then yields nothing.
struct BadList {};

// The result refers into the parsed document, so it is valid only as long as that document lives.
const json& Need(const json& obj, const char* key) {
    const auto it = obj.find(key);
    if (it == obj.end())
        throw BadList{};
    return *it;
}

std::string NeedString(const json& obj, const char* key) {
    const json& v = Need(obj, key);
    if (!v.is_string())
        throw BadList{};
    return v.get<std::string>();
}

QString NeedText(const json& obj, const char* key) {
    return QString::fromStdString(NeedString(obj, key));
}

// Accepts each numeric form JSON may hold, and true or false as 1 or 0, as long as the result fits
// an int. Text and null count as damage.
int NeedNumber(const json& obj, const char* key) {
    const json& v = Need(obj, key);
    if (v.is_boolean())
        return v.get<bool>() ? 1 : 0;
    // Tested before the signed case because is_number_integer is also true for unsigned values;
    // read as signed, 18446744073709551615 would turn into -1 and pass the range check.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<int>::max()))
            throw BadList{};
        return int(u);
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
            throw BadList{};
        return int(i);
    }
    if (v.is_number_float()) {
        // Taken without the fraction; a value no 32-bit integer can hold is damage, not a number.
        const double d = std::trunc(v.get<double>());
        // The range is checked after the fraction is cut, so 120.9 gives 120 and 2147483647.5
        // still fits. NaN needs the isfinite test because it would slip through both comparisons,
        // and converting it to int is undefined.
        if (!std::isfinite(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
            throw BadList{};
        return int(d);
    }
    throw BadList{};
}

const json& NeedArray(const json& obj, const char* key) {
    const json& v = Need(obj, key);
    if (!v.is_array())
        throw BadList{};
    return v;
}

// Builds the complete file content: the 16 raw tag bytes, then the text without a separator or
// terminating zero.
std::vector<std::uint8_t> WithTag(ListKind kind, const json& array) {
    // Guids and scripts are plain std::string and may hold invalid UTF-8. With the replace handler
    // such bytes become replacement characters; the default handler would throw and stop the save.
    const std::string text = array.dump(4, ' ', false, json::error_handler_t::replace);
    const auto& tag = ListTag(kind);
    std::vector<std::uint8_t> out(tag.begin(), tag.end());
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

// The elements of the file's array, or none when the tag or the JSON is wrong.
std::optional<json> ParseArray(ListKind kind, std::span<const std::uint8_t> bytes) {
    const auto& tag = ListTag(kind);
    // At least one byte must follow the tag, and the size test has to come first so that
    // std::equal does not read past a short input.
    if (bytes.size() <= tag.size() || !std::equal(tag.begin(), tag.end(), bytes.begin()))
        return std::nullopt;
    // The last argument turns exceptions off, so bad JSON comes back as a discarded value and is
    // tested below.
    json doc = json::parse(bytes.begin() + std::ptrdiff_t(tag.size()), bytes.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_array())
        return std::nullopt;
    // One element that is not an object rejects the file, so the parsers can look up keys in each
    // element directly. An empty array passes and yields an empty list, which is not the same as
    // no list.
    for (const json& e : doc)
        if (!e.is_object())
            return std::nullopt;
    return doc;
}

std::string Utf8(const QString& s) {
    return s.toStdString();
}

// Code 0 stands for a custom column named by guid; other codes must be calculation columns of the
// vocabulary.
bool CalcColumnCodeAllowed(int code) {
    return code == 0 || IsCalculationColumn(code);
}

} // namespace

// Indexed by the ListKind value, so the rows must follow the order of the enumerators. Changing a
// tag makes existing files of that kind fail to parse, and the loader would then set them aside as
// damaged.
const std::array<std::uint8_t, 16>& ListTag(ListKind kind) {
    static const std::array<std::uint8_t, 16> tags[] = {
        {0x05, 0xEB, 0x09, 0xC3, 0x92, 0x80, 0x7C, 0x47, 0xA2, 0xD5, 0xE7, 0xD1, 0x94, 0x79, 0xA2, 0x88},
        {0xDD, 0x40, 0x2B, 0x07, 0x32, 0x5C, 0x7E, 0x4E, 0x9B, 0xCB, 0x3A, 0x78, 0x9D, 0xAB, 0x8B, 0xB8},
        {0x00, 0x31, 0xCB, 0xD1, 0x11, 0x38, 0x9D, 0x4E, 0x88, 0xB7, 0xAE, 0xCF, 0xC8, 0x49, 0xA9, 0xF0},
        {0x71, 0x6F, 0x42, 0x97, 0xAF, 0x4D, 0x24, 0x40, 0xA8, 0x9F, 0xCE, 0x8B, 0xFD, 0xAE, 0xCD, 0x08},
        {0xF9, 0xC9, 0xE3, 0x60, 0xE3, 0x31, 0x18, 0x46, 0xBF, 0x43, 0x8D, 0x65, 0x62, 0xF2, 0xF2, 0xD6},
    };
    return tags[int(kind)];
}

// Follows the ListKind order as well; a new kind needs an entry both here and in ListTag.
const char* ListExtension(ListKind kind) {
    static const char* ext[] = {".joj", ".jco", ".jro", ".jlu", ".jct"};
    return ext[int(kind)];
}

const char* DrawTypeKeyword(int t) {
    return WordOf(kDrawTypeWords, t);
}
// The word is wrapped in a JSON string only to share ValueOf with the file parsers.
int DrawTypeFromKeyword(const std::string& w) {
    return ValueOf(kDrawTypeWords, json(w));
}
const char* ValueKindKeyword(ValueKind k) {
    return WordOf(kValueKindWords, int(k));
}
ValueKind ValueKindFromKeyword(const std::string& w) {
    return ValueKind(ValueOf(kValueKindWords, json(w)));
}

// Runs through the whole list without stopping early, which is what makes a later duplicate win.
// The return type follows the constness of the list, so one template serves both FindColumn
// overloads. The result is null when nothing matches, and otherwise points into the list, so it
// does not outlive the entry.
template <typename List>
static auto FindLast(List& list, const std::string& guid) -> decltype(&*list.begin()) {
    decltype(&*list.begin()) found = nullptr;
    for (auto& e : list)
        if (e.guid == guid)
            found = &e;
    return found;
}

const CustomObjectType* FindObjectType(const UserLists& l, const std::string& g) {
    return FindLast(l.objectTypes, g);
}
const CustomColumn* FindColumn(const UserLists& l, const std::string& g) {
    return FindLast(l.columns, g);
}
CustomColumn* FindColumn(UserLists& l, const std::string& g) {
    return FindLast(l.columns, g);
}
const CustomRow* FindRow(const UserLists& l, const std::string& g) {
    return FindLast(l.rows, g);
}

// ---- writers ----

std::vector<std::uint8_t> SerializeObjectTypes(const std::list<CustomObjectType>& list) {
    json a = json::array();
    for (const auto& t : list) {
        json vec = json::array();
        for (int m : t.members)
            vec.push_back(DrawTypeKeyword(m));
        // The braces of key and value pairs become a JSON object. Its keys come out in
        // alphabetical order whatever order is used here, and the readers look them up by name.
        a.push_back({{"guid", t.guid}, {"name", Utf8(t.name)}, {"vec", vec}});
    }
    return WithTag(ListKind::ObjectTypes, a);
}

std::vector<std::uint8_t> SerializeColumns(const std::list<CustomColumn>& list) {
    json a = json::array();
    for (const auto& c : list)
        a.push_back({{"guid", c.guid}, {"name", Utf8(c.name)}});
    return WithTag(ListKind::Columns, a);
}

std::vector<std::uint8_t> SerializeRows(const std::list<CustomRow>& list) {
    json a = json::array();
    for (const auto& r : list)
        a.push_back({{"guid", r.guid}, {"name", Utf8(r.name)}});
    return WithTag(ListKind::Rows, a);
}

// An absent reference is written as the text "null", not as a JSON null, so that NeedString
// accepts it when the file is read. It then matches no definition unless one has that very guid,
// and the reference stays empty.
static std::string GuidOrNull(const std::string& g) {
    return g.empty() ? std::string("null") : g;
}

// All three references are written for each entry, whether or not its codes use them. The keys
// "mguid", "rguid" and "cguid" hold the object type, the row and the column, while "mtype" is the
// column code.
std::vector<std::uint8_t> SerializeCalculations(const std::list<CustomCalculation>& list) {
    json a = json::array();
    for (const auto& c : list)
        a.push_back({{"cguid", GuidOrNull(c.columnGuid)},
                     {"code", c.code},
                     {"draw", DrawTypeKeyword(c.drawType)},
                     {"e", ValueKindKeyword(c.valueKind)},
                     {"guid", c.guid},
                     {"mguid", GuidOrNull(c.objectTypeGuid)},
                     {"mtype", c.columnCode},
                     {"rguid", GuidOrNull(c.rowGuid)}});
    return WithTag(ListKind::Calculations, a);
}

// Columns are nested in "vec" in their display list's order, and the reader keeps that order.
std::vector<std::uint8_t> SerializePresets(const std::vector<ColumnPreset>& list) {
    json a = json::array();
    for (const auto& p : list) {
        json vec = json::array();
        for (const auto& c : p.columns)
            vec.push_back({{"guid", c.guid}, {"mtype", c.code}, {"visible", c.visible}, {"width", c.width}});
        a.push_back({{"name", Utf8(p.name)}, {"vec", vec}});
    }
    return WithTag(ListKind::Presets, a);
}

// ---- readers ----

std::optional<std::list<CustomObjectType>> ParseObjectTypes(std::span<const std::uint8_t> bytes) {
    const auto doc = ParseArray(ListKind::ObjectTypes, bytes);
    if (!doc)
        return std::nullopt;
    std::list<CustomObjectType> out;
    try {
        for (const json& e : *doc) {
            CustomObjectType t;
            t.guid = NeedString(e, "guid");
            t.name = NeedText(e, "name");
            // An unknown word in the array becomes member 0 and does not reject the file, but a
            // "vec" that is missing or not an array does.
            for (const json& m : NeedArray(e, "vec"))
                t.members.push_back(ValueOf(kDrawTypeWords, m));
            // An entry without guid, name or members is left out while the others are kept.
            if (!t.guid.empty() && !t.name.isEmpty() && !t.members.empty())
                out.push_back(std::move(t));
        }
    } catch (const BadList&) {
        return std::nullopt;
    }
    return out;
}

// Shared by columns and rows, whose files have the same two keys; Entry only needs a guid and a
// name, and its other fields keep their defaults.
template <typename Entry>
static std::optional<std::list<Entry>> ParseNamed(ListKind kind, std::span<const std::uint8_t> bytes) {
    const auto doc = ParseArray(kind, bytes);
    if (!doc)
        return std::nullopt;
    std::list<Entry> out;
    try {
        for (const json& e : *doc) {
            Entry x;
            x.guid = NeedString(e, "guid");
            x.name = NeedText(e, "name");
            if (!x.guid.empty() && !x.name.isEmpty())
                out.push_back(std::move(x));
        }
    } catch (const BadList&) {
        return std::nullopt;
    }
    return out;
}

std::optional<std::list<CustomColumn>> ParseColumns(std::span<const std::uint8_t> bytes) {
    return ParseNamed<CustomColumn>(ListKind::Columns, bytes);
}

std::optional<std::list<CustomRow>> ParseRows(std::span<const std::uint8_t> bytes) {
    return ParseNamed<CustomRow>(ListKind::Rows, bytes);
}

// Builds each calculation in two steps: read the fields and keep only references that exist in
// lists, then judge the entry as a whole. A reference that cannot be resolved costs just that
// entry, but a key that is needed and missing rejects the file.
std::optional<std::list<CustomCalculation>> ParseCalculations(std::span<const std::uint8_t> bytes,
                                                              const UserLists& lists) {
    const auto doc = ParseArray(ListKind::Calculations, bytes);
    if (!doc)
        return std::nullopt;
    std::list<CustomCalculation> out;
    try {
        for (const json& e : *doc) {
            CustomCalculation c;
            c.guid = NeedString(e, "guid");
            c.columnCode = NeedNumber(e, "mtype");
            c.valueKind = ValueKind(ValueOf(kValueKindWords, Need(e, "e")));
            c.drawType = ValueOf(kDrawTypeWords, Need(e, "draw"));
            // References are read only where the codes call for them. An entry drawn as "LINE"
            // with a nonzero column code needs none of the three guid keys, while one drawn as
            // "MEAOBJ", which is 37, must have "mguid".
            if (c.drawType == 37) {
                const std::string g = NeedString(e, "mguid");
                if (FindObjectType(lists, g))
                    c.objectTypeGuid = g;
            }
            // An unknown draw word also lands here, because it reads as 0. Such an entry survives
            // only if its "rguid" names a known row.
            if (c.drawType == 0) {
                const std::string g = NeedString(e, "rguid");
                if (FindRow(lists, g))
                    c.rowGuid = g;
            }
            if (c.columnCode == 0) {
                const std::string g = NeedString(e, "cguid");
                if (FindColumn(lists, g))
                    c.columnGuid = g;
            }
            c.code = NeedString(e, "code");

            bool valid = !c.guid.empty() && !c.code.empty() && CalcColumnCodeAllowed(c.columnCode);
            // The guid is still empty here when the lookup above failed, so this drops
            // calculations whose custom column no longer exists.
            if (c.columnCode == 0 && c.columnGuid.empty())
                valid = false;
            // The draw type decides what the calculation applies to: 37 needs a resolved object
            // type, 0 a resolved row, and other values must be object types known to the
            // vocabulary.
            if (c.drawType == 37)
                valid = valid && !c.objectTypeGuid.empty();
            else if (c.drawType == 0)
                valid = valid && !c.rowGuid.empty();
            else
                valid = valid && IsDefinitionObjectType(c.drawType);
            if (valid)
                out.push_back(std::move(c));
        }
    } catch (const BadList&) {
        return std::nullopt;
    }
    return out;
}

// Works on two levels: a wrong type or missing key in a column rejects the whole file, as it does
// in the preset itself, while an unusable column is only skipped.
std::optional<std::vector<ColumnPreset>> ParsePresets(std::span<const std::uint8_t> bytes) {
    const auto doc = ParseArray(ListKind::Presets, bytes);
    if (!doc)
        return std::nullopt;
    std::vector<ColumnPreset> out;
    try {
        for (const json& e : *doc) {
            ColumnPreset p;
            p.name = NeedText(e, "name");
            for (const json& c : NeedArray(e, "vec")) {
                if (!c.is_object())
                    throw BadList{};
                ColumnEntry col;
                col.guid = NeedString(c, "guid");
                col.code = NeedNumber(c, "mtype");
                col.visible = NeedNumber(c, "visible");
                col.width = NeedNumber(c, "width");
                if (col.width < 0 || (col.code >= 129 && col.guid.empty()))
                    continue;
                p.columns.push_back(std::move(col));
            }
            // Skipped columns can leave a preset with none, and it is then dropped as well.
            if (!p.name.isEmpty() && !p.columns.empty())
                out.push_back(std::move(p));
        }
    } catch (const BadList&) {
        return std::nullopt;
    }
    return out;
}

// ---- the module's files ----

UserLists& MeasureLists() {
    static UserLists lists;
    return lists;
}

namespace {

QString PathOf(ListKind kind) {
    return MeasureUserFilePath(QString::fromLatin1(ListExtension(kind)));
}

// Reads a list file: none when it is missing; a file that is there but not a list is kept aside.
template <typename Parse> void LoadList(ListKind kind, Parse&& parse) {
    const QString path = PathOf(kind);
    if (path.isEmpty())
        return;
    // No value means the file is missing or cannot be opened, and the list in memory stays as it
    // is. A file refused for its size arrives as empty bytes, fails the tag test in the parser and
    // is set aside.
    const auto bytes = ReadUserFile(path);
    if (!bytes)
        return;
    if (!parse(std::span<const std::uint8_t>(*bytes)))
        KeepDamagedFileAside(path);
}

// An empty list deletes its file instead of writing an empty array, so the next start finds
// nothing to load.
template <typename List, typename Serialize>
void SaveList(ListKind kind, const List& list, Serialize&& serialize) {
    const QString path = PathOf(kind);
    if (path.isEmpty())
        return;
    if (list.empty()) {
        RemoveUserFile(path);
        return;
    }
    WriteUserFileAtomically(path, serialize(list));
}

} // namespace

// The parser's result has three outcomes: no list means damage, an empty list leaves memory
// untouched, and a filled one replaces what was there. The other loaders work the same way.
void LoadCustomObjectTypes() {
    LoadList(ListKind::ObjectTypes, [](std::span<const std::uint8_t> b) {
        auto list = ParseObjectTypes(b);
        if (list && !list->empty())
            MeasureLists().objectTypes = std::move(*list);
        // Still true after the move above, because moving the content out does not empty the
        // optional.
        return list.has_value();
    });
}

void LoadCustomColumns() {
    LoadList(ListKind::Columns, [](std::span<const std::uint8_t> b) {
        auto list = ParseColumns(b);
        if (list && !list->empty())
            MeasureLists().columns = std::move(*list);
        return list.has_value();
    });
}

void LoadCustomRows() {
    LoadList(ListKind::Rows, [](std::span<const std::uint8_t> b) {
        auto list = ParseRows(b);
        if (list && !list->empty())
            MeasureLists().rows = std::move(*list);
        return list.has_value();
    });
}

// Call this after the loaders of object types, columns and rows. Run earlier, it would find no
// match for their guids and drop the calculations that use them, without treating the file as
// damaged.
void LoadCustomCalculations() {
    LoadList(ListKind::Calculations, [](std::span<const std::uint8_t> b) {
        auto list = ParseCalculations(b, MeasureLists());
        if (list && !list->empty())
            MeasureLists().calculations = std::move(*list);
        return list.has_value();
    });
}

void LoadColumnPresets() {
    LoadList(ListKind::Presets, [](std::span<const std::uint8_t> b) {
        auto list = ParsePresets(b);
        if (list && !list->empty())
            MeasureLists().presets = std::move(*list);
        return list.has_value();
    });
}

void SaveCustomObjectTypes() {
    SaveList(ListKind::ObjectTypes, MeasureLists().objectTypes, SerializeObjectTypes);
}
void SaveCustomColumns() {
    SaveList(ListKind::Columns, MeasureLists().columns, SerializeColumns);
}
void SaveCustomRows() {
    SaveList(ListKind::Rows, MeasureLists().rows, SerializeRows);
}
// Writes what is in memory, so calculations dropped while loading are gone from the file after
// this.
void SaveCustomCalculations() {
    SaveList(ListKind::Calculations, MeasureLists().calculations, SerializeCalculations);
}
void SaveColumnPresets() {
    SaveList(ListKind::Presets, MeasureLists().presets, SerializePresets);
}
