#include "files/open_requests.h"
#include "mainframe/file_format_table.h"
#include "mainframe/startup_rules.h"
#include "platform/profile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr std::uint64_t MiB = 1ull << 20;

TEST(StartupRules, MemoryBudgetThresholds) {
    const std::pair<std::uint32_t, std::uint64_t> cases[] = {
        {0, 512 * MiB},     {2047, 512 * MiB},   {2048, 1024 * MiB},  {8191, 1024 * MiB},
        {8192, 2048 * MiB}, {16383, 2048 * MiB}, {16384, 4096 * MiB}, {0xFFFFFFFFu, 4096 * MiB},
    };
    for (const auto& [mib, budget] : cases)
        EXPECT_EQ(DisplayCopyBudgetFor(mib), budget) << mib;
}

TEST(StartupRules, InstalledMemoryIsReported) {
    EXPECT_GT(InstalledMemoryMiB(), 0u);
}

TEST(StartupRules, LayoutResetRules) {
    // Reset request: whole layout reset once, request cleared.
    LayoutCheckResult r = CheckWorkspaceLayout({13, 305419896, QStringLiteral("en"), QStringLiteral("en")});
    EXPECT_EQ(r.action, LayoutCheckAction::FullReset);
    EXPECT_TRUE(r.clearResetRequest);
    // Another language than the stored one.
    r = CheckWorkspaceLayout({13, 0, QStringLiteral("de"), QStringLiteral("en")});
    EXPECT_EQ(r.action, LayoutCheckAction::FullReset);
    EXPECT_FALSE(r.clearResetRequest);
    // Same version and language: docking kept, toolbars reset.
    r = CheckWorkspaceLayout({13, 0, QStringLiteral("en"), QStringLiteral("en")});
    EXPECT_EQ(r.action, LayoutCheckAction::KeepDockingResetToolbars);
    // Any other version, even with a reset request, resets without touching the request.
    r = CheckWorkspaceLayout({12, 305419896, QStringLiteral("en"), QStringLiteral("en")});
    EXPECT_EQ(r.action, LayoutCheckAction::FullReset);
    EXPECT_FALSE(r.clearResetRequest);
    // The language comparison is exact.
    r = CheckWorkspaceLayout({13, 0, QStringLiteral("EN"), QStringLiteral("en")});
    EXPECT_EQ(r.action, LayoutCheckAction::FullReset);
}

TEST(StartupRules, CommandLineFileTest) {
    auto knowsTif = [](const QString& ext) { return ext == u"tif" || ext == u"png"; };
    struct Case {
        const char* arg;
        bool astronomy;
        bool accepted;
    };
    const Case cases[] = {
        {"", false, false},
        {"/data/a.TIF", false, true},
        {"/data/a.png", true, true},
        {"/data/a.tft", false, true},
        {"/data/a.tft", true, false},
        {"/data/a.ser", true, true},
        {"/data/a.ser", false, false},
        {"/data/a.FITS", true, true},
        {"/data/a.fit", true, true},
        {"/data/m31.fits.fz", true, true}, // tile-compressed FITS
        {"/data/m31.FZ", true, true},
        {"/data/m31.fits.fz", false, false},
        {"/data/a.doc", false, false},
        {"/data/noextension", false, false},
        {"https://example.org/x.png?size=2", false, true},
        {"/data/link.lnk", false, false}, // a link's own name must pass the test
    };
    for (const Case& c : cases)
        EXPECT_EQ(AcceptCommandLineFile(QString::fromUtf8(c.arg), c.astronomy, knowsTif), c.accepted)
            << c.arg;
}

TEST(StartupRules, OnlyOneInstanceOutsideAstronomyMode) {
    EXPECT_TRUE(NeedsSingleInstance(false));
    EXPECT_FALSE(NeedsSingleInstance(true));
}

TEST(StartupRules, SdkDefaultAutoExposure) {
    DefaultAutoExposure ae = DefaultAutoExposureFrom(true, 0, 12345, 230);
    EXPECT_EQ(ae.timeMs, 12);
    EXPECT_EQ(ae.gain, 230);
    ae = DefaultAutoExposureFrom(true, -1, 12345, 230);
    EXPECT_EQ(ae.timeMs, 350);
    EXPECT_EQ(ae.gain, 500);
    ae = DefaultAutoExposureFrom(false, 0, 12345, 230);
    EXPECT_EQ(ae.timeMs, 350);
}

struct Fmt {
    QString extension, formatText, formatText2;
};

TEST(FileFormatTableTest, OrderSwitchesAndLookup) {
    QTemporaryDir dir;
    Profile profile(dir.filePath(QStringLiteral("p.conf")));
    profile.WriteInt(QStringLiteral("filefmt"), QStringLiteral("png"), 0);
    FileFormatTableType table;
    const std::vector<Fmt> lib = {{QStringLiteral("tif"), QStringLiteral("TIFF"), QStringLiteral("Tagged")},
                                  {QStringLiteral("png"), QStringLiteral("PNG"), QStringLiteral("Portable")}};
    BuildFileFormatTable(table, lib, false, profile);
    EXPECT_EQ(table[0].extension, u"tif");
    EXPECT_EQ(table[1].extension, u"png");
    EXPECT_EQ(table[2].extension, u"tft");
    EXPECT_TRUE(table[3].extension.isEmpty());
    EXPECT_EQ(IsExtensionEnabled(table, QStringLiteral("TIF")), 1);
    EXPECT_EQ(IsExtensionEnabled(table, QStringLiteral("png")), 0);
    EXPECT_EQ(IsExtensionEnabled(table, QStringLiteral("ser")), 0); // not listed in microscope mode

    BuildFileFormatTable(table, lib, true, profile);
    EXPECT_EQ(table[0].extension, u"ser");
    EXPECT_EQ(table[1].extension, u"fits");
    EXPECT_EQ(table[2].extension, u"fit");
    EXPECT_EQ(table[3].extension, u"tif");
    EXPECT_TRUE(table[5].extension.isEmpty()); // no tft in astronomy mode

    table[3].enabled = 0;
    SaveFileFormatTable(table, profile);
    EXPECT_EQ(profile.GetInt(QStringLiteral("filefmt"), QStringLiteral("tif"), 1), 0);
    EXPECT_EQ(profile.GetInt(QStringLiteral("filefmt"), QStringLiteral("ser"), 0), 1);
}

TEST(FileFormatTableTest, NeverOverflowsTheTable) {
    QTemporaryDir dir;
    Profile profile(dir.filePath(QStringLiteral("p.conf")));
    std::vector<Fmt> lib;
    for (int i = 0; i < 200; ++i)
        lib.push_back({QStringLiteral("x%1").arg(i), QStringLiteral("X"), QStringLiteral("X")});
    FileFormatTableType table;
    BuildFileFormatTable(table, lib, false, profile);
    EXPECT_EQ(table.back().extension, u"x127");
}

} // namespace
