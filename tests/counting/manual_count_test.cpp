/*
 * Checks manual counting in three parts: the stored list of count sets, the marks placed and
 * erased by clicks, and the table of results as text and as a workbook. The stored value is a
 * 16-byte tag, a 16-byte MD5 digest of the bytes from 32 on, then the sets, beginning with their
 * number. Tests that edit those bytes renew the digest when they mean to reach the parsing of the
 * body, and leave it stale when they mean to be refused. The mark and table tests build their
 * lists with one shared helper.
 */
#include "config/md5.h"
#include "counting/manual_count_marks.h"
#include "counting/manual_count_sets.h"
#include "counting/manual_count_table.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Mark i lies at (10 i, 10 i), so a test can tell from a position which marks are left.
CountCategory Category(const char* name, std::uint32_t colour, int size, int shape, int marks = 0) {
    CountCategory c;
    c.name = QString::fromUtf8(name);
    c.colour = colour;
    c.size = std::uint8_t(size);
    c.shape = std::uint8_t(shape);
    for (int i = 0; i < marks; ++i)
        c.marks.push_back({i * 10, i * 10});
    return c;
}

// Covers an ampersand in a name, a category without a name and a set without categories.
std::vector<CountSet> SampleSets() {
    return {{QStringLiteral("Cells & nuclei"),
             {{QStringLiteral("live"), 0x0000FF, 2, 6}, {QString(), 0x00FF00, 7, 1}}},
            {QStringLiteral("empty set"), {}}};
}

std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

// Must follow a change to the bytes from 32 on, or the parser refuses the value at the digest and
// the change itself goes untested. The value needs at least 32 bytes.
void Redigest(std::vector<std::uint8_t>& bytes) {
    const MD5Digest digest = MD5Of(std::span(bytes).subspan(32));
    std::copy(digest.begin(), digest.end(), bytes.begin() + 16);
}

TEST(ManualCountSets, WrittenValueReadsBack) {
    const std::vector<std::uint8_t> bytes = SerializeCountSets(SampleSets());
    ASSERT_GE(bytes.size(), 36u);
    EXPECT_EQ(bytes[0], 0x64);
    EXPECT_EQ(bytes[15], 0x8F);
    const MD5Digest digest = MD5Of(std::span(bytes).subspan(32));
    EXPECT_TRUE(std::equal(digest.begin(), digest.end(), bytes.begin() + 16));
    EXPECT_EQ(U32At(bytes, 32), 2u);
    EXPECT_EQ(ParseCountSets(bytes), SampleSets());
}

TEST(ManualCountSets, NoSetsIsTheHeadAlone) {
    const std::vector<std::uint8_t> bytes = SerializeCountSets({});
    EXPECT_EQ(bytes.size(), 36u);
    EXPECT_EQ(U32At(bytes, 32), 0u);
    EXPECT_TRUE(ParseCountSets(bytes).empty());
}

TEST(ManualCountSets, VersionOneHasNoSizeOrShape) {
    // Tag of the first format, one set "a" with one category "b" of colour 0x123456.
    std::vector<std::uint8_t> bytes = {0x0E, 0xBE, 0xD7, 0xCB, 0x99, 0x96, 0x1E, 0x4A,
                                       0x9F, 0x58, 0xF5, 0xA1, 0x9C, 0x05, 0x98, 0x66};
    // Adds 16 zero bytes where the digest goes; Redigest below fills them in.
    bytes.resize(32);
    // Little-endian fields: one set, name length 1, 'a' in two bytes, one category, colour 56 34
    // 12 00, name length 1, 'b' in two bytes. The lengths count 16-bit units, and the colour comes
    // before the name.
    const std::uint8_t body[] = {1, 0, 0,    0,    1,    0, 0, 0, 'a', 0, 1,   0,
                                 0, 0, 0x56, 0x34, 0x12, 0, 1, 0, 0,   0, 'b', 0};
    bytes.insert(bytes.end(), std::begin(body), std::end(body));
    Redigest(bytes);
    const std::vector<CountSet> sets = ParseCountSets(bytes);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].name, QStringLiteral("a"));
    ASSERT_EQ(sets[0].categories.size(), 1u);
    // Size 3 and shape 0 are not in the bytes; the parser supplies them for this format.
    EXPECT_EQ(sets[0].categories[0], (CountCategoryTemplate{QStringLiteral("b"), 0x123456, 3, 0}));
    // Written back, it is the second format.
    EXPECT_EQ(SerializeCountSets(sets)[0], 0x64);
}

TEST(ManualCountSets, DamageGivesNoSets) {
    const std::vector<std::uint8_t> good = SerializeCountSets(SampleSets());
    // One flipped bit in the tag, in the digest, in the number of sets and in the last byte of the
    // body.
    for (std::size_t at : {std::size_t(0), std::size_t(20), std::size_t(33), good.size() - 1}) {
        SCOPED_TRACE(at);
        std::vector<std::uint8_t> bytes = good;
        bytes[at] ^= 0x01;
        EXPECT_TRUE(ParseCountSets(bytes).empty());
    }
    EXPECT_TRUE(ParseCountSets(std::span(good).first(35)).empty());
}

TEST(ManualCountSets, ShortValueKeepsWhatWasRead) {
    std::vector<std::uint8_t> bytes = SerializeCountSets(SampleSets());
    // A count promising far more sets than the bytes hold, and the second set's categories cut off.
    bytes[32] = 0xFF;
    bytes[33] = 0xFF;
    bytes[34] = 0xFF;
    bytes[35] = 0x7F;
    // The empty last set ends in its four-byte number of categories, which is what goes here.
    bytes.resize(bytes.size() - 4);
    Redigest(bytes);
    const std::vector<CountSet> sets = ParseCountSets(bytes);
    ASSERT_FALSE(sets.empty());
    EXPECT_LE(sets.size(), std::size_t(kMaxCountSets));
    EXPECT_EQ(sets[0], SampleSets()[0]);
}

TEST(ManualCountSets, DefaultColoursRunOutOnTheLast) {
    EXPECT_EQ(DefaultCountColour(0), 0x0000FFu);
    EXPECT_EQ(DefaultCountColour(19), 0x00C0A8u);
    EXPECT_EQ(DefaultCountColour(20), 0x00C0A8u);
    EXPECT_EQ(DefaultCountColour(500), 0x00C0A8u);
}

TEST(ManualCountMarks, PlacedInsideThePictureOnly) {
    std::vector<CountCategory> list{Category("a", 0, 3, 0)};
    const QSize picture(100, 50);
    struct Case {
        int current;
        QPoint point;
        bool placed;
    } cases[] = {{0, {99, 49}, true}, {0, {100, 10}, false}, {0, {-1, 10}, false},
                 {0, {0, 50}, false}, {-1, {5, 5}, false},   {1, {5, 5}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point.x());
        // The list carries over between cases, so the count is taken afresh; after the first case
        // it is 1.
        const std::size_t before = list[0].marks.size();
        EXPECT_EQ(PlaceMark(list, c.current, c.point, picture), c.placed);
        EXPECT_EQ(list[0].marks.size(), before + (c.placed ? 1 : 0));
    }
}

TEST(ManualCountMarks, EraseRadiusFollowsTheSize) {
    struct Case {
        int size, dx, zoomNum, zoomDen;
        bool erased;
    } cases[] = {{1, 2, 1, 1, true},  {1, 3, 1, 1, false}, {7, 7, 1, 1, true},
                 {7, 8, 1, 1, false}, {3, 3, 2, 1, true},  {3, 4, 2, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size * 100 + c.dx);
        std::vector<CountCategory> list{Category("a", 0, c.size, 0)};
        list[0].marks = {{10, 10}};
        const QPoint origin(5, 7);
        // Where the mark appears on screen: at zoom 2:1 the picture point 10,10 is at 20,20, and
        // the origin moves it to 25,27. The click is then dx pixels to the right, so the reach is
        // measured in screen pixels: 3 for size 3 even at 2:1.
        const QPoint at = QPoint(10 * c.zoomNum / c.zoomDen, 10 * c.zoomNum / c.zoomDen) + origin;
        EXPECT_EQ(EraseMarksAt(list, at + QPoint(c.dx, 0), origin, {c.zoomNum, c.zoomDen}, 96),
                  c.erased ? 1 : 0);
        EXPECT_EQ(list[0].marks.empty(), c.erased);
    }
}

TEST(ManualCountMarks, OneClickTakesTheFirstMarkOfEachCategory) {
    std::vector<CountCategory> list{Category("a", 0, 3, 0, 5), Category("b", 0, 3, 0)};
    list[0].marks[3] = list[0].marks[2]; // two marks of one category under the click
    list[1].marks = {{20, 20}};
    EXPECT_EQ(EraseMarksAt(list, {20, 20}, {0, 0}, {1, 1}, 96), 2);
    // The third of five went: the former fourth and fifth are third and fourth now.
    EXPECT_EQ(list[0].marks, (std::vector<CountMark>{{0, 0}, {10, 10}, {20, 20}, {40, 40}}));
    EXPECT_TRUE(list[1].marks.empty());
    EXPECT_EQ(MarkHalfWidth(1, 100, 96), 1);
    EXPECT_EQ(MarkHalfWidth(7, 100, 96), 7);
    EXPECT_EQ(MarkHalfWidth(3, 50, 192), 4); // 1.5 rounds to 2 before the dpi doubles it
}

// The total row appears for two categories with marks, and then the text has no line end after it.
// Without marks the percentages are blank and there is no total, and a single category gets no
// total either.
TEST(ManualCountTable, ClipboardTextIsExact) {
    struct Case {
        std::vector<CountCategory> list;
        const char* text;
    } cases[] = {
        {{Category("a", 0, 3, 0, 3), Category("", 0, 3, 0, 1)},
         "ids_type\tids_count\tids_perct\r\na\t3\t75.00%\r\nids_noname\t1\t25.00%\r\nids_total\t4\t100%"},
        {{Category("a", 0, 3, 0), Category("b", 0, 3, 0)},
         "ids_type\tids_count\tids_perct\r\na\t0\t\r\nb\t0\t\r\n"},
        {{Category("a", 0, 3, 0, 2)}, "ids_type\tids_count\tids_perct\r\na\t2\t100.00%\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ManualCountText(MakeManualCountTable(c.list)), QString::fromUtf8(c.text));
}

TEST(ManualCountTable, WorkbookReadsBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath("count.xlsx");
    const std::vector<CountCategory> list{Category("a", 0, 3, 0, 3), Category("b", 0, 3, 0, 1)};
    QString why;
    ASSERT_TRUE(WriteManualCountWorkbook(path, MakeManualCountTable(list), &why)) << why.toStdString();
    // The script exits with 0 if the cells match; counts must come back as numbers and percentages
    // as text.
    const std::string script =
        "import openpyxl,sys; s=openpyxl.load_workbook(sys.argv[1]).active; "
        "r=[[c.value for c in row] for row in s.iter_rows()]; "
        "sys.exit(0 if r==[['ids_type','ids_count','ids_perct'],['a',3,'75.00%'],['b',1,'25.00%'],"
        "['ids_total',4,'100%']] else 1)";
    // Debian's own interpreter, which python3-openpyxl installs into.
    const std::string python =
        QFile::exists(QStringLiteral("/usr/bin/python3")) ? "/usr/bin/python3" : "python3";
    EXPECT_EQ(std::system((python + " -c \"" + script + "\" " + path.toStdString()).c_str()), 0);
    EXPECT_FALSE(WriteManualCountWorkbook(QStringLiteral("/nonexistent/dir/x.xlsx"), {}, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("/nonexistent/dir/x.xlsx")));
}

} // namespace
