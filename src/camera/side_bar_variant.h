#pragma once
// The camera side bar's variant and capability flags: which camera family the side bar is set up
// for, chosen at start from the configuration and the profile, and again whenever a camera window
// hands its camera over.

#include <QString>

#include <cstdint>

class Profile;

// The side-bar variant (DeviceType in the profile).
namespace SideBarVariant {
constexpr int Native = 0, Uvc = 1, NetOnePush = 2, NetCheck = 3, NetUvc = 4, Fbs = 5, NetOnePushGain = 6,
              NetCheckGain = 7, Trigger = 8, UvcWithoutWb = 9, Nxp = 10, Net4k = 11, Sam = 12,
              TriggerWithStills = 13;
constexpr int Count = 14;
} // namespace SideBarVariant

// The variant and the capabilities the groups depend on.
struct SideBarFlags {
    int variant = SideBarVariant::Native;
    int formatType = 1; // 0 8-bit only, 1 one higher bit depth, 2 several pixel formats
    int colorMode = 1;  // 1 colour, 0 monochrome
    int isCool = 1;
    int supportBps = 0;
    int supportAF = 0;
    int supportCG = 0;
    int precise = 0;

    bool operator==(const SideBarFlags&) const = default;
};

// What the side bar learns of a handed-over camera.
struct HandOverFacts {
    int sourceKind = 0;             // CameraSourceKind
    int chipFlags = 0;              // ChipFlag bits
    std::uint64_t modelFlags = 0;   // native camera's capability bits
    std::size_t stillCount = 0;     // native camera's still resolutions
    std::uint32_t networkFlags = 0; // network device record's flags word
    bool networkBandwidth = false;  // network parameter 15 is available
    int whiteBalanceCapability = 0; // video device: bit 0 automatic, bit 1 manual
};

// The configured variant for the configuration's camerasidebar text; unknown texts give Native.
int ConfiguredVariant(const QString& name);
// The start variant: the stored one when it is allowed in the mode, else the configured one.
int StartVariant(int configured, int stored, bool astronomyMode);
// The flags stored in section CameraPane, the variant chosen as StartVariant does.
SideBarFlags ReadSideBarFlags(const Profile& profile, int configuredVariant, bool astronomyMode);
void WriteSideBarFlags(Profile& profile, const SideBarFlags& flags);

// The flags after a hand-over; kinds other than 1 to 3 keep the variant.
SideBarFlags FlagsAfterHandOver(const SideBarFlags& before, const HandOverFacts& camera);
// Whether the groups are rebuilt (and the flags stored) after a hand-over of this source kind.
bool HandOverRebuilds(const SideBarFlags& before, const SideBarFlags& after, int sourceKind);
