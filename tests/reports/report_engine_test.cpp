// The report engine on templates written at test time by python-docx and openpyxl, the outputs read
// back by the same libraries and by unzipping their parts.

#include "reports/office_package.h"
#include "reports/report_generation.h"
#include "reports/report_pictures.h"
#include "reports/report_placeholders.h"
#include "reports/report_templates.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <xlsxwriter.h>

namespace {

// Debian's interpreter, which carries python3-docx and python3-openpyxl (a user's own python on the
// PATH may not).
const char kPython[] = "/usr/bin/python3";

// With -c, sys.argv[0] is "-c" and args start at sys.argv[1]. Returns true only for a normal exit
// with code 0.
bool RunPython(const char* script, const QStringList& args, QString* out) {
    QProcess p;
    p.start(QString::fromLatin1(kPython),
            QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + args);
    // This is false after 60 seconds and also when the interpreter can't be started. In both cases
    // out is left as it was.
    if (!p.waitForFinished(60000))
        return false;
    *out = QString::fromUtf8(p.readAllStandardOutput());
    // Error output is added only after a failure, so a warning on stderr can't upset the
    // line-by-line comparisons of a successful run.
    if (p.exitCode() != 0)
        *out += QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The import fails if one of the three modules is missing, and the script then ends with a
// non-zero code.
bool HavePythonOffice() {
    QString out;
    return RunPython("import docx, openpyxl, PIL", {}, &out);
}

QImage Filled(int w, int h, QColor colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Each cell names its own place: "v", the row number counted from firstValue, "_" and the column
// number from 1. Table(2, 1) runs from v1_1 to v2_5 and Table(1, 3) holds v3_1 to v3_5, so a value
// in a report shows which table, row and column it came from.
MeasureTable Table(int rows, int firstValue) {
    MeasureTable t;
    for (int c = 0; c < 5; ++c)
        t.columns.push_back({c, {}, QStringLiteral("Cap%1").arg(c + 1), c});
    for (int r = 0; r < rows; ++r) {
        std::vector<QString> row;
        for (int c = 0; c < 5; ++c)
            row.push_back(QStringLiteral("v%1_%2").arg(firstValue + r).arg(c + 1));
        t.rows.push_back(row);
    }
    return t;
}

// The two images differ in pixel size and in proportions, so the tests can tell which one was
// placed where. The tables continue each other's row numbers, which makes a block built from both
// easy to check.
ReportContent Content() {
    ReportContent c;
    c.images.push_back(Filled(1000, 1000, Qt::red));
    c.images.push_back(Filled(500, 250, Qt::blue));
    c.tables.push_back(Table(2, 1)); // rows v1, v2
    c.tables.push_back(Table(1, 3)); // row v3
    // Month, day and hour have one digit, which shows the difference between padded and unpadded
    // placeholders. The minutes differ from the month so that {{mm}} and {{MM}} can't be confused.
    c.now = QDateTime(QDate(2005, 3, 7), QTime(9, 41, 5));
    // The angle brackets, the ampersand and the quotes have a meaning in XML. If they were
    // inserted without escaping, the document part would be broken or the text would read back
    // differently.
    c.units = {QStringLiteral("milli<metre> & \"co\""), QStringLiteral("mm"), QStringLiteral("\u00b2"),
               QStringLiteral("degree"), QStringLiteral("\u00b0")};
    return c;
}

class ReportEngineTest : public ::testing::Test {
protected:
    // GTEST_SKIP in SetUp also keeps the test body from running, so the tests need no check of
    // their own for the Python modules.
    void SetUp() override {
        if (!HavePythonOffice())
            GTEST_SKIP() << "Debian's python3-docx, python3-openpyxl or python3-pil is not installed";
        ASSERT_TRUE(dir_.isValid());
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

// Takes the output path and two picture paths. One placeholder is split over two runs with
// different formatting, as happens in edited documents. The pictures carry their placeholders in
// the alternative text, with {{IP2}} placed before {{IP1}}, so going by document order instead of
// by number would swap the images.
const char kWordTemplate[] = R"PY(
import sys, docx
from docx.shared import Pt
from PIL import Image
out, png1, png2 = sys.argv[1], sys.argv[2], sys.argv[3]
Image.new('RGB', (40, 20), 'green').save(png1)
Image.new('RGB', (20, 40), 'yellow').save(png2)
d = docx.Document()
d.add_paragraph('Y={{YY}} YYYY={{YYYY}} mm={{mm}} m={{m}} MM={{MM}} D={{D}} HH={{HH}}')
d.add_paragraph('unit={{LU}} abbr={{lu}} sq={{su}} angle={{au}}')
d.add_paragraph('last={{MT.1.-1.1}} third={{MT.1.3.1}} out={{MT.1.4.1}} first={{MT.2.1.5}}')
p = d.add_paragraph('split=')
p.add_run('{{Y')
p.add_run('Y}}').bold = True
p.add_run(' kept={{XX}}')
t = d.add_table(rows=1, cols=1)
t.cell(0, 0).text = '{{MT}}'
t2 = d.add_table(rows=1, cols=1)
t2.cell(0, 0).text = '{{MH}}'
for png, title in ((png1, '{{IP2}}'), (png2, '{{IP1}}')):
    shape = d.add_paragraph().add_run().add_picture(png, width=Pt(200), height=Pt(100))
    shape._inline.docPr.set('descr', title)
d.sections[0].header.paragraphs[0].text = 'header {{YYYY}}'
d.save(out)
)PY";

const char kWordRead[] = R"PY(
import sys, docx
d = docx.Document(sys.argv[1])
for p in d.paragraphs[:4]:
    print('P|' + p.text)
print('H|' + d.sections[0].header.paragraphs[0].text)
for i, t in enumerate(d.tables):
    print('T%d|%d|%d' % (i, len(t.rows), len(t.columns)))
    for r in t.rows:
        print('R%d|' % i + '|'.join(c.text for c in r.cells))
for s in d.inline_shapes:
    blip = s._inline.graphic.graphicData.pic.blipFill.blip
    img = d.part.related_parts[blip.embed].image
    print('I|%d|%d|%d|%d' % (s.width, s.height, img.px_width, img.px_height))
)PY";

TEST_F(ReportEngineTest, WordTemplateGetsTextsTablesAndPictures) {
    QString out;
    const QString tpl = Path(QStringLiteral("Summary.docx"));
    ASSERT_TRUE(
        RunPython(kWordTemplate, {tpl, Path(QStringLiteral("a.png")), Path(QStringLiteral("b.png"))}, &out))
        << out.toStdString();
    const ReportOutcome outcome = GenerateReportFile(tpl, Path(QStringLiteral("Reports")), Content());
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    // The file name is the template's base name followed by the date and time from Content. With
    // the time fixed there, the name can be predicted.
    EXPECT_TRUE(outcome.path.startsWith(Path(QStringLiteral("Reports/Summary 2005-03-07 094105"))));
    ASSERT_TRUE(RunPython(kWordRead, {outcome.path}, &out)) << out.toStdString();
    std::vector<std::string> lines;
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts))
        lines.push_back(line.toStdString());
    // Makes the indexes below valid even if the output is too short. A missing line then compares
    // as an empty string and fails its own check instead of reading past the end.
    lines.resize(20);
    // {{YY}} gives 5 for 2005, without a leading zero. {{mm}} and {{m}} are the month, {{MM}} is
    // the minute.
    EXPECT_EQ(lines[0], std::string("P|Y=5 YYYY=2005 mm=03 m=3 MM=41 D=7 HH=09"));
    // {{su}} is the abbreviation followed by the square sign, not the sign alone. The escapes are
    // the UTF-8 bytes of the two signs.
    EXPECT_EQ(lines[1], std::string("P|unit=milli<metre> & \"co\" abbr=mm sq=mm\xc2\xb2 angle=\xc2\xb0"));
    // {{MT.table.row.column}} counts from 1, and row -1 is the last row. Table 1 has two rows, so
    // rows 3 and 4 don't run on into table 2 and their placeholders stay.
    EXPECT_EQ(lines[2], std::string("P|last=v2_1 third={{MT.1.3.1}} out={{MT.1.4.1}} first=v3_5"));
    // The placeholder is found although it spans two runs. A name that isn't known stays in the
    // text as it is.
    EXPECT_EQ(lines[3], std::string("P|split=5 kept={{XX}}"));
    EXPECT_EQ(lines[4], std::string("H|header 2005"));
    // {{MT}} in the only (last) column: five columns, two rows added; the {{MH}} after it untouched.
    EXPECT_EQ(lines[5], std::string("T0|3|5"));
    EXPECT_EQ(lines[6], std::string("R0|v1_1|v1_2|v1_3|v1_4|v1_5"));
    // {{MT}} without numbers places the rows of all tables one after the other, so the row of the
    // second table follows the two rows of the first.
    EXPECT_EQ(lines[8], std::string("R0|v3_1|v3_2|v3_3|v3_4|v3_5"));
    EXPECT_EQ(lines[9], std::string("T1|1|1"));
    EXPECT_EQ(lines[10], std::string("R1|{{MH}}"));
    // {{IP2}} first takes the 500 x 250 image (fills the 200 x 100 pt box); {{IP1}} the 1000 x 1000
    // one, 100 x 100 pt (12700 EMU a point).
    EXPECT_EQ(lines[11], std::string("I|2540000|1270000|500|250"));
    EXPECT_EQ(lines[12], std::string("I|1270000|1270000|1000|1000"));
}

TEST_F(ReportEngineTest, UntouchedPartsStayByteForByteAndTheTemplateIsUnchanged) {
    QString out;
    const QString tpl = Path(QStringLiteral("T.docx"));
    ASSERT_TRUE(
        RunPython(kWordTemplate, {tpl, Path(QStringLiteral("a.png")), Path(QStringLiteral("b.png"))}, &out));
    QFile f(tpl);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    // Closed so that the second open, after the report is generated, reads the file from its start
    // again.
    f.close();
    const ReportOutcome outcome = GenerateReportFile(tpl, Path(QStringLiteral("Reports")), Content());
    ASSERT_TRUE(outcome.ok);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    OfficePackage a, b;
    ASSERT_TRUE(a.Open(tpl, nullptr));
    ASSERT_TRUE(b.Open(outcome.path, nullptr));
    // image1.png is still the template's picture in the report, although the document shows
    // another image. New images must therefore get parts of their own, not overwrite the old ones.
    for (const char* part :
         {"word/styles.xml", "word/settings.xml", "docProps/core.xml", "word/media/image1.png"})
        EXPECT_EQ(a.ReadPart(part), b.ReadPart(part)) << part;
    // Proves that the report was really filled. A plain copy of the template would pass the
    // comparisons above.
    EXPECT_NE(a.ReadPart("word/document.xml"), b.ReadPart("word/document.xml"));
}

TEST_F(ReportEngineTest, EveryReportIsANewFile) {
    QString out;
    const QString tpl = Path(QStringLiteral("T.docx"));
    ASSERT_TRUE(
        RunPython(kWordTemplate, {tpl, Path(QStringLiteral("a.png")), Path(QStringLiteral("b.png"))}, &out));
    const ReportOutcome first = GenerateReportFile(tpl, Path(QStringLiteral("Reports")), Content());
    // Content has a fixed time, so both reports ask for the same name and the second one has to
    // get a number.
    const ReportOutcome second = GenerateReportFile(tpl, Path(QStringLiteral("Reports")), Content());
    ASSERT_TRUE(first.ok && second.ok);
    EXPECT_NE(first.path, second.path);
    EXPECT_TRUE(second.path.endsWith(QStringLiteral(" (2).docx")));
    // No working file is left behind.
    EXPECT_EQ(QDir(Path(QStringLiteral("Reports"))).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(ReportEngineTest, DamagedOrMissingTemplateIsReportedAndWritesNothing) {
    const QString bad = Path(QStringLiteral("Bad.docx"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // These are the first bytes of a zip entry with no archive behind them, so a look at the
    // signature alone would accept the file.
    f.write("PK\x03\x04 this is no archive");
    f.close();
    const QString reports = Path(QStringLiteral("Reports"));
    ReportOutcome outcome = GenerateReportFile(bad, reports, Content());
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.failure, ReportOutcome::Failure::Damaged);
    // An empty file (a template saved on a full disk, say) is no document either.
    const QString empty = Path(QStringLiteral("Empty.docx"));
    // Opening for writing creates the file, and the temporary QFile closes it again at the end of
    // the statement with nothing written.
    ASSERT_TRUE(QFile(empty).open(QIODevice::WriteOnly));
    outcome = GenerateReportFile(empty, reports, Content());
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.failure, ReportOutcome::Failure::Damaged);
    // A template that isn't there is told apart from one that can be read but is no document.
    outcome = GenerateReportFile(Path(QStringLiteral("Missing.docx")), reports, Content());
    EXPECT_EQ(outcome.failure, ReportOutcome::Failure::TemplateUnreadable);
    // The list is empty whether the folder was never created or was created and left without
    // files. Hidden files are included so that a leftover working file would be noticed.
    EXPECT_TRUE(QDir(reports).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The cells are chosen around column Z. AA1 lies past it, while the blocks at X4 and Y5 start
// before it and have to continue into AA and beyond. The picture is 400 x 200 pixels. The
// assertion makes the script fail if the alternative text to be replaced isn't found, so the test
// can't go on with a picture that has no placeholder.
const char kExcelTemplate[] = R"PY(
import sys, openpyxl
from openpyxl.drawing.image import Image as XlImage
from PIL import Image
out, png = sys.argv[1], sys.argv[2]
Image.new('RGB', (40, 20), 'green').save(png)
wb = openpyxl.Workbook()
ws = wb.active
ws['A1'] = 'Date {{DD}}.{{mm}}.{{YYYY}} end'
ws['AA1'] = '{{MH}}'
ws['X4'] = '{{MH}}'
ws['Y5'] = '{{MT}}'
ws['B2'] = '{{MT.2.-1.3}}'
ws['B3'] = 'name {{LU}}'
img = XlImage(png)
img.width, img.height = 400, 200
ws.add_image(img, 'D10')
wb.save(out)
# openpyxl writes no alternative text: name the picture a placeholder in the drawing part.
import zipfile, shutil
src = out + '.tmp'
shutil.move(out, src)
with zipfile.ZipFile(src) as zin, zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as zout:
    for item in zin.infolist():
        data = zin.read(item.filename)
        if item.filename.startswith('xl/drawings/drawing'):
            data = data.replace(b'descr="Picture"', b'descr="{{IP}}"')
            assert b'{{IP}}' in data, data
        zout.writestr(item, data)
)PY";

// Prints the listed cells, then the images whose names start with report_image, then the extent of
// the first picture. Bytes 16 to 23 of a PNG file hold its width and height, high byte first. An
// empty cell prints as None.
const char kExcelRead[] = R"PY(
import sys, openpyxl, zipfile, struct
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
for ref in ('A1', 'AA1', 'X4', 'AB4', 'Y5', 'AB5', 'AC5', 'Y7', 'AB7', 'Y8', 'B2', 'B3'):
    print('%s|%s' % (ref, ws[ref].value))
z = zipfile.ZipFile(sys.argv[1])
media = [n for n in z.namelist() if n.startswith('xl/media/report_image')]
for n in media:
    data = z.read(n)
    print('M|%s|%d|%d' % (n, struct.unpack('>I', data[16:20])[0], struct.unpack('>I', data[20:24])[0]))
d = [n for n in z.namelist() if n.startswith('xl/drawings/drawing')][0]
x = z.read(d).decode()
import re
print('E|' + '|'.join(re.findall(r'<(?:xdr:)?ext cx="(\d+)" cy="(\d+)"', x)[0]))
)PY";

TEST_F(ReportEngineTest, WorkbookTemplateGetsCellsBlocksAndPicture) {
    QString out;
    const QString tpl = Path(QStringLiteral("Data.xlsx"));
    ASSERT_TRUE(RunPython(kExcelTemplate, {tpl, Path(QStringLiteral("c.png"))}, &out)) << out.toStdString();
    const ReportOutcome outcome = GenerateReportFile(tpl, Path(QStringLiteral("Reports")), Content());
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    ASSERT_TRUE(RunPython(kExcelRead, {outcome.path}, &out)) << out.toStdString();
    std::vector<std::string> lines;
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts))
        lines.push_back(line.toStdString());
    lines.resize(20);
    EXPECT_EQ(lines[0], std::string("A1|Date 07.03.2005 end"));
    EXPECT_EQ(lines[1], std::string("AA1|{{MH}}")); // past column Z: not found
    // Five captions starting at X fill X, Y, Z, AA and AB, so the column letters have to carry
    // over after Z.
    EXPECT_EQ(lines[2], std::string("X4|Cap1"));
    EXPECT_EQ(lines[3], std::string("AB4|Cap5"));
    // The block starts in the cell of its placeholder. Three rows of five columns fill Y5 to AC7.
    EXPECT_EQ(lines[4], std::string("Y5|v1_1"));
    EXPECT_EQ(lines[5], std::string("AB5|v1_4"));
    EXPECT_EQ(lines[6], std::string("AC5|v1_5"));
    EXPECT_EQ(lines[7], std::string("Y7|v3_1"));
    EXPECT_EQ(lines[8], std::string("AB7|v3_4"));
    // The cell below the last row stays empty, so the block has exactly three rows.
    EXPECT_EQ(lines[9], std::string("Y8|None"));
    EXPECT_EQ(lines[10], std::string("B2|v3_3"));
    EXPECT_EQ(lines[11], std::string("B3|name milli<metre> & \"co\""));
    // One placeholder, unnumbered: the first image, 1000 x 1000 into a 400 x 200 px box.
    EXPECT_EQ(lines[12], std::string("M|xl/media/report_image1.png|1000|1000"));
    const QStringList extent = QString::fromStdString(lines[13]).split(u'|');
    // The line is "E", width and height. A second report_image would push another M line with four
    // fields into this place and fail here.
    ASSERT_EQ(extent.size(), 3);
    // A square image in a wide box must stay square. Comparing the two sides avoids depending on
    // the conversion from pixels to EMU.
    EXPECT_EQ(extent[1], extent[2]);
}

// A workbook as spreadsheet programs write it, with shared strings (libxlsxwriter's way).
TEST_F(ReportEngineTest, SharedStringWorkbookGetsTextsAndBlocks) {
    const QString tpl = Path(QStringLiteral("Shared.xlsx"));
    lxw_workbook* book = workbook_new(tpl.toStdString().c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    // Rows and columns count from 0 here: (0, 7) is H1 and (9, 0) is A10.
    worksheet_write_string(sheet, 0, 0, "{{MH}}", nullptr);
    worksheet_write_string(sheet, 1, 0, "{{MT}}", nullptr);
    // H1 lies to the right of the captions, which fill A1 to E1, so the block doesn't overwrite
    // it. The text mixes several placeholders with literal angle brackets, which have to survive
    // as text.
    worksheet_write_string(sheet, 0, 7, "Made {{YYYY}} in {{lu}} <{{MT.1.1.2}}>", nullptr);
    // Stands below the block to show that the cells under it keep their place.
    worksheet_write_string(sheet, 9, 0, "after", nullptr);
    // Closing writes the file and frees the workbook. It must happen before the report is
    // generated, and book and sheet can't be used afterwards.
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    const ReportOutcome outcome = GenerateReportFile(tpl, Path(QStringLiteral("Reports")), Content());
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    QString out;
    ASSERT_TRUE(RunPython(R"PY(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for ref in ('A1', 'E1', 'H1', 'A2', 'E2', 'A4', 'A5', 'A10'):
    print('%s|%s' % (ref, ws[ref].value))
)PY",
                          {outcome.path}, &out))
        << out.toStdString();
    // The block fills rows 2 to 4, so A4 holds the row of the second table and A5 is empty.
    EXPECT_EQ(out.toStdString(),
              "A1|Cap1\nE1|Cap5\nH1|Made 2005 in mm <v1_2>\nA2|v1_1\nE2|v1_5\nA4|v3_1\nA5|None\n"
              "A10|after\n");
}

TEST_F(ReportEngineTest, NoRowsLeavesTableAndCellPlaceholders) {
    QString out;
    const QString tpl = Path(QStringLiteral("Summary.docx"));
    ASSERT_TRUE(
        RunPython(kWordTemplate, {tpl, Path(QStringLiteral("a.png")), Path(QStringLiteral("b.png"))}, &out));
    ReportContent content = Content();
    // The columns keep their captions, so the tables are still there but have no rows.
    for (MeasureTable& t : content.tables)
        t.rows.clear();
    const ReportOutcome outcome = GenerateReportFile(tpl, Path(QStringLiteral("Reports")), content);
    ASSERT_TRUE(outcome.ok);
    ASSERT_TRUE(RunPython(kWordRead, {outcome.path}, &out));
    // Without rows there is no last row to address. The placeholder stays visible in the report
    // and isn't replaced by an empty text.
    EXPECT_TRUE(out.contains(QStringLiteral("last={{MT.1.-1.1}}")));
    EXPECT_TRUE(out.contains(QStringLiteral("R0|{{MT}}")));
}

TEST(ReportPlaceholders, CellPlaceholderAddressing) {
    // One table with three rows, v1 to v3, so row -1 is v3 and row -3 is v1.
    std::vector<MeasureTable> tables{Table(3, 1)};
    struct Case {
        // The text between the braces. Kept are rows beyond either end (4 and -4), table 2 of one,
        // column 6 of five, a table or row number 0, and a column that isn't a number.
        const char* inner;
        const char* expected; // null: kept
    } cases[] = {{"MT.1.-1.1", "v3_1"},  {"MT.1.3.1", "v3_1"},  {"MT.1.-3.2", "v1_2"}, {"MT.1.4.1", nullptr},
                 {"MT.1.-4.1", nullptr}, {"MT.2.1.1", nullptr}, {"MT.1.1.6", nullptr}, {"MT.0.1.1", nullptr},
                 {"MT.1.0.1", nullptr},  {"MT.1.1.x", nullptr}};
    for (const Case& c : cases) {
        const std::optional<QString> text = CellPlaceholderText(QString::fromLatin1(c.inner), tables);
        if (c.expected)
            EXPECT_EQ(text.value_or(QStringLiteral("(kept)")), QString::fromLatin1(c.expected)) << c.inner;
        else
            EXPECT_FALSE(text) << c.inner;
    }
}

TEST(ReportPictures, PlaceholderNumbersAndFitting) {
    // A picture placeholder without a number gives 0, which differs from the empty result for a
    // text that is no picture placeholder. Test the optional, not the number.
    EXPECT_EQ(PicturePlaceholderNumber(QStringLiteral("{{IP}}")), 0u);
    EXPECT_EQ(PicturePlaceholderNumber(QStringLiteral("{{IP12}}")), 12u);
    EXPECT_FALSE(PicturePlaceholderNumber(QStringLiteral("{{IP-1}}")));
    EXPECT_FALSE(PicturePlaceholderNumber(QStringLiteral("{{ip}}")));
    double w = 0, h = 0;
    // The smaller of the two scales wins: 200 / 1000 is 0.2 and 100 / 1000 is 0.1, so the image
    // becomes 100 x 100 in the 200 x 100 box.
    FitPictureSize(200, 100, 1000, 1000, &w, &h);
    EXPECT_DOUBLE_EQ(w, 100);
    EXPECT_DOUBLE_EQ(h, 100);
}

TEST(ReportTemplates, ShippedNames) {
    // After "@" each character is four hexadecimal digits with the low byte first: 4100 is 0x0041,
    // "A". Skipped are names whose digits don't form full groups, hold a non-hexadecimal
    // character, or are missing, and names that would contain a null character, a path separator,
    // a colon or be "..". The extension is kept as written, and a name without "@" is used
    // unchanged.
    struct Case {
        const char* shipped;
        const char* installed; // null: skipped
    } cases[] = {{"@410042004300.docx", "ABC.docx"},
                 {"@410042004300.DOCX", "ABC.DOCX"},
                 {"@410042004300.docx", "ABC.docx"},
                 {"@4100420043004400.xlsx", "ABCD.xlsx"},
                 {"@41004.docx", nullptr},
                 {"@41G0.docx", nullptr},
                 {"@.docx", nullptr},
                 {"@0000.docx", nullptr},
                 {"@2e002e00.docx", nullptr} /* ".." */,
                 {"@2f00.docx", nullptr} /* "/" */,
                 {"@5c00.docx", nullptr} /* "\\" */,
                 {"@41003a004200.docx", nullptr} /* ":" */,
                 {"Plain.docx", "Plain.docx"}};
    for (const Case& c : cases) {
        const std::optional<QString> name = InstalledTemplateName(QString::fromLatin1(c.shipped));
        if (c.installed)
            EXPECT_EQ(name.value_or(QStringLiteral("(skipped)")), QString::fromLatin1(c.installed))
                << c.shipped;
        else
            EXPECT_FALSE(name) << c.shipped << " gave " << name.value_or(QString()).toStdString();
    }
    // The case of the letters comes from the digits: 6100 is 0x0061, a small "a".
    EXPECT_EQ(InstalledTemplateName(QStringLiteral("@610062006300.docx")).value_or(QString()),
              QStringLiteral("abc.docx"));
}

TEST(ReportTemplates, CurrentTemplateResolution) {
    const QStringList list{QStringLiteral("A.docx"), QStringLiteral("B.xlsx")};
    const QString product = QStringLiteral("Prod");
    // A name without an extension gets .docx. It is returned although the list doesn't contain it,
    // so a result is no proof that the file exists.
    EXPECT_EQ(ResolveTemplateName(QStringLiteral("Summary"), product, list), QStringLiteral("Summary.docx"));
    EXPECT_EQ(ResolveTemplateName(QStringLiteral("Summary."), product, list), QStringLiteral("Summary.docx"));
    EXPECT_EQ(ResolveTemplateName(QStringLiteral("Data.xlsx"), product, list), QStringLiteral("Data.xlsx"));
    // No name at all falls back to the product name, while a name that is present but empty takes
    // the first file in the list.
    EXPECT_EQ(ResolveTemplateName(std::nullopt, product, list), QStringLiteral("Prod.docx"));
    EXPECT_EQ(ResolveTemplateName(QString(), product, list), QStringLiteral("A.docx"));
    EXPECT_FALSE(ResolveTemplateName(QString(), product, {}));
    // A name that leads out of the template folder gives no result and doesn't fall back to the
    // list.
    EXPECT_FALSE(ResolveTemplateName(QStringLiteral("../x.docx"), product, list));
}

TEST(ReportTemplates, ListingAndInstallingDefaults) {
    QTemporaryDir root;
    const QString shipped = root.filePath(QStringLiteral("mso"));
    const QString user = root.filePath(QStringLiteral("user"));
    QDir().mkpath(shipped);
    // The assertion leaves only this lambda, not the test. A failed write is recorded as a
    // failure, but the steps after it still run.
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(shipped + QStringLiteral("/@410042004300.docx"), "default abc");
    write(shipped + QStringLiteral("/Plain.xlsx"), "default plain");
    write(shipped + QStringLiteral("/Z.xlsx"), "default z");
    write(shipped + QStringLiteral("/@41G0.docx"), "bad");
    write(shipped + QStringLiteral("/.hidden.docx"), "hidden");
    // The result is the number of files installed. Of the three .docx files only ABC.docx counts:
    // one name can't be decoded and the other is hidden.
    EXPECT_EQ(InstallDefaultReportTemplates(shipped, user, TemplateKind::Word, InstallMode::MissingOnly), 1);
    EXPECT_EQ(InstallDefaultReportTemplates(shipped, user, TemplateKind::Excel, InstallMode::MissingOnly), 2);
    // The listing holds both kinds of template in one list sorted by name. It shows the decoded
    // name, so the installed file no longer carries the "@" form.
    EXPECT_EQ(
        ListAllReportTemplates(user),
        (QStringList{QStringLiteral("ABC.docx"), QStringLiteral("Plain.xlsx"), QStringLiteral("Z.xlsx")}));
    // The user's edit survives a second installation; only Overwrite (Reset) replaces it.
    write(user + QStringLiteral("/ABC.docx"), "edited");
    EXPECT_EQ(InstallDefaultReportTemplates(shipped, user, TemplateKind::Word, InstallMode::MissingOnly), 0);
    QFile edited(user + QStringLiteral("/ABC.docx"));
    ASSERT_TRUE(edited.open(QIODevice::ReadOnly));
    EXPECT_EQ(edited.readAll(), QByteArray("edited"));
    // Closed so that the open after the overwrite reads the new content from its start.
    edited.close();
    EXPECT_EQ(InstallDefaultReportTemplates(shipped, user, TemplateKind::Word, InstallMode::Overwrite), 1);
    ASSERT_TRUE(edited.open(QIODevice::ReadOnly));
    EXPECT_EQ(edited.readAll(), QByteArray("default abc"));
}

} // namespace
