/*
 * Checks the dye list file and the table of hues used to pick a colour. A dye file is a header
 * line, tab-separated lines and a closing line of five -1 fields; parsing keeps the header as
 * text, counts the lines it drops and carries on after them. Saving writes the same form, and the
 * merged save first combines the edited list with what another editor has put into the file since.
 * The remaining tests cover sorting by name, the nearest dye and the conversion between colours,
 * hues and columns.
 */
#include "composite/colour/dye_list.h"
#include "composite/colour/hue_table.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(DyeList, ReadsLinesUntilTheTerminatorAndKeepsTheHeader) {
    const QByteArray text = "Em\tEx\tR\tG\tB\tName (kept as is)\r\n"
                            "461\t358\t0\t0\t255\tDAPI\r\n"
                            "519\t495\t0\t255\t0\tFITC green\r\n"
                            "-1\t-1\t-1\t-1\t-1";
    const DyeFile file = ParseDyeFile(text);
    EXPECT_EQ(file.header, QStringLiteral("Em\tEx\tR\tG\tB\tName (kept as is)"));
    ASSERT_EQ(file.dyes.size(), 2u);
    // The file has emission before excitation, DyeEntry the other way round: 461, 358 in the line
    // becomes 358, 461 here.
    EXPECT_EQ(file.dyes[0], (DyeEntry{QStringLiteral("DAPI"), 358, 461, RGB(0, 0, 255)}));
    EXPECT_EQ(file.dyes[1].name, QStringLiteral("FITC green"));
    EXPECT_EQ(SerializeDyeFile(file), text);
}

TEST(DyeList, DamagedLinesAreLeftOutAndOddBytesStillRead) {
    // The first line has a word where red belongs. The second is all numbers, but 6 and 7 are far
    // too short for wavelengths; even 299 is refused further down.
    EXPECT_TRUE(ParseDyeFile("header\n1\t2\tthree\t4\t5\tX\n6\t7\t8\t9\t10\tY\n").dyes.empty());
    const QByteArray longName(5000, 'n');
    const DyeFile file = ParseDyeFile("h\n500\t400\t300\t1\t2\t" + longName + "\n");
    ASSERT_EQ(file.dyes.size(), 1u);
    EXPECT_EQ(file.dyes[0].name.size(), 5000); // a name runs to the end of its line
    // A component above 255 does not cost the line its place, it keeps its low byte: 300 becomes
    // 44.
    EXPECT_EQ(file.dyes[0].colour, RGB(BYTE(300 & 0xFF), 1, 2));
    // Not UTF-8: read as Latin-1.
    const DyeFile latin = ParseDyeFile("h\n500\t400\t1\t2\t3\tAlexa \xB5m\n");
    ASSERT_EQ(latin.dyes.size(), 1u);
    EXPECT_EQ(latin.dyes[0].name, QString::fromUtf8("Alexa \u00b5m"));
    EXPECT_TRUE(ParseDyeFile(QByteArray()).dyes.empty());
}

TEST(DyeList, DamagedLinesAreCountedAndTheLinesAroundThemKept) {
    struct Case {
        const char* line;
        bool taken;
    };
    const Case cases[] = {
        {"461\t358\t0\t0\t255\tDAPI", true},
        {"461\t358\t0\t0\t255\t   Blanks", true},
        {"299\t358\t0\t0\t255\tShort", false},
        {"461\t801\t0\t0\t255\tLong", false},
        {"461\t358\t-1\t0\t255\tNo red", false},
        {"461\tx\t0\t0\t255\tText", false},
        {"461\t358\t0\t0", false},
    };
    for (const Case& c : cases) {
        // The line under test stands between the header and a good line, so FITC at the end shows
        // that reading went on past the damage.
        const DyeFile file = ParseDyeFile(QByteArray("h\r\n") + c.line +
                                          "\r\n519\t495\t0\t255\t0\tFITC\r\n-1\t-1\t-1\t-1\t-1");
        EXPECT_EQ(file.dyes.size(), c.taken ? 2u : 1u) << c.line;
        EXPECT_EQ(file.droppedLines, c.taken ? 0 : 1) << c.line;
        EXPECT_EQ(file.dyes.back().name, QStringLiteral("FITC")) << c.line;
    }
    // Blanks before a name are trimmed, and a file without the closing line still gives its dyes.
    EXPECT_EQ(ParseDyeFile("h\r\n461\t358\t0\t0\t255\t   Blanks\r\n").dyes[0].name, QStringLiteral("Blanks"));
}

TEST(DyeList, WritesAHeaderANewDyeAndRenamesIntoPlace) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scope.dye"));
    DyeFile file;
    // No header is set, so saving has to supply one; the superscript three checks that names are
    // written as UTF-8.
    file.dyes.push_back({QString::fromUtf8("Cy\u00b3"), 550, 570, RGB(255, 128, 0)});
    ASSERT_TRUE(SaveDyeFile(path, file));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("Emission\t"));
    EXPECT_TRUE(bytes.contains(QString::fromUtf8("570\t550\t255\t128\t0\tCy\u00b3\r\n").toUtf8()));
    EXPECT_TRUE(bytes.endsWith("-1\t-1\t-1\t-1\t-1"));
    EXPECT_EQ(ParseDyeFile(bytes).dyes, file.dyes);
    // A folder that does not exist makes the save fail by its return value.
    EXPECT_FALSE(SaveDyeFile(dir.filePath(QStringLiteral("missing/folder/x.dye")), file));
}

TEST(DyeList, NamesSortWithoutRegardToCaseAndTheNearestColourWins) {
    const std::vector<DyeEntry> dyes = {{QStringLiteral("b"), 0, 0, RGB(0, 255, 0)},
                                        {QStringLiteral("A"), 0, 0, RGB(250, 0, 0)},
                                        {QStringLiteral("c"), 0, 0, RGB(255, 0, 0)}};
    // The result holds indexes into the unsorted list: A is at 1, b at 0, c at 2.
    EXPECT_EQ(DyesByName(dyes), (std::vector<int>{1, 0, 2}));
    // The exact red at index 2 has to win over the near one (250) that comes earlier.
    EXPECT_EQ(NearestDye(dyes, RGB(255, 0, 0)), 2);
    EXPECT_EQ(NearestDye(dyes, RGB(0, 200, 0)), 0);
    EXPECT_EQ(NearestDye({}, RGB(0, 0, 0)), -1);
}

TEST(HueTable, PrimaryAndMixedColoursSitAtTheirHues) {
    EXPECT_EQ(FindNearestHue(RGB(0, 255, 0)), 120);
    EXPECT_EQ(FindNearestHue(RGB(255, 255, 0)), 60);
    EXPECT_EQ(FindNearestHue(RGB(0, 0, 255)), 240);
    const HueTable table = BuildHueTable();
    EXPECT_EQ(table[0], RGB(255, 0, 0));
    EXPECT_EQ(GetRValue(table[30]), 255);
    // Hue 30 is halfway from red to yellow, so green is 127.5 and either neighbour will do.
    EXPECT_NEAR(GetGValue(table[30]), 127, 1);
    EXPECT_EQ(GetBValue(table[30]), 0);
    for (int x = 0; x < 720; ++x)
        ASSERT_EQ(HueOfColumn(x, 720), x / 2);
}

TEST(DyeList, TwoInstancesOnOneFolderKeepEachOthersDyes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scope.dye"));
    DyeFile start;
    start.header = QStringLiteral("Em\tEx\tR\tG\tB\tName");
    start.dyes = {{QStringLiteral("DAPI"), 358, 461, RGB(0, 0, 255)},
                  {QStringLiteral("FITC"), 495, 519, RGB(0, 255, 0)}};
    ASSERT_TRUE(SaveDyeFile(path, start));
    // Both editors opened on the same file.
    DyeFile first = start;
    DyeFile second = start;
    first.dyes.push_back({QStringLiteral("Cy5"), 649, 666, RGB(255, 0, 0)});
    ASSERT_TRUE(SaveDyeFileMerged(path, start, &first));
    second.dyes[1].colour = RGB(0, 200, 0);
    // Erased after the colour change above, since FITC moves to index 0 here.
    second.dyes.erase(second.dyes.begin()); // DAPI
    // The base has no Cy5, so its absence from the second list does not count as a deletion, while
    // the missing DAPI does.
    ASSERT_TRUE(SaveDyeFileMerged(path, start, &second));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const DyeFile read = ParseDyeFile(file.readAll());
    const std::vector<DyeEntry> expected = {{QStringLiteral("FITC"), 495, 519, RGB(0, 200, 0)},
                                            {QStringLiteral("Cy5"), 649, 666, RGB(255, 0, 0)}};
    EXPECT_EQ(read.dyes, expected);
    EXPECT_EQ(read.header, start.header);
    EXPECT_EQ(second.dyes, expected) << "the editor shows the merged list";
}
