/*
 * Converts the measurement table's column layout to and from three binary settings: order,
 * visibility and width, with one 32-bit entry per slot. In memory a custom column is identified by
 * its guid, but in the stored order by its position in UserLists, so the lists must have the same
 * sequence at loading as at saving. LoadColumnLayout reads the values and lets
 * ValidateColumnLayout fill the table, while BuildDefaultColumnLayout makes a layout without any
 * settings. Neither path fetches built-in captions; UpdateColumnCaptions does that afterwards.
 */
#include "measure/model/column_layout.h"

#include "measure/objects/measure_options.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"

#include <QByteArray>

#include <algorithm>
#include <iterator>

namespace {

int ColumnPosition(const UserLists& lists, const std::string& guid) {
    int i = 0;
    for (const CustomColumn& c : lists.columns) {
        if (c.guid == guid)
            return i;
        ++i;
    }
    return -1;
}

// Null for a position past the end, which is how a stored reference to a column missing from the
// list is noticed.
const CustomColumn* ColumnAt(const UserLists& lists, std::uint32_t position) {
    if (position >= lists.columns.size())
        return nullptr;
    auto it = lists.columns.begin();
    std::advance(it, position);
    return &*it;
}

template <typename T>
std::array<T, kColumnSlots> Entries(const QByteArray& bytes, std::array<T, kColumnSlots> defaults) {
    // A short value replaces only the leading entries: 52 bytes give 13, and the remaining slots
    // keep their defaults.
    const int n = std::min<int>(kColumnSlots, int(bytes.size() / 4));
    for (int k = 0; k < n; ++k) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + 4 * k;
        // Entries are little-endian whatever the host: the bytes 07 01 00 00 read as 7 + 256 =
        // 263.
        defaults[std::size_t(k)] = T(std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) |
                                     (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24));
    }
    return defaults;
}

// These sizes are 13, 20, 24 and 25 entries of four bytes.
bool IsOlderSize(qsizetype n) {
    return n == 52 || n == 80 || n == 96 || n == 100;
}

// The value's entries: 512 bytes whole, an older size over the defaults, anything else the
// defaults. `present` tells whether the value existed at all, `whole` whether it had 512 bytes.
template <typename T>
std::array<T, kColumnSlots> ReadValue(const Profile& key, const settings::BinaryKey& name,
                                      std::array<T, kColumnSlots> defaults, bool* present, bool* whole) {
    QByteArray bytes;
    *present = settings::Get(key, name, &bytes);
    *whole = *present && bytes.size() == kColumnSlots * 4;
    if (*whole || (*present && IsOlderSize(bytes.size())))
        return Entries(bytes, defaults);
    return defaults;
}

// The inverse of Entries. It writes the full 512 bytes, unused slots included, so that ReadValue
// takes the value as whole. Negative numbers survive the trip through the unsigned type.
template <typename T> QByteArray Pack(const std::array<T, kColumnSlots>& a) {
    QByteArray out(kColumnSlots * 4, '\0');
    for (int k = 0; k < kColumnSlots; ++k) {
        const auto v = std::uint32_t(a[std::size_t(k)]);
        for (int b = 0; b < 4; ++b)
            out[4 * k + b] = char((v >> (8 * b)) & 0xFF);
    }
    return out;
}

} // namespace

const char* BuiltInColumnCaptionKey(int code) {
    // The index is the column code that stored layouts contain, so reordering these keys would put
    // wrong captions on saved columns.
    static const char* keys[kBuiltInColumns] = {
        "ids_index",     "ids_name",      "ids_sheet2",     "ids_sheet3",  "ids_sheet4",
        "ids_sheet5",    "ids_angle",     "ids_sheet7",     "ids_sheet8",  "ids_sheet9",
        "ids_width",     "ids_height",    "ids_ecce",       "ids_avgang",  "ids_avglength",
        "ids_starddev",  "ids_radius",    "ids_hollowness", "ids_pdegree", "ids_fratio",
        "ids_perimeter", "ids_ttllength", "ids_segts",      "ids_edges",   "ids_meanintensity",
    };
    return (code >= 0 && code < kBuiltInColumns) ? keys[code] : "";
}

// Starts from an empty table, so nothing of an earlier layout remains. The built-in columns come
// first in code order with the first 13 visible, followed by the custom columns marked as shown,
// as far as slots are left.
void BuildDefaultColumnLayout(MeasureColumnTable& table, const UserLists& lists, int dpi) {
    table = MeasureColumnTable{};
    // 96 pixels at 96 DPI, so 144 at 144 DPI.
    const int width = MulDiv(96, dpi, 96);
    for (int k = 0; k < kBuiltInColumns; ++k) {
        ColumnSlot& s = table.columns[std::size_t(k)];
        s.code = k;
        s.visible = k < 13 ? 1 : 0;
        s.width = width;
    }
    int next = kBuiltInColumns;
    for (const CustomColumn& c : lists.columns) {
        if (!c.shown)
            continue;
        if (next >= kColumnSlots)
            break;
        ColumnSlot& s = table.columns[std::size_t(next++)];
        s.code = 128;
        s.customGuid = c.guid;
        s.caption = c.name;
        s.visible = 1;
        s.width = width;
    }
}

// Fills the table while it checks, so after a false return the table is partly overwritten and
// must not be used as a layout.
bool ValidateColumnLayout(MeasureColumnTable& table, const std::array<std::uint32_t, kColumnSlots>& order,
                          const std::array<std::int32_t, kColumnSlots>& widths,
                          const std::array<std::int32_t, kColumnSlots>& visible, const UserLists& lists,
                          int dpi) {
    // The first two columns are fixed. Code 0 is a real column only in slot 0; in any later slot
    // it marks the end, which is why the tests for 0 make an exception for k == 0.
    if (order[0] != 0 || order[1] != 1)
        return false;
    const std::uint32_t defWidth = std::uint32_t(MulDiv(96, dpi, 96));
    const std::uint32_t maxWidth = std::uint32_t(MulDiv(512, dpi, 96));
    bool ended = false;
    int used = kColumnSlots;
    std::vector<std::uint32_t> seen;
    for (int k = 0; k < kColumnSlots; ++k) {
        const std::uint32_t e = order[std::size_t(k)];
        if (k > 0 && e == 0) {
            if (!ended) {
                // The first empty slot is built too: its code 0 ends the layout for every reader.
                used = k;
                ColumnSlot& end = table.columns[std::size_t(k)];
                end.code = 0;
                end.customGuid.clear();
                end.caption.clear();
                end.visible = visible[std::size_t(k)];
                end.width = widths[std::size_t(k)];
            }
            ended = true;
            continue;
        }
        if (ended)
            return false; // a column after the end of the layout
        // Each column may appear once. Custom entries are compared with their marker bit still
        // set, so list position 3 does not clash with built-in code 3.
        if (k > 0 && std::find(seen.begin(), seen.end(), e) != seen.end())
            return false;
        seen.push_back(e);
        const CustomColumn* custom = nullptr;
        // With the marker bit removed, the rest is the position in the list; the guid found there
        // is what the table keeps.
        if (e & kCustomColumnBit) {
            custom = ColumnAt(lists, e & ~kCustomColumnBit);
            if (!custom)
                return false;
        } else if (e > 24) {
            return false;
        }
        ColumnSlot& s = table.columns[std::size_t(k)];
        s.visible = visible[std::size_t(k)];
        // As an unsigned number a negative width becomes huge and is cut to the maximum. At 96
        // DPI, 0 gives 96, 600 and -1 give 512, and 5 gives 16; the lower limit does not scale
        // with the DPI.
        std::uint32_t w = std::uint32_t(widths[std::size_t(k)]);
        if (w == 0)
            w = defWidth;
        else if (w > maxWidth)
            w = maxWidth;
        if (w < 16)
            w = 16;
        s.width = std::int32_t(w);
        if (custom) {
            // The caption is not set here; it stays as it was until UpdateColumnCaptions copies
            // the name from the list.
            s.code = 128;
            s.customGuid = custom->guid;
        } else {
            s.code = k == 0 ? 0 : int(e);
            s.customGuid.clear();
        }
    }
    // Every custom column of the list must have a place in a stored layout.
    for (const CustomColumn& c : lists.columns) {
        // Searches only the slots before the end mark: later ones were not written here and may
        // still hold custom columns of the table's previous layout.
        const bool placed =
            std::any_of(table.columns.begin(), table.columns.begin() + used,
                        [&](const ColumnSlot& s) { return s.isCustom() && s.customGuid == c.guid; });
        if (!placed)
            return false;
    }
    return true;
}

// False means that no usable layout is stored. That includes a missing order value: its entries
// are all zero, and the check that slot 1 holds column 1 fails.
bool LoadColumnLayout(MeasureColumnTable& table, const Profile& key, const UserLists& lists, int dpi) {
    bool present = false, whole = false;
    std::array<std::uint32_t, kColumnSlots> order =
        ReadValue<std::uint32_t>(key, settings::kMeasureColumnOrder, {}, &present, &whole);
    // A value of another size leaves zeros that would end the layout early, so each empty built-in
    // slot gets the column of its own number. After a 52-byte value, slots 13 to 24 receive codes
    // 13 to 24.
    if (present && !whole) {
        for (int k = 1; k < kBuiltInColumns; ++k)
            if (order[std::size_t(k)] == 0)
                order[std::size_t(k)] = std::uint32_t(k);
    }
    std::array<std::int32_t, kColumnSlots> visibleDefaults{};
    for (int k = 0; k < 13; ++k)
        visibleDefaults[std::size_t(k)] = 1;
    const auto visible =
        ReadValue<std::int32_t>(key, settings::kMeasureColumnVisible, visibleDefaults, &present, &whole);
    // Missing widths stay 0, which validation replaces with the default width.
    const auto widths = ReadValue<std::int32_t>(key, settings::kMeasureColumnWidth, {}, &present, &whole);
    return ValidateColumnLayout(table, order, widths, visible, lists, dpi);
}

std::array<std::uint32_t, kColumnSlots> EncodeColumnOrder(const MeasureColumnTable& table,
                                                          const UserLists& lists) {
    std::array<std::uint32_t, kColumnSlots> order{};
    // Slot 0 is skipped because its entry is 0 in every valid layout.
    for (int k = 1; k < kColumnSlots; ++k) {
        const ColumnSlot& s = table.columns[std::size_t(k)];
        if (s.isCustom()) {
            const int pos = ColumnPosition(lists, s.customGuid);
            // A guid that is not in the list is written as 0, the value that reads back as the end
            // mark.
            order[std::size_t(k)] = pos < 0 ? 0 : (kCustomColumnBit | std::uint32_t(pos));
        } else {
            order[std::size_t(k)] = std::uint32_t(s.code);
        }
    }
    return order;
}

void SaveColumnLayout(const MeasureColumnTable& table, Profile& key, const UserLists& lists) {
    std::array<std::int32_t, kColumnSlots> visible{}, widths{};
    for (int k = 0; k < kColumnSlots; ++k) {
        visible[std::size_t(k)] = table.columns[std::size_t(k)].visible;
        widths[std::size_t(k)] = table.columns[std::size_t(k)].width;
    }
    // The three values are parallel arrays indexed by slot, so they have to be written together
    // from the same table.
    settings::Put(key, settings::kMeasureColumnOrder, Pack(EncodeColumnOrder(table, lists)));
    settings::Put(key, settings::kMeasureColumnVisible, Pack(visible));
    settings::Put(key, settings::kMeasureColumnWidth, Pack(widths));
}

// Data goes both ways for custom columns: the name comes from the list into the slot, and the
// slot's visibility goes back into the list's shown flag, which BuildDefaultColumnLayout reads. A
// custom slot whose guid is not found keeps its caption.
void UpdateColumnCaptions(MeasureColumnTable& table, UserLists& lists) {
    for (int k = 0; k < kColumnSlots; ++k) {
        ColumnSlot& s = table.columns[std::size_t(k)];
        if (s.isCustom()) {
            if (CustomColumn* c = FindColumn(lists, s.customGuid)) {
                s.caption = c->name;
                c->shown = s.visible != 0;
            }
        } else if (k == 0 || s.code != 0) {
            // Fetches the text in the current language, so this has to run again after a language
            // change. Empty slots, with code 0 past slot 0, are passed over; otherwise they would
            // get the first column's caption.
            s.caption = lngx_string(BuiltInColumnCaptionKey(s.code));
        }
    }
}
