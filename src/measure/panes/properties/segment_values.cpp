/*
 * Reads segment lengths or vertex angles from a shape and lays them out as list options.
 * SegmentListOptions and FirstSegmentActionIndex have to agree on that layout, because the index
 * is computed from the count alone and not by searching the list. A change to the number of listed
 * values or to the "..." entry therefore concerns both.
 */
#include "measure/panes/properties/segment_values.h"

#include "measure/objects/shape.h"
#include "measure/objects/units.h"
#include "sdk/lngx/lngx.h"

#include <algorithm>

int SegmentValueCount(const Shape& shape, SegmentValueKind kind) {
    return kind == SegmentValueKind::Lengths ? shape.Values().GetSegmentCount()
                                             : shape.Values().GetVertexAngleCount();
}

std::vector<std::optional<double>> SegmentValues(const Shape& shape, SegmentValueKind kind, int limit) {
    const int count = std::min(SegmentValueCount(shape, kind), limit);
    const double angleFactor = AngleUnitFactor(CurrentAngleUnit());
    std::vector<std::optional<double>> values;
    // A negative count would become a huge size here, hence the lower bound of 0; the loop then
    // does not run.
    values.reserve(std::size_t(std::max(count, 0)));
    for (int k = 0; k < count; ++k) {
        double v = 0;
        // A value the shape cannot give still takes an entry, so position k stays segment or
        // vertex k.
        if (kind == SegmentValueKind::Lengths ? shape.Values().GetSegmentLength(k, &v)
                                              : shape.Values().GetVertexAngle(k, &v))
            values.emplace_back(kind == SegmentValueKind::Lengths ? v : v * angleFactor);
        else
            values.emplace_back();
    }
    return values;
}

namespace {
constexpr int kListedValues = 10;
}

QStringList SegmentListOptions(const Shape& shape, SegmentValueKind kind) {
    const int count = SegmentValueCount(shape, kind);
    QStringList options;
    // Only the listed values are computed: a long outline refreshes the list on every move.
    const auto values = SegmentValues(shape, kind, kListedValues);
    for (int k = 0; k < std::min(count, kListedValues); ++k)
        options << (values[std::size_t(k)] ? FormatSingle(*values[std::size_t(k)]) : QString());
    if (count > kListedValues)
        options << QStringLiteral("...");
    static const QStringList actions{lngx_string("ids_expseglen0"), lngx_string("ids_expseglen1"),
                                     lngx_string("ids_expseglen2")};
    options << actions;
    return options;
}

int FirstSegmentActionIndex(const Shape& shape, SegmentValueKind kind) {
    // With 4 values the actions start at 4, with exactly 10 at 10, and with 25 at 11, after ten
    // values and the "...".
    return std::min(std::max(SegmentValueCount(shape, kind), 0), kListedValues + 1);
}
