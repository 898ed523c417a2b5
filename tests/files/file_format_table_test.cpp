// The file-format table: its order in both modes, the profile's switches and its fixed size.

#include "files/file_format_table.h"
#include "platform/profile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The builder gets by with these three texts for each format, so the tests can pass a short list
// of their own.
struct Fmt {
    QString extension, formatText, formatText2;
};

TEST(FileFormatTableTest, OrderSwitchesAndLookup) {
    QTemporaryDir dir;
    Profile profile(dir.filePath(QStringLiteral("p.conf")));
    // Only png is switched off beforehand. Formats without a profile entry come up enabled, as tif
    // shows below.
    profile.WriteInt(QStringLiteral("filefmt"), QStringLiteral("png"), 0);
    FileFormatTableType table;
    const std::vector<Fmt> lib = {{QStringLiteral("tif"), QStringLiteral("TIFF"), QStringLiteral("Tagged")},
                                  {QStringLiteral("png"), QStringLiteral("PNG"), QStringLiteral("Portable")}};
    BuildFileFormatTable(table, lib, false, profile);
    EXPECT_EQ(table[0].extension, u"tif");
    EXPECT_EQ(table[1].extension, u"png");
    // In microscope mode tft follows the library's formats, and an empty extension marks the first
    // unused row.
    EXPECT_EQ(table[2].extension, u"tft");
    EXPECT_TRUE(table[3].extension.isEmpty());
    EXPECT_EQ(IsExtensionEnabled(table, QStringLiteral("TIF")), 1);
    EXPECT_EQ(IsExtensionEnabled(table, QStringLiteral("png")), 0);
    EXPECT_EQ(IsExtensionEnabled(table, QStringLiteral("ser")), 0); // not listed in microscope mode

    // Rebuilding into the same table puts three astronomy rows before the two library rows, so row
    // 5 is the first empty one.
    BuildFileFormatTable(table, lib, true, profile);
    EXPECT_EQ(table[0].extension, u"ser");
    EXPECT_EQ(table[1].extension, u"fits");
    EXPECT_EQ(table[2].extension, u"fit");
    EXPECT_EQ(table[3].extension, u"tif");
    EXPECT_TRUE(table[5].extension.isEmpty()); // no tft in astronomy mode

    table[3].enabled = 0;
    SaveFileFormatTable(table, profile);
    // Each default is the opposite of the expected value, so a switch that was never saved fails
    // the check.
    EXPECT_EQ(profile.GetInt(QStringLiteral("filefmt"), QStringLiteral("tif"), 1), 0);
    EXPECT_EQ(profile.GetInt(QStringLiteral("filefmt"), QStringLiteral("ser"), 0), 1);
}

TEST(FileFormatTableTest, NeverOverflowsTheTable) {
    QTemporaryDir dir;
    Profile profile(dir.filePath(QStringLiteral("p.conf")));
    std::vector<Fmt> lib;
    // Of the 200 formats x0 to x127 fill the table; the rest, and tft, find no room.
    for (int i = 0; i < 200; ++i)
        lib.push_back({QStringLiteral("x%1").arg(i), QStringLiteral("X"), QStringLiteral("X")});
    FileFormatTableType table;
    BuildFileFormatTable(table, lib, false, profile);
    EXPECT_EQ(table.back().extension, u"x127");
}

} // namespace
