/*
 * Checks the table collected from a layer's objects and the CSV, HTML and XLSX exports made from
 * it. Collecting and pruning give the table, a writer turns it into a file, and for each format a
 * Python parser reads that file back and prints what it found to out.txt, which is compared with
 * the table. Those tests skip when Python or the module they need is not available. Other cases
 * compare the direct UTF-8 form of the CSV with the text form byte for byte, and check what a
 * failed write leaves behind.
 */
#include "files/outside_python.h"
#include "measure/objects/units.h"
#include "measure/panes/csv_export.h"
#include "measure/panes/html_export.h"
#include "measure/panes/measure_table.h"
#include "measure/panes/xlsx_export.h"
#include "measure_fixture.h"
#include "sdk/lngx/lngx.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <csignal>
#include <random>

namespace {

class MeasureExports : public MeasureLayerFixture {
protected:
    // Pruning makes column positions depend on the data, so tests look a column up by its code
    // through ColumnOf instead of relying on a fixed index.
    MeasureTable Table() {
        MeasureTable t = CollectMeasureTable(*set.currentLayer(), VisibleMeasureColumns(Measure().columns));
        PruneEmptyMeasureColumns(t);
        return t;
    }
    // Gives -1 for a column that is hidden or was pruned, so a caller must check the result before
    // using it as an index.
    int ColumnOf(const MeasureTable& t, int code) {
        for (std::size_t c = 0; c < t.columns.size(); ++c)
            if (t.columns[c].code == code)
                return int(c);
        return -1;
    }
    QTemporaryDir dir;
};

std::string Utf8(const QString& s) {
    return s.toStdString();
}

TEST_F(MeasureExports, RowsFollowTheLayoutAndEmptyColumnsGo) {
    const MeasureTable full =
        CollectMeasureTable(*set.currentLayer(), VisibleMeasureColumns(Measure().columns));
    ASSERT_EQ(full.columns.size(), 13u); // the default layout shows the first 13 columns
    ASSERT_EQ(full.rows.size(), 3u);
    // Column 0 holds the row number counted from 1, so rows[2] shows "3".
    EXPECT_EQ(full.rows[0][0], QStringLiteral("1"));
    EXPECT_EQ(full.rows[2][0], QStringLiteral("3"));
    EXPECT_EQ(full.rows[1][1], QStringLiteral("Zelle <a> & b\nzwei"));
    const MeasureTable t = Table();
    EXPECT_LT(t.columns.size(), full.columns.size()) << "a column nobody fills is left out";
    for (std::size_t c = 0; c < t.columns.size(); ++c) {
        bool any = false;
        for (const auto& row : t.rows)
            any = any || !row[c].isEmpty();
        EXPECT_TRUE(any) << Utf8(t.columns[c].caption);
    }
    const int length = ColumnOf(t, 5);
    ASSERT_GE(length, 0);
    // The third object runs from (0, 0) to (30, 40), so its length is sqrt(900 + 1600) = 50.
    EXPECT_EQ(t.rows[2][std::size_t(length)].toDouble(), 50.0);
    // Hiding a column removes it from the rows.
    Measure().columns.columns[1].visible = 0;
    EXPECT_EQ(ColumnOf(Table(), 1), -1);
}

// A comma, a quote, a carriage return or a line feed puts the field in quotes, and quotes inside
// it are doubled: say "hi" becomes "say ""hi""". An empty field stays empty, without quotes.
TEST(CsvField, QuotesByTheRules) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"plain", "plain"},   {"a,b", "\"a,b\""},   {"say \"hi\"", "\"say \"\"hi\"\"\""},
                 {"a\nb", "\"a\nb\""}, {"a\rb", "\"a\rb\""}, {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(CsvField(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    // A long field stays whole.
    const QString longText(100000, QLatin1Char('x'));
    EXPECT_EQ(CsvField(longText), longText);
}

TEST_F(MeasureExports, CsvReadBackByPythonsCsvModule) {
    const std::string python = outside::PythonWith("csv");
    if (python.empty())
        GTEST_SKIP() << "no python3";
    const QString path = dir.filePath(QStringLiteral("m.csv"));
    const MeasureTable t = Table();
    QString why;
    ASSERT_TRUE(WriteMeasureCsv(path, t, false, &why)) << Utf8(why);
    ASSERT_TRUE(WriteMeasureCsv(path, t, true, &why)) << Utf8(why); // CSV+ adds rows only
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // These three bytes are the UTF-8 byte order mark. The append that followed must not put a
    // second one in the middle of the file.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(bytes.count("\xEF\xBB\xBF"), 1) << "the mark only once";
    EXPECT_TRUE(bytes.contains("\r\n"));
    // Python checks the shape and prints every field back; we compare with our own table.
    const std::string script = R"(import csv, sys
rows = list(csv.reader(open('m.csv', newline='', encoding='utf-8-sig')))
with open('out.txt', 'w', encoding='utf-8') as out:
    out.write(repr([len(rows)] + [len(r) for r in rows]) + '\n')
    for r in rows:
        for f in r:
            out.write(f.replace('\n', '\\n').replace('\r', '\\r') + '\n')
)";
    // The script names its files without a folder, so it has to run in the temporary one. It opens
    // the CSV with newline='' so that breaks inside quotes reach the csv module unchanged, and
    // with utf-8-sig so that the mark does not stick to the first caption. Breaks within a field
    // are printed as a backslash and a letter, which keeps each field on one line of out.txt.
    ASSERT_TRUE(outside::RunPython(python, dir.path().toStdString(), script));
    QFile out(dir.filePath(QStringLiteral("out.txt")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(out.readAll()).split(QLatin1Char('\n'));
    const int width = int(t.columns.size());
    // Seven records are expected: the captions once, three objects from the first write and the
    // same three from the append. With ten columns the line would read [7, 10, 10, 10, 10, 10, 10,
    // 10].
    QString counts = QStringLiteral("[7");
    for (int i = 0; i < 7; ++i)
        counts += QStringLiteral(", %1").arg(width);
    EXPECT_EQ(lines[0], counts + QLatin1Char(']'));
    QStringList expected;
    for (const auto& c : t.columns)
        expected << c.caption;
    // Two passes because the append wrote the same rows again; line feeds are escaped here just as
    // the script does it.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& row : t.rows)
            for (const QString& cell : row)
                expected << QString(cell).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    EXPECT_EQ(lines.mid(1, expected.size()), expected);
}

TEST_F(MeasureExports, CsvAppendKeepsTheFilesOwnEncoding) {
    const QString path = dir.filePath(QStringLiteral("latin.csv"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file starts without a byte order mark, so the appended rows are expected in the
        // system's encoding and are decoded with it below.
        f.write("Index,Name\r\n");
    }
    QString why;
    ASSERT_TRUE(WriteMeasureCsv(path, Table(), true, &why)) << Utf8(why);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The first object's row follows the existing caption line directly: an append writes no
    // captions of its own.
    EXPECT_TRUE(bytes.startsWith("Index,Name\r\n1,"));
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    QStringDecoder locale(QStringDecoder::System);
    EXPECT_TRUE(QString(locale.decode(bytes)).contains(QStringLiteral("Größe µm")));
}

TEST_F(MeasureExports, TheMarkOnlyWhenAskedAndCsvPlusKeepsTheFilesEncoding) {
    const QString plain = dir.filePath(QStringLiteral("plain.csv"));
    const QString marked = dir.filePath(QStringLiteral("marked.csv"));
    QString why;
    // The last argument asks for the mark when a file is created. The appends further down pass
    // the opposite value for each file, so a writer that obeyed it there would be noticed.
    ASSERT_TRUE(WriteMeasureCsv(plain, Table(), false, &why, false)) << Utf8(why);
    ASSERT_TRUE(WriteMeasureCsv(marked, Table(), false, &why, true)) << Utf8(why);
    // Appending follows the file, whatever the setting says now.
    ASSERT_TRUE(WriteMeasureCsv(plain, Table(), true, &why, true)) << Utf8(why);
    ASSERT_TRUE(WriteMeasureCsv(marked, Table(), true, &why, false)) << Utf8(why);
    const auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray a = read(plain), b = read(marked);
    EXPECT_FALSE(a.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(b.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(b.mid(3), a) << "the same text, the mark aside";
    EXPECT_EQ(a.count("\xEF\xBB\xBF"), 0);
    EXPECT_EQ(b.count("\xEF\xBB\xBF"), 1);
}

// A write that fails midway (here: the process may not write files over 64 KB) keeps the table that
// was there and leaves nothing beside it.
TEST_F(MeasureExports, FailedOverwriteKeepsTheOldFile) {
    const QString path = dir.filePath(QStringLiteral("kept.csv"));
    QString why;
    ASSERT_TRUE(WriteMeasureCsv(path, Table(), false, &why)) << Utf8(why);
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray before = old.readAll();
    old.close();
    MeasureTable big = Table();
    // Grown to at least 256 KB, four times the limit set below, so the write has to run into it.
    while (MeasureCsvUtf8(big, true).size() < 256 * 1024)
        AppendMeasureRows(big, Table());
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Lowering the soft limit alone keeps the hard limit as it was, which lets an ordinary process
    // raise the soft one again afterwards.
    const rlimit small{64 * 1024, limit.rlim_max};
    // Exceeding the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write call returns an error that the exporter can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is stored and judged only after the limit and the handler are back. An assertion
    // that returned early in between would leave both changed for the tests that follow.
    const bool written = WriteMeasureCsv(path, big, false, &why);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_TRUE(why.contains(path)) << Utf8(why);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.csv")});
}

TEST_F(MeasureExports, FailuresNameThePath) {
    // The folder "missing" does not exist, so neither a new file nor an append can be opened
    // there.
    const QString bad = dir.filePath(QStringLiteral("missing/m"));
    QString why;
    EXPECT_FALSE(WriteMeasureCsv(bad + QStringLiteral(".csv"), Table(), false, &why));
    EXPECT_TRUE(why.contains(bad)) << Utf8(why);
    // Cleared so that a path found in the text next time must come from the next call.
    why.clear();
    EXPECT_FALSE(WriteMeasureCsv(bad + QStringLiteral(".csv"), Table(), true, &why));
    EXPECT_TRUE(why.contains(bad)) << Utf8(why);
    why.clear();
    EXPECT_FALSE(WriteMeasureWorkbook(bad + QStringLiteral(".xlsx"), Table(), &why));
    EXPECT_TRUE(why.contains(bad)) << Utf8(why);
}

TEST_F(MeasureExports, HtmlParsedByPythonsHtmlParser) {
    const std::string python = outside::PythonWith("html.parser");
    if (python.empty())
        GTEST_SKIP() << "no python3";
    MeasureTable t = Table();
    // The first layer entry claims every row and the second claims none, which shows how a layer
    // without objects appears on the page. The markup characters in the name check the escaping of
    // the layer cell.
    t.layers = {{QStringLiteral("Layer <1> & co"), t.rows.size()}, {QStringLiteral("Empty"), 0}};
    QString why;
    const QString path = WriteMeasureHtmlFile(t, QStringLiteral("A & <B>"), &why);
    ASSERT_FALSE(path.isEmpty()) << Utf8(why);
    EXPECT_TRUE(path.endsWith(QStringLiteral(".html")));
    const QString second = WriteMeasureHtmlFile(t, QStringLiteral("x"), &why);
    EXPECT_NE(second, path) << "every page gets a file of its own";
    // The writer is given no folder, so the page is copied to where the script looks for it. The
    // originals are removed by hand because the temporary folder's cleanup does not reach them.
    QFile::copy(path, dir.filePath(QStringLiteral("m.html")));
    QFile::remove(path);
    QFile::remove(second);
    const std::string script = R"(from html.parser import HTMLParser
class P(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows, self.title, self.where, self.text = [], '', None, ''
    def handle_starttag(self, tag, attrs):
        if tag == 'tr': self.rows.append([])
        if tag in ('th', 'td', 'title'): self.where, self.text = tag, ''
    def handle_endtag(self, tag):
        if tag == 'title': self.title = self.text
        elif tag in ('th', 'td'): self.rows[-1].append(self.text)
        self.where = None
    def handle_data(self, data):
        if self.where: self.text += data
p = P()
p.feed(open('m.html', encoding='utf-8').read())
with open('out.txt', 'w', encoding='utf-8') as out:
    out.write(p.title + '\n' + repr([len(r) for r in p.rows]) + '\n')
    out.write(p.rows[2][1].replace('\n', '\\n') + '\n')
    out.write(p.rows[1][0] + '|' + p.rows[4][0] + '|' + p.rows[-1][0] + '\n')
)";
    // The parser turns character references back into characters, so correctly escaped text comes
    // back equal to the original. Its rows are the captions, the three objects, the empty layer
    // and the footer, in that order; rows[4] is thus the empty layer and rows[-1] the footer.
    ASSERT_TRUE(outside::RunPython(python, dir.path().toStdString(), script));
    QFile out(dir.filePath(QStringLiteral("out.txt")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(out.readAll()).split(QLatin1Char('\n'));
    EXPECT_EQ(lines[0], QStringLiteral("A & <B>"));
    const QString w = QString::number(t.columns.size());
    // Rows with a layer cell have one cell more than the table has columns. With ten columns the
    // expected counts are [11, 11, 10, 10, 11, 1].
    const QString w1 = QString::number(t.columns.size() + 1);
    // Captions and the first row of each layer's block carry the layer cell; then the footer.
    EXPECT_EQ(lines[1], QStringLiteral("[%2, %2, %1, %1, %2, 1]").arg(w, w1));
    // The second object's row has no layer cell, so its cell 1 is the table's column 1, which has
    // to be the name for the next check to make sense.
    ASSERT_EQ(t.columns[1].code, 1);
    EXPECT_EQ(lines[2], QStringLiteral("Zelle <a> & b\\nzwei"));
    // The length unit is expected to be the first entry of the unit list, while the angle unit
    // follows the current setting.
    EXPECT_EQ(lines[3], QStringLiteral("Layer <1> & co|Empty|") + lngx_string("ids_lengthunit") +
                            QStringLiteral(":") + LengthUnits()[0].name + QStringLiteral(", ") +
                            lngx_string("ids_angleunit") + QStringLiteral(":") +
                            lngx_string(CurrentAngleUnit() == 1   ? "ids_angle1"
                                        : CurrentAngleUnit() == 2 ? "ids_angle2"
                                                                  : "ids_angle0"));
}

TEST_F(MeasureExports, WorkbookReadByOpenpyxl) {
    const std::string python = outside::PythonWith("openpyxl");
    if (python.empty())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    set.SetCalibration(1000.0); // calibrated values are numbers too
    // The unit is not part of the layer set or the fixture, so it is remembered here and put back
    // after the unit texts have been read.
    const int unit = CurrentLengthUnit();
    SetCurrentLengthUnit(1); // a metric unit: captions name it
    MeasureTable t = Table();
    t.calibrated = MeasureTableCalibrated(set);
    ASSERT_TRUE(t.calibrated);
    // Three pieces of different kinds in one text. They should arrive in three cells as the number
    // 1.5, the number 2 and the text x.
    t.segments[0] = QStringLiteral("1.5;2;x");
    QString why;
    ASSERT_TRUE(WriteMeasureWorkbook(dir.filePath(QStringLiteral("m.xlsx")), t, &why)) << Utf8(why);
    const std::string script = R"(import openpyxl
ws = openpyxl.load_workbook('m.xlsx').active
with open('out.txt', 'w', encoding='utf-8') as out:
    for row in ws.iter_rows(values_only=True):
        out.write('|'.join('' if v is None else type(v).__name__ + ':' + str(v).replace('\n', '\\n') for v in row) + '\n')
)";
    // The script writes each value with its Python type in front, so a number stored as text would
    // show up as "str:". Empty cells become empty pieces.
    ASSERT_TRUE(outside::RunPython(python, dir.path().toStdString(), script));
    QFile out(dir.filePath(QStringLiteral("out.txt")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // Trimming removes the final line break, which would otherwise add a fifth, empty line to the
    // split.
    const QStringList lines = QString::fromUtf8(out.readAll()).trimmed().split(QLatin1Char('\n'));
    QString lengthUnit, angleUnit;
    // Has to run while unit 1 is still current, so that the text matches the captions in the
    // workbook.
    AppendLengthUnitText(lengthUnit, true);
    AppendAngleUnitText(angleUnit);
    SetCurrentLengthUnit(unit);
    ASSERT_EQ(lines.size(), 4); // captions, then a row per object from row 2
    // The row number is not exported: column A holds the names.
    const int n = int(t.columns.size()) - 1;
    const QStringList header = lines[0].split(QLatin1Char('|'));
    EXPECT_EQ(header[0], QStringLiteral("str:") + t.columns[1].caption);
    // Sheet positions are one less than table positions. A column at table position 5, for
    // example, is header[4], and the + 1 in the checks below leads back to its caption.
    const int length = ColumnOf(t, 5) - 1;
    const int angle = ColumnOf(t, 6) - 1;
    ASSERT_GE(length, 0);
    ASSERT_GE(angle, 0);
    EXPECT_EQ(header[length],
              QStringLiteral("str:%1(%2)").arg(t.columns[std::size_t(length) + 1].caption, lengthUnit));
    EXPECT_EQ(header[angle],
              QStringLiteral("str:%1(%2)").arg(t.columns[std::size_t(angle) + 1].caption, angleUnit));
    const QStringList first = lines[1].split(QLatin1Char('|'));
    ASSERT_EQ(first.size(), n + 3) << "segment pieces follow the last column";
    EXPECT_EQ(first[n], QStringLiteral("float:1.5"));
    EXPECT_EQ(first[n + 1], QStringLiteral("int:2"));
    EXPECT_EQ(first[n + 2], QStringLiteral("str:x"));
    const QStringList third = lines[3].split(QLatin1Char('|'));
    EXPECT_EQ(third[0], QStringLiteral("str:Größe µm"));
    // openpyxl returns a whole number as int and others as float, so either prefix proves a
    // numeric cell.
    EXPECT_TRUE(third[length].startsWith(QStringLiteral("float:")) ||
                third[length].startsWith(QStringLiteral("int:")))
        << Utf8(third[length]);
    EXPECT_EQ(lines[2].split(QLatin1Char('|'))[0], QStringLiteral("str:Zelle <a> & b\\nzwei"));
}

TEST(CellNumber, WholeFiniteNumbersOnly) {
    EXPECT_EQ(CellNumber("12.5"), 12.5);
    EXPECT_EQ(CellNumber("-3"), -3.0);
    EXPECT_EQ(CellNumber("1e3"), 1000.0);
    // Decimal commas, outer spaces, trailing text, infinities and NaN give no number, and neither
    // does an empty cell. The whole text has to be the number.
    for (const char* text : {"", "1,5", " 1", "1 ", "inf", "nan", "12px", "(1, 2)"})
        EXPECT_FALSE(CellNumber(text)) << text;
}

TEST_F(MeasureExports, CsvUtf8EqualsTheTextsUtf8) {
    const MeasureTable t = Table();
    EXPECT_EQ(MeasureCsvUtf8(t, true), MeasureCsvText(t, true).toUtf8());
    EXPECT_EQ(MeasureCsvUtf8(t, false), MeasureCsvText(t, false).toUtf8());
}

// Lines are made sixteen bytes at a time: special bytes and NULs inside texts at every place
// relative to the blocks, in rows of every width, must give the same bytes as the text export.
TEST(CsvUtf8, RandomCellsAcrossBlockBoundariesMatchTheText) {
    // The order matters: random() % 2 below picks from the first two entries, which need neither
    // quotes nor encoding. In UTF-8, U+00B5 takes two bytes and U+2014 three, so the output grows
    // differently from the input.
    const char16_t alphabet[] = {u'a', u'7', u',', u'"', u'\r', u'\n', u'\u00b5', u'\u2014', u'\0', u' '};
    // A fixed seed gives the same cells on every run, so the trial number printed on a failure is
    // enough to find the case again.
    std::mt19937 random(38);
    for (int trial = 0; trial < 200; ++trial) {
        MeasureTable t;
        // Widths run from 0 to 8, so tables without a single column are tried too.
        const int width = int(random() % 9);
        for (int c = 0; c < width; ++c)
            t.columns.push_back({c, {}, QStringLiteral("C%1").arg(c), c});
        for (int r = 0; r < 12; ++r) {
            std::vector<QString> row;
            for (int c = 0; c < width; ++c) {
                QString cell;
                // Lengths from 0 to 39 cover empty cells, cells shorter than one block and cells
                // that reach into a third.
                const int length = int(random() % 40);
                // Mostly plain cells, some with one special unit somewhere.
                const bool plain = random() % 3 != 0;
                // A cell that is not plain draws every unit from the whole alphabet, so it can
                // hold several special units or, by chance, none.
                for (int k = 0; k < length; ++k)
                    cell += QChar(alphabet[plain ? random() % 2 : random() % std::size(alphabet)]);
                row.push_back(cell);
            }
            t.rows.push_back(row);
        }
        ASSERT_EQ(MeasureCsvUtf8(t, true), MeasureCsvText(t, true).toUtf8()) << "trial " << trial;
    }
}

// Plain cells are copied in one pass that gives up at the first unit needing quotes or encoding:
// such a unit anywhere in a cell must give the same bytes as the text export.
TEST(CsvUtf8, CellsThatTurnSpecialPartWayMatchTheText) {
    MeasureTable t;
    const char* cells[] = {"12.5", "ab,c", "12\xC2\xB5m", "x\"y", "line\r\nnext", "tail,", "\xE2\x80\x94",
                           "",     "9"};
    for (int c = 0; c < 3; ++c)
        t.columns.push_back({c, {}, QStringLiteral("C%1").arg(c), c});
    // The offsets 0, 1 and 4, taken modulo the nine texts, put each text once into the first, the
    // middle and the last column. The last row, for example, holds texts 8, 0 and 3.
    for (std::size_t r = 0; r < std::size(cells); ++r)
        t.rows.push_back({QString::fromUtf8(cells[r]), QString::fromUtf8(cells[(r + 1) % std::size(cells)]),
                          QString::fromUtf8(cells[(r + 4) % std::size(cells)])});
    EXPECT_EQ(MeasureCsvUtf8(t, true), MeasureCsvText(t, true).toUtf8());
}

} // namespace

namespace {

TEST(WorkbookColumns, TheTwentySeventhColumnIsAA) {
    const std::string python = outside::PythonWith("openpyxl");
    if (python.empty())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    // The row number and 27 exported columns of custom kinds (captions without units).
    MeasureTable t;
    // The row number is not exported, so col1 lands in column A, col26 in Z and col27 in AA.
    t.columns.push_back({0, {}, QStringLiteral("#"), 0});
    std::vector<QString> row{QStringLiteral("1")};
    for (int k = 1; k <= 27; ++k) {
        t.columns.push_back({128, "c" + std::to_string(k), QStringLiteral("col%1").arg(k), k});
        row.push_back(QStringLiteral("v%1").arg(k));
    }
    t.rows.push_back(row);
    // The two pieces follow the last column in AB2 and AC2. AD2 stays empty, which Python prints
    // as None.
    t.segments.push_back(QStringLiteral("s0;s1"));
    QTemporaryDir dir;
    QString why;
    ASSERT_TRUE(WriteMeasureWorkbook(dir.filePath(QStringLiteral("w.xlsx")), t, &why)) << why.toStdString();
    const std::string script = R"(import openpyxl
ws = openpyxl.load_workbook('w.xlsx').active
with open('out.txt', 'w', encoding='utf-8') as out:
    out.write('|'.join(str(ws[c].value) for c in ('Z1', 'AA1', 'AA2', 'AB2', 'AC2', 'AD2')))
)";
    ASSERT_TRUE(outside::RunPython(python, dir.path().toStdString(), script));
    QFile out(dir.filePath(QStringLiteral("out.txt")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(out.readAll()), QStringLiteral("col26|col27|v27|s0|s1|None"));
}

} // namespace
