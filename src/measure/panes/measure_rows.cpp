/*
 * Decides which rows a layer shows and in which order. A first pass over the groups notes the
 * typed group each object belongs to and the object at which a group's row is due; a second pass
 * over the objects in list order emits the rows. The rows hold plain pointers into the layer and
 * the user's lists, so they must be rebuilt once either changes.
 */
#include "measure/panes/measure_rows.h"

#include "measure/model/layer_set.h"
#include "measure/model/user_lists.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace {

bool IsComposite(const ShapeGroup& g) {
    return !g.typeGuid.empty();
}

bool HasRow(const ShapeGroup& g) {
    return IsComposite(g) && g.complete && !g.members.empty();
}

} // namespace

bool KindHasTableRow(int objectKind) {
    return objectKind != 7 && objectKind != 15 && objectKind != 18;
}

std::vector<MeasureRow> LayerTableRows(CLayer& layer, const UserLists& lists, bool showSubobjects) {
    const auto& groups = layer.groups();
    // The first typed group of each object, and each group's ordinal among its type's groups.
    std::unordered_map<const Shape*, const ShapeGroup*> groupOf;
    std::unordered_map<const Shape*, std::vector<std::pair<const ShapeGroup*, int>>> endsAt;
    std::map<std::string, int> ordinals;
    for (const ShapeGroup& g : groups) {
        if (!IsComposite(g))
            continue;
        // Unfinished groups are counted too: if the first group of a type is incomplete, the
        // second still gets ordinal 2.
        const int ordinal = ++ordinals[g.typeGuid];
        for (const Shape* m : g.members)
            groupOf.emplace(m, &g);
        // Keyed by the last member, so that the second pass meets the group's row right after that
        // object's own.
        if (HasRow(g))
            endsAt[g.members.back()].push_back({&g, ordinal});
    }
    std::vector<MeasureRow> rows;
    rows.reserve(layer.shapes().size());
    for (const auto& owned : layer.shapes()) {
        Shape* shape = owned.get();
        if (!KindHasTableRow(shape->GetObjectKind()))
            continue;
        const auto ends = endsAt.find(shape);
        if (showSubobjects || !groupOf.count(shape))
            rows.push_back({MeasureRow::Kind::Object, shape, nullptr, 0, nullptr});
        if (ends == endsAt.end())
            continue;
        for (const auto& [group, ordinal] : ends->second) {
            // Hidden sub-objects: only the object's own group stands in its place.
            if (!showSubobjects && groupOf[shape] != group)
                continue;
            // With sub-objects hidden and groups A = {s1, s2} and B = {s3, s2}, both are due at
            // s2, but s2 was first claimed by A, so only A gets a row.
            rows.push_back({MeasureRow::Kind::Composite, nullptr, group, ordinal, nullptr});
        }
    }
    if (!rows.empty())
        for (const CustomRow& custom : lists.rows)
            rows.push_back({MeasureRow::Kind::Custom, nullptr, nullptr, 0, &custom});
    return rows;
}

// Composite rows count as well. As the custom rows stand last, the result is also the index of the
// first of them.
int CountObjectRows(const std::vector<MeasureRow>& rows) {
    return int(std::count_if(rows.begin(), rows.end(),
                             [](const MeasureRow& r) { return r.kind != MeasureRow::Kind::Custom; }));
}

int RowOfShape(const std::vector<MeasureRow>& rows, const Shape* shape) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].kind == MeasureRow::Kind::Object && rows[i].shape == shape)
            return int(i);
    return -1;
}

int GroupRowOfShape(const std::vector<MeasureRow>& rows, const Shape* shape) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].kind == MeasureRow::Kind::Composite &&
            std::find(rows[i].group->members.begin(), rows[i].group->members.end(), shape) !=
                rows[i].group->members.end())
            return int(i);
    return -1;
}
