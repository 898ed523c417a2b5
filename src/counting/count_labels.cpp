/*
 * Turns counted rows into label texts and stamps them into a packed DIB. One writer is opened for
 * the whole image, and the rows that pass the selection are drawn in their given order. If the
 * image cannot be opened, no label is drawn and the caller is not told.
 */
#include "counting/count_labels.h"

#include "image/dib_label_writer.h"

#include <algorithm>

QString CountLabelText(const SegmResultRow& row, CountLabelType type, double unitScale) {
    switch (type) {
    case CountLabelType::Area:
        // An area takes the factor twice: 200 pixels at 0.5 units per pixel give 50.
        return QString::number(row.area * unitScale * unitScale, 'g', 6);
    case CountLabelType::Perimeter:
        return QString::number(row.perimeter * unitScale, 'g', 6);
    case CountLabelType::Number:
        break;
    }
    return QString::number(row.label);
}

void StampCountLabels(PackedDib& image, const std::vector<SegmResultRow>& rows,
                      const CountFilterOptions& options, double unitScale,
                      const std::vector<std::int32_t>* selected) {
    const bool none = options.labelMode == CountLabelMode::None;
    if (none && (!selected || selected->empty()))
        return;
    DibLabelWriter writer;
    if (!writer.Open(image))
        return;
    const bool invert = options.labelMode == CountLabelMode::Invert || none;
    // A null selection labels every row except label 0; an empty one labels none.
    for (const SegmResultRow& row : rows) {
        if (row.label == 0 ||
            (selected && std::find(selected->begin(), selected->end(), row.label) == selected->end()))
            continue;
        // Highlighted objects without labels show their numbers.
        writer.DrawLabel(CountLabelText(row, none ? CountLabelType::Number : options.labelType, unitScale),
                         int(row.centreX), int(row.centreY), options.labelColour, invert);
    }
}
