/*
 * Derives the side bar's variant and capability flags, either from the profile at start or from
 * what a camera reports at a hand-over. At start, ReadSideBarFlags normalizes the stored numbers
 * and lets StartVariant decide whether the stored variant may be used. At a hand-over,
 * FlagsAfterHandOver turns the facts into new flags through one helper per camera family, and
 * HandOverRebuilds compares the flags before and after. Nothing is remembered between calls, so
 * the caller keeps both sets of flags and does the storing.
 */
#include "camera/side_bar_variant.h"

#include "camera/camera_session.h"
#include "platform/camera_source_kind.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"

#include <array>
#include <bit>
#include <utility>

namespace {

// The shift is done on a 64-bit one because capability bits reach beyond 31, where shifting a
// plain int would be undefined; n must stay within 0 to 63.
constexpr std::uint64_t Bit(int n) {
    return std::uint64_t{1} << n;
}

// Capability bits of the native model record the side bar reads.
constexpr std::uint64_t kMonochrome = Bit(4);
// Either bit alone is enough, as the mask is tested for a non-zero result.
constexpr std::uint64_t kCooler = Bit(7) | Bit(16);
// Each set bit counts as one format in FormatTypeOfModel, so adding a bit here can move a model to
// a higher format type.
constexpr std::uint64_t kPixelFormats =
    Bit(12) | Bit(13) | Bit(14) | Bit(15) | Bit(27) | Bit(28) | Bit(30) | Bit(31) | Bit(32) | Bit(34);
constexpr std::uint64_t kBitDepthOnly = Bit(33);
constexpr std::uint64_t kTrigger = Bit(19) | Bit(20);
constexpr std::uint64_t kConversionGain = Bit(26);
constexpr std::uint64_t kAutofocus = Bit(37);
constexpr std::uint64_t kPreciseRate = Bit(38);

// Flags word of the network device record.
constexpr std::uint32_t kNetSwitchableWb = 0x10, kNetUvc = 0x20, kNetGainWb = 0x40, kNetAutofocus = 0x100,
                        kNetWbAreas = 0x800;

// The bit-depth-only bit is tested first and gives 1 however many format bits are set. Otherwise
// the format bits are counted: none or one gives 0, two (say bits 12 and 13) give 1, three or more
// give 2.
int FormatTypeOfModel(std::uint64_t flags) {
    if (flags & kBitDepthOnly)
        return 1;
    const int formats = std::popcount(flags & kPixelFormats);
    return formats >= 3 ? 2 : formats == 2 ? 1 : 0;
}

// The chip flags are tested in a fixed order, so the first match wins when several are set. White
// balance matters only when none is: capability 2 (manual only) gives Uvc, 0 gives UvcWithoutWb.
int VideoDeviceVariant(const HandOverFacts& camera) {
    if (camera.chipFlags & ChipFlag::Fbs)
        return SideBarVariant::Fbs;
    if (camera.chipFlags & ChipFlag::Nxp)
        return SideBarVariant::Nxp;
    if (camera.chipFlags & ChipFlag::Sam)
        return SideBarVariant::Sam;
    return (camera.whiteBalanceCapability & 3) ? SideBarVariant::Uvc : SideBarVariant::UvcWithoutWb;
}

// The order of the tests ranks the flags. For example 0x50 gives NetCheckGain and 0x40 alone
// NetOnePushGain, but 0x840 gives Net4k because the areas flag is tested before the gain flag. No
// known flag at all gives NetOnePush.
int NetworkVariant(std::uint32_t flags) {
    if (flags & kNetUvc)
        return SideBarVariant::NetUvc;
    if (flags & kNetSwitchableWb)
        return (flags & kNetGainWb) ? SideBarVariant::NetCheckGain : SideBarVariant::NetCheck;
    if (flags & kNetWbAreas)
        return SideBarVariant::Net4k;
    if (flags & kNetGainWb)
        return SideBarVariant::NetOnePushGain;
    return SideBarVariant::NetOnePush;
}

// Either trigger bit is enough. Without one the still resolutions are ignored, so a camera with
// stills but no trigger stays Native.
int NativeVariant(const HandOverFacts& camera) {
    if (!(camera.modelFlags & kTrigger))
        return SideBarVariant::Native;
    return camera.stillCount ? SideBarVariant::TriggerWithStills : SideBarVariant::Trigger;
}

// Compares two flags as truth values, so 1 and 2 count as the same setting.
bool Changed(int a, int b) {
    return (a != 0) != (b != 0);
}

} // namespace

// The comparison is case-sensitive and exact. Native has no entry in the table because it is the
// fallback.
int ConfiguredVariant(const QString& name) {
    static const std::array<std::pair<const char*, int>, 13> names{{
        {"uvc", SideBarVariant::Uvc},
        {"uvcwithoutwb", SideBarVariant::UvcWithoutWb},
        {"fbs", SideBarVariant::Fbs},
        {"sam", SideBarVariant::Sam},
        {"nxp", SideBarVariant::Nxp},
        {"orvipan", SideBarVariant::NetOnePush},
        {"orvipancheck", SideBarVariant::NetCheck},
        {"netuvc", SideBarVariant::NetUvc},
        {"orvipangain", SideBarVariant::NetOnePushGain},
        {"orvipancheckgain", SideBarVariant::NetCheckGain},
        {"trigger1", SideBarVariant::Trigger},
        {"trigger2", SideBarVariant::TriggerWithStills},
        {"4k", SideBarVariant::Net4k},
    }};
    for (const auto& [text, variant] : names)
        if (name == QLatin1String(text))
            return variant;
    return SideBarVariant::Native;
}

// Astronomy mode accepts only the three native-camera variants: a stored 5 (Fbs) then gives way to
// the configured one, while outside that mode it is kept. The configured value is returned without
// a range check.
int StartVariant(int configured, int stored, bool astronomyMode) {
    const bool allowed = astronomyMode
                             ? (stored == SideBarVariant::Native || stored == SideBarVariant::Trigger ||
                                stored == SideBarVariant::TriggerWithStills)
                             : (stored >= 0 && stored < SideBarVariant::Count);
    return allowed ? stored : configured;
}

SideBarFlags ReadSideBarFlags(const Profile& profile, int configuredVariant, bool astronomyMode) {
    SideBarFlags flags;
    flags.variant =
        StartVariant(configuredVariant, settings::Get(profile, settings::kSideBarVariant, configuredVariant),
                     astronomyMode);
    // The mask leaves 0 to 255, so only the upper bound needs a clamp: 7 becomes 2, and so does
    // -1, which masks to 255.
    const int formatType = settings::Get(profile, settings::kSideBarFormatType) & 0xFF;
    flags.formatType = formatType > 2 ? 2 : formatType;
    // Reduces any non-zero stored number to 1, the same form FlagsAfterHandOver produces.
    auto truth = [&profile](const settings::IntKey& key) { return settings::Get(profile, key) != 0 ? 1 : 0; };
    flags.colorMode = truth(settings::kSideBarColorMode);
    flags.isCool = truth(settings::kSideBarIsCool);
    flags.supportCG = truth(settings::kSideBarSupportCG);
    flags.supportBps = truth(settings::kSideBarSupportBps);
    flags.supportAF = truth(settings::kSideBarSupportAF);
    flags.precise = truth(settings::kSideBarPrecise);
    return flags;
}

void WriteSideBarFlags(Profile& profile, const SideBarFlags& flags) {
    settings::Put(profile, settings::kSideBarVariant, flags.variant);
    settings::Put(profile, settings::kSideBarFormatType, flags.formatType);
    settings::Put(profile, settings::kSideBarColorMode, flags.colorMode);
    settings::Put(profile, settings::kSideBarIsCool, flags.isCool);
    settings::Put(profile, settings::kSideBarSupportBps, flags.supportBps);
    settings::Put(profile, settings::kSideBarSupportAF, flags.supportAF);
    settings::Put(profile, settings::kSideBarSupportCG, flags.supportCG);
    settings::Put(profile, settings::kSideBarPrecise, flags.precise);
}

// Starts from a copy, so whatever a branch does not set carries over from the previous camera: a
// network camera keeps formatType and precise, and the video kinds keep formatType. With no
// source, or a kind outside the enumeration, the flags come back unchanged.
SideBarFlags FlagsAfterHandOver(const SideBarFlags& before, const HandOverFacts& camera) {
    SideBarFlags after = before;
    switch (CameraSourceKind(camera.sourceKind)) {
    case CameraSourceKind::UsbCamera: {
        const std::uint64_t f = camera.modelFlags;
        after.formatType = FormatTypeOfModel(f);
        after.colorMode = (f & kMonochrome) ? 0 : 1;
        after.isCool = (f & kCooler) ? 1 : 0;
        // Only the network branch can turn this on; clearing it here keeps a previous network
        // camera's setting from lingering.
        after.supportBps = 0;
        after.supportAF = (f & kAutofocus) ? 1 : 0;
        after.supportCG = (f & kConversionGain) ? 1 : 0;
        after.precise = (f & kPreciseRate) ? 1 : 0;
        after.variant = NativeVariant(camera);
        break;
    }
    case CameraSourceKind::NetworkCamera:
        after.colorMode = 1;
        after.supportCG = 0;
        after.isCool = 0;
        after.supportBps = camera.networkBandwidth ? 1 : 0;
        after.supportAF = (camera.networkFlags & kNetAutofocus) ? 1 : 0;
        after.variant = NetworkVariant(camera.networkFlags);
        break;
    case CameraSourceKind::VideoDevice:
    case CameraSourceKind::VideoFile:
    case CameraSourceKind::Broadcast:
    case CameraSourceKind::StreamUrl:
        after.colorMode = 1;
        after.precise = after.supportCG = after.supportAF = after.supportBps = after.isCool = 0;
        // The stream kinds share the reset above but keep the variant; only a real video device
        // chooses a new one.
        if (CameraSourceKind(camera.sourceKind) == CameraSourceKind::VideoDevice)
            after.variant = VideoDeviceVariant(camera);
        break;
    case CameraSourceKind::NoSource:
        break;
    }
    return after;
}

// For kinds outside 1 to 3 the answer is false even when flags differ. Variant and format type are
// compared by exact value, as each number means a different layout, and the rest as on or off.
bool HandOverRebuilds(const SideBarFlags& before, const SideBarFlags& after, int sourceKind) {
    if (sourceKind < 1 || sourceKind > 3)
        return false;
    return after.variant != before.variant || after.formatType != before.formatType ||
           Changed(after.colorMode, before.colorMode) || Changed(after.isCool, before.isCool) ||
           Changed(after.supportBps, before.supportBps) || Changed(after.supportAF, before.supportAF) ||
           Changed(after.supportCG, before.supportCG) || Changed(after.precise, before.precise);
}
