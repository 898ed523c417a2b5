/*
 * Tests the start-up decisions as functions of their arguments: the memory allowed for display
 * copies, whether the saved workspace layout is kept, which command-line files are accepted,
 * whether one instance is enforced, and the first auto exposure values. Only the installed-memory
 * test depends on the machine it runs on. The tests share no state, so their order does not
 * matter.
 */
#include "files/open_requests.h"
#include "mainframe/startup_rules.h"
#include "platform/profile.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint64_t MiB = 1ull << 20;

TEST(StartupRules, MemoryBudgetThresholds) {
    // Each threshold is tested from both sides, for example 2047 and 2048. The input counts MiB
    // while the budget is in bytes, hence the MiB factor.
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

// Version 13 is the one whose layout can be kept. The version outranks the reset request: the same
// request under version 12 still resets, but stays pending.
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
    // The predicate matches lower-case names only, so a.TIF passes only if its extension is
    // lowered before the call.
    auto knowsTif = [](const QString& ext) { return ext == u"tif" || ext == u"png"; };
    struct Case {
        const char* arg;
        bool astronomy;
        bool accepted;
    };
    // The mode decides some types: .tft passes only outside astronomy mode, .ser and .fits.fz only
    // inside it.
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
    // 12345 divided by 1000 gives 12 whole milliseconds; the gain passes through unchanged.
    DefaultAutoExposure ae = DefaultAutoExposureFrom(true, 0, 12345, 230);
    EXPECT_EQ(ae.timeMs, 12);
    EXPECT_EQ(ae.gain, 230);
    // A negative result discards both readings, however plausible, for 350 ms and gain 500.
    ae = DefaultAutoExposureFrom(true, -1, 12345, 230);
    EXPECT_EQ(ae.timeMs, 350);
    EXPECT_EQ(ae.gain, 500);
    ae = DefaultAutoExposureFrom(false, 0, 12345, 230);
    EXPECT_EQ(ae.timeMs, 350);
}

} // namespace
