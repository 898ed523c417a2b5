// A report template file as the user may have saved it (or a damaged one): the package is opened,
// filled with a small report and written back. Input: the first byte picks document or workbook,
// the rest is the file. Seeds: the shipped default templates.
#include "fuzz_input_file.h"
#include "reports/office_package.h"
#include "reports/report_generation.h"

#include <QImage>

#include <cstddef>
#include <cstdint>

namespace {

ReportContent SmallReport() {
    ReportContent c;
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    c.images = {image, image};
    MeasureTable t;
    t.columns = {{0, {}, QStringLiteral("No."), 0}, {5, {}, QStringLiteral("Length"), 1}};
    t.rows = {{QStringLiteral("1"), QStringLiteral("2.5")}, {QStringLiteral("2"), QStringLiteral("<&>")}};
    c.tables = {t, t};
    c.now = QDateTime(QDate(2005, 3, 7), QTime(9, 41, 5));
    c.units = {QStringLiteral("millimetre"), QStringLiteral("mm"), QStringLiteral("2"),
               QStringLiteral("degree"), QStringLiteral("deg")};
    return c;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const TemplateKind kind = data[0] & 1 ? TemplateKind::Excel : TemplateKind::Word;
    const std::filesystem::path path = WriteFuzzInput(data + 1, size - 1, TemplateExtension(kind));
    static const ReportContent content = SmallReport();
    OfficePackage package;
    std::string archive;
    if (package.Open(QString::fromStdString(path.string()), nullptr) &&
        FillReportPackage(package, kind, content))
        package.Commit(&archive, nullptr);
    return 0;
}
