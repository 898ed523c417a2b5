#include "counting/count_labels.h"

#include "image/dib_label_writer.h"

QString CountLabelText(const SegmResultRow& row, CountLabelType type, double unitScale) {
    switch (type) {
    case CountLabelType::Area:
        return QString::number(row.area * unitScale * unitScale, 'g', 6);
    case CountLabelType::Perimeter:
        return QString::number(row.perimeter * unitScale, 'g', 6);
    case CountLabelType::Number:
        break;
    }
    return QString::number(row.label);
}

void StampCountLabels(PackedDib& image, const std::vector<SegmResultRow>& rows,
                      const CountFilterOptions& options, double unitScale) {
    if (options.labelMode == CountLabelMode::None)
        return;
    DibLabelWriter writer;
    if (!writer.Open(image))
        return;
    const bool invert = options.labelMode == CountLabelMode::Invert;
    for (const SegmResultRow& row : rows)
        if (row.label != 0)
            writer.DrawLabel(CountLabelText(row, options.labelType, unitScale), int(row.centreX),
                             int(row.centreY), options.labelColour, invert);
}
