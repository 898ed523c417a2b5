#include "measure/panes/properties/segment_values.h"

#include "measure/objects/shape.h"
#include "measure/objects/units.h"
#include "sdk/lngx/lngx.h"

#include <QFile>
#include <QSaveFile>

#include <xlsxwriter.h>

#include <algorithm>

int SegmentValueCount(const Shape& shape, SegmentValueKind kind) {
    return kind == SegmentValueKind::Lengths ? shape.GetSegmentCount() : shape.GetVertexAngleCount();
}

std::vector<std::optional<double>> SegmentValues(const Shape& shape, SegmentValueKind kind) {
    const int count = SegmentValueCount(shape, kind);
    const double angleFactor = AngleUnitFactor(CurrentAngleUnit());
    std::vector<std::optional<double>> values;
    values.reserve(std::size_t(std::max(count, 0)));
    for (int k = 0; k < count; ++k) {
        double v = 0;
        if (kind == SegmentValueKind::Lengths ? shape.GetSegmentLength(k, &v) : shape.GetVertexAngle(k, &v))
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
    const double angleFactor = AngleUnitFactor(CurrentAngleUnit());
    for (int k = 0; k < std::min(count, kListedValues); ++k) {
        double v = 0;
        const bool ok =
            kind == SegmentValueKind::Lengths ? shape.GetSegmentLength(k, &v) : shape.GetVertexAngle(k, &v);
        options << (ok ? FormatSingle(kind == SegmentValueKind::Lengths ? v : v * angleFactor) : QString());
    }
    if (count > kListedValues)
        options << QStringLiteral("...");
    static const QStringList actions{lngx_string("ids_expseglen0"), lngx_string("ids_expseglen1"),
                                     lngx_string("ids_expseglen2")};
    options << actions;
    return options;
}

int FirstSegmentActionIndex(const Shape& shape, SegmentValueKind kind) {
    return std::min(std::max(SegmentValueCount(shape, kind), 0), kListedValues + 1);
}

QString SegmentValuesLine(const Shape& shape, SegmentValueKind kind) {
    QStringList parts;
    for (const auto& v : SegmentValues(shape, kind))
        if (v)
            parts << FormatSingle(*v);
    return parts.join(QLatin1Char(','));
}

bool WriteSegmentCsv(const QString& path, const Shape& shape, SegmentValueKind kind) {
    const QString line = SegmentValuesLine(shape, kind);
    if (line.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(line.toLocal8Bit());
    return file.commit();
}

bool WriteSegmentWorkbook(const QString& path, const Shape& shape, SegmentValueKind kind) {
    const QByteArray name = path.toUtf8();
    lxw_workbook* book = workbook_new(name.constData());
    if (!book)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    const auto values = SegmentValues(shape, kind);
    for (std::size_t k = 0; k < values.size(); ++k)
        if (values[k])
            worksheet_write_number(sheet, lxw_row_t(k), 0, *values[k], nullptr);
    return workbook_close(book) == LXW_NO_ERROR;
}
