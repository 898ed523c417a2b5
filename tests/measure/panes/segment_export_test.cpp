/*
 * Checks that the segment lengths of one multi-segment line come out correctly as table text,
 * clipboard text, a CSV file and a workbook. The fixture puts a line with known lengths into the
 * current layer and provides a temporary folder for the files. Each export is then read back from
 * where it landed, the workbook through Python. A last test covers a path that can't be written
 * and an object without segments.
 */
#include "files/outside_python.h"
#include "measure/objects/object_kind.h"
#include "measure/objects/poly_shape.h"
#include "measure/panes/measure_table.h"
#include "measure/panes/segment_export.h"
#include "measure/panes/ui/segment_value_export.h"
#include "measure_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace {

class SegmentExport : public MeasureLayerFixture {
protected:
    void SetUp() override {
        MeasureLayerFixture::SetUp();
        Options().decimals = 1;
        auto line = std::make_unique<Poly>(ObjectKind::MultiSegmentLine, POINT{0, 0});
        // Steps of (30, 40), (0, 10) and (6, 8) give whole lengths, for example sqrt(900 + 1600) =
        // 50, so one decimal prints them exactly.
        line->SetPoints({{0, 0}, {30, 40}, {30, 50}, {36, 58}}); // segments 50, 10, 10
        // The raw pointer is taken before the move; from then on the layer owns the shape.
        poly = line.get();
        set.currentLayer()->AddShape(std::move(line));
    }
    Poly* poly = nullptr;
    QTemporaryDir dir;
};

TEST_F(SegmentExport, ThreeSegmentsAsALineACsvAndACellEach) {
    const auto values = SegmentValues(*poly, true);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(SegmentValuesLine(values), QStringLiteral("50.0,10.0,10.0"));
    // The table row separates values with semicolons, the exported line with commas.
    EXPECT_EQ(SegmentValuesText(*poly), QStringLiteral("50.0;10.0;10.0")) << "the table row's segment text";
    EXPECT_EQ(SegmentValuesText(*At(0)), QString()) << "a line has no segment values";

    ASSERT_TRUE(ExportSegmentValues(nullptr, *poly, true, SegmentExportAction::Clipboard));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("50.0,10.0,10.0"));
    const QString csv = dir.filePath(QStringLiteral("s.csv"));
    ASSERT_TRUE(ExportSegmentValues(nullptr, *poly, true, SegmentExportAction::CsvFile, {csv, {}, {}}));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("50.0,10.0,10.0")) << "one line without a line end";

    const QString book = dir.filePath(QStringLiteral("s.xlsx"));
    QStringList opened;
    // The callback stands in for opening the workbook: it records the path and reports success, so
    // no application starts and the test can see that exactly one file was opened.
    ASSERT_TRUE(ExportSegmentValues(nullptr, *poly, true, SegmentExportAction::Workbook,
                                    {book,
                                     [&](const QUrl& url) {
                                         opened << url.toLocalFile();
                                         return true;
                                     },
                                     {}}));
    EXPECT_EQ(opened, QStringList{book});
    // Only the check of the cell contents needs openpyxl; everything above has already run when
    // the test is skipped.
    const std::string python = outside::PythonWith("openpyxl");
    if (python.empty())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    // The values must run down column A, one to a row, with nothing in A4. Since repr would put
    // quotes around text, the expected output also proves that the cells hold numbers.
    const std::string script = R"(import openpyxl
ws = openpyxl.load_workbook('s.xlsx').active
open('out.txt', 'w').write(repr([ws['A1'].value, ws['A2'].value, ws['A3'].value, ws['A4'].value]))
)";
    // The script uses bare file names, so it has to run inside the temporary folder.
    ASSERT_TRUE(outside::RunPython(python, dir.path().toStdString(), script));
    QFile out(dir.filePath(QStringLiteral("out.txt")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), QByteArray("[50, 10, 10, None]"));
}

TEST_F(SegmentExport, AnUnwritableFileFailsAndAnObjectWithoutValuesExportsNothing) {
    QString why;
    // The folder "missing" is never created, so the file can't be opened, and the reason must name
    // the path.
    const QString missing = dir.filePath(QStringLiteral("missing/s.csv"));
    EXPECT_FALSE(WriteSegmentCsv(missing, SegmentValues(*poly, true), &why));
    EXPECT_TRUE(why.contains(missing));
    EXPECT_FALSE(ExportSegmentValues(nullptr, *At(0), true, SegmentExportAction::Clipboard));
}

} // namespace
