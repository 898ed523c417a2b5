// The five user-definition lists; the first byte picks the kind, the rest follows the kind's tag.
#include "measure/model/user_lists.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    // The remainder maps each first byte to one of the five kinds, so 7 picks the same kind as 2.
    const ListKind kind = ListKind(data[0] % 5);
    const auto& tag = ListTag(kind);
    // The kind's own tag goes in front, so the input need not contain it to reach the entries
    // behind.
    std::vector<std::uint8_t> bytes(tag.begin(), tag.end());
    bytes.insert(bytes.end(), data + 1, data + size);
    UserLists lists;
    // Calculations are parsed against existing lists, so one column, one row and one object type
    // are there to refer to. The other kinds do not use them.
    lists.columns.push_back({"c", QStringLiteral("c"), false});
    lists.rows.push_back({"r", QStringLiteral("r")});
    lists.objectTypes.push_back({"t", QStringLiteral("t"), {5}});
    switch (kind) {
    case ListKind::ObjectTypes:
        // An accepted list must also be writable; a rejected one is skipped.
        if (auto l = ParseObjectTypes(bytes))
            SerializeObjectTypes(*l);
        break;
    case ListKind::Columns:
        if (auto l = ParseColumns(bytes))
            SerializeColumns(*l);
        break;
    case ListKind::Rows:
        if (auto l = ParseRows(bytes))
            SerializeRows(*l);
        break;
    case ListKind::Calculations:
        if (auto l = ParseCalculations(bytes, lists))
            SerializeCalculations(*l);
        break;
    case ListKind::Presets:
        if (auto l = ParsePresets(bytes))
            SerializePresets(*l);
        break;
    }
    return 0;
}
