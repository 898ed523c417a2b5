/*
 * Checks how the side bar's variant and flags are chosen, kept and stored. At the start the
 * variant comes from a configured name and a stored number; later a camera's facts are folded into
 * the current flags by FlagsAfterHandOver, and HandOverRebuilds compares the flags before and
 * after to decide whether the groups must be built again. The last test writes flags to a profile
 * and reads them back.
 */
#include "camera/side_bar_variant.h"
#include "platform/profile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The one must be 64 bits wide before it is shifted, since flags up to bit 38 are used and
// shifting an int that far is undefined.
constexpr std::uint64_t Bit(int n) {
    return std::uint64_t{1} << n;
}

struct StartCase {
    const char* configured;
    bool astronomy;
    int stored;
    int expected;
};

// The stored number wins if it is valid in the current mode, else the configured name decides.
// Stored 5 is refused in astronomy mode, so "trigger2" gives 13; stored 99 is out of range and
// "UVC" is no known name, so the result is 0.
TEST(SideBarVariant, StartVariantFromConfigurationAndProfile) {
    const StartCase cases[] = {
        {"trigger2", true, 5, 13}, // astronomy mode takes only 0, 8 and 13
        {"", false, 14, 0},        // out of range: the configured variant
        {"uvc", false, 3, 3},      {"4k", true, 2, 11}, {"orvipancheckgain", false, -1, 7},
        {"UVC", false, 99, 0}, // names compare case-sensitively
        {"trigger1", true, 8, 8},
    };
    for (const StartCase& c : cases)
        EXPECT_EQ(StartVariant(ConfiguredVariant(QString::fromLatin1(c.configured)), c.stored, c.astronomy),
                  c.expected)
            << c.configured << " stored " << c.stored;
}

struct HandOverCase {
    const char* name;
    HandOverFacts camera;
    int variant;
    int formatType;
};

TEST(SideBarVariant, HandOverChoosesVariantAndFormat) {
    // Each helper fills in only the facts that belong to its source kind and leaves the rest at
    // their defaults.
    auto usb = [](std::uint64_t flags, std::size_t stills = 0) {
        HandOverFacts f;
        f.sourceKind = 1;
        f.modelFlags = flags;
        f.stillCount = stills;
        return f;
    };
    auto net = [](std::uint32_t flags) {
        HandOverFacts f;
        f.sourceKind = 2;
        f.networkFlags = flags;
        return f;
    };
    auto video = [](int chips, int wb) {
        HandOverFacts f;
        f.sourceKind = 3;
        f.chipFlags = chips;
        f.whiteBalanceCapability = wb;
        return f;
    };
    // Several rows set two flags to fix which one wins. 0x10 alone gives variant 3, but 4 together
    // with 0x20 and 7 together with 0x40. Likewise bit 14 raises the format type to 2, until bit
    // 33 brings it back to 1.
    const HandOverCase cases[] = {
        {"raw 10 and 12", usb(Bit(12) | Bit(13)), 0, 1},
        {"raw 10, 12 and 14", usb(Bit(12) | Bit(13) | Bit(14)), 0, 2},
        {"bit-depth only", usb(Bit(33) | Bit(12) | Bit(13) | Bit(14) | Bit(15)), 0, 1},
        {"8-bit only", usb(Bit(12)), 0, 0},
        {"trigger without stills", usb(Bit(19)), 8, 0},
        {"trigger with stills", usb(Bit(20), 2), 13, 0},
        {"net switchable gain wb", net(0x10 | 0x40), 7, 1},
        {"net uvc wins", net(0x20 | 0x10), 4, 1},
        {"net switchable wb", net(0x10), 3, 1},
        {"net areas", net(0x800 | 0x40), 11, 1},
        {"net gain wb", net(0x40), 6, 1},
        {"net one-push", net(0), 2, 1},
        {"fbs", video(1 | 2, 0), 5, 1},
        {"nxp", video(2 | 4, 0), 10, 1},
        {"sam", video(8, 0), 12, 1},
        {"uvc automatic wb", video(0, 1), 1, 1},
        {"uvc manual wb", video(0, 2), 1, 1},
        {"uvc without wb", video(0, 0), 9, 1},
    };
    for (const HandOverCase& c : cases) {
        // Starting from default flags each time keeps one row's result from leaking into the next.
        const SideBarFlags after = FlagsAfterHandOver(SideBarFlags{}, c.camera);
        EXPECT_EQ(after.variant, c.variant) << c.name;
        EXPECT_EQ(after.formatType, c.formatType) << c.name;
    }
}

TEST(SideBarVariant, CapabilitiesAndRebuilds) {
    HandOverFacts usb;
    usb.sourceKind = 1;
    usb.modelFlags = Bit(4) | Bit(16) | Bit(26) | Bit(37) | Bit(38);
    const SideBarFlags mono = FlagsAfterHandOver(SideBarFlags{}, usb);
    EXPECT_EQ(mono.colorMode, 0);
    EXPECT_EQ(mono.isCool, 1);
    EXPECT_EQ(mono.supportCG, 1);
    EXPECT_EQ(mono.supportAF, 1);
    EXPECT_EQ(mono.precise, 1);
    EXPECT_TRUE(HandOverRebuilds(SideBarFlags{}, mono, 1));
    // The same camera again: nothing changes, nothing is rebuilt.
    EXPECT_FALSE(HandOverRebuilds(mono, FlagsAfterHandOver(mono, usb), 1));

    // A video file after a cooled colour camera: the flags follow, the variant and groups stay.
    HandOverFacts file;
    // A file resets the camera's capabilities and returns colorMode to 1, yet asks for no rebuild,
    // so changed flags alone don't mean that the groups are built again.
    file.sourceKind = 4;
    const SideBarFlags afterFile = FlagsAfterHandOver(mono, file);
    EXPECT_EQ(afterFile.isCool, 0);
    EXPECT_EQ(afterFile.supportAF, 0);
    EXPECT_EQ(afterFile.colorMode, 1);
    EXPECT_EQ(afterFile.variant, mono.variant);
    EXPECT_FALSE(HandOverRebuilds(mono, afterFile, 4));

    // Closing the camera (kind 0) keeps everything.
    EXPECT_EQ(FlagsAfterHandOver(mono, HandOverFacts{}), mono);
}

TEST(SideBarVariant, ProfileFlagsAreNormalised) {
    // Declared before the profile so that it is destroyed after it, and the directory still exists
    // while the profile is in use.
    QTemporaryDir dir;
    Profile profile(dir.path() + QStringLiteral("/p.conf"));
    profile.WriteInt("CameraPane", "DeviceType", 5);
    profile.WriteInt("CameraPane", "FormatType", 7);
    profile.WriteInt("CameraPane", "ColorMode", 5);
    profile.WriteInt("CameraPane", "SupportAF", -3);
    // The stored variant 5 isn't allowed in astronomy mode, so the configured 13 is used. Format
    // type 7 is capped at 2, and the switches 5 and -3 both become 1. Keys that were never written
    // get defaults, which are 1 for isCool and 0 for precise.
    const SideBarFlags flags = ReadSideBarFlags(profile, 13, true);
    EXPECT_EQ(flags.variant, 13);
    EXPECT_EQ(flags.formatType, 2);
    EXPECT_EQ(flags.colorMode, 1);
    EXPECT_EQ(flags.supportAF, 1);
    EXPECT_EQ(flags.isCool, 1);
    EXPECT_EQ(flags.precise, 0);

    SideBarFlags written = flags;
    written.variant = 7;
    WriteSideBarFlags(profile, written);
    // Outside astronomy mode the stored 7 is valid and must beat the configured 0, which shows
    // that the variant was really written.
    EXPECT_EQ(ReadSideBarFlags(profile, 0, false), written);
}

} // namespace
