/*
 * Decides which groups the camera side bar shows, in which order, and which dialog fills each.
 * SideBarGroups puts the capture group first, then picks one AddGroups function by the camera's
 * variant; that function offers pairs of group and dialog to a GroupList, which drops the hidden
 * ones and those whose dialog does not exist in the current mode. PictureStreamGroups builds a
 * much shorter list the same way. Two tables give the fixed data of each dialog and group and are
 * looked up by enum value.
 */
#include "camera/side_bar_groups.h"

#include "platform/camera_source_kind.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"

#include <array>

namespace {

using G = SidebarGroup;
using D = CameraDialog;
namespace V = SideBarVariant;

// DialogInfo indexes this table with the CameraDialog value, so the rows must stay in the enum's
// order. A row inserted in one place only would shift the data of the dialogs after it.
constexpr std::array<CameraDialogInfo, kCameraDialogCount> kDialogs{{
    {"CCameraPreviewDlg", 449, "IDD_CAMERATRIGGER"},
    {"CCameraTriggerDlg", 1381, nullptr},
    {"CCameraTriggerDlg", 1689, nullptr},
    {"CCameraExposureNtvDlg", 125, "IDD_CAMERAEXPOSURE"},
    {"CCameraRoiDlg", 1371, "IDD_CAMERAROI"},
    {"CCameraWBNtvRgbgainDlg", 1357, "IDD_CAMERAWB"},
    {"CCameraWBNtvTemptintDlg", 124, nullptr},
    {"CCameraMiscAstroDlg", 1292, "IDD_CAMERAMISC"},
    {"CCameraMiscMicroDlg", 1578, "IDD_CAMERAMISC"},
    {"CCameraCGDlg", 115, "IDD_CAMERACG"},
    {"CCameraLiveStackDlg", 1550, "IDD_CAMERALIVESTACK"},
    {"CCameraBlackLevelDlg", 1553, "IDD_CAMERABLACKLEVEL"},
    {"CCameraExposureUvcDlg", 1283, "IDD_CAMERAEXPOSURE"},
    {"CCameraExposureFbsNxpSamDlg", 501, nullptr},
    {"CCameraWBUvcDlg", 1277, "IDD_CAMERAWB"},
    {"CCameraWBFbsNxpDlg", 1373, "IDD_CAMERAWB"},
    {"CCameraWBSamDlg", 1647, "IDD_CAMERAWB"},
    {"CCameraNetOnePushWBDlg", 1295, nullptr},
    {"CCameraLsUvcDlg", 1281, "IDD_CAMERALS"},
    {"CCameraLsNtvDlg", 443, "IDD_CAMERALS"},
    {"CCameraMiscFbsDlg", 503, "IDD_CAMERAMISC"},
    {"CCameraMiscUvcNetDlg", 1289, "IDD_CAMERAMISC"},
    {"CCameraNetCheckWBDlg", 1299, nullptr},
    {"CCameraNetOnePushGainWBDlg", 1375, nullptr},
    {"CCamera4kWBDlg", 1607, nullptr},
    {"CCameraNetCheckGainWBDlg", 1376, nullptr},
    {"CCameraHSBUvcDlg", 1286, "IDD_CAMERAHSB"},
    {"CCameraHSBFbsDlg", 502, "IDD_CAMERAHSB"},
    {"CCameraModeFbsDlg", 499, "IDD_CAMERAMODE"},
    {"CCameraFormatDlg", 1549, "IDD_CAMERAFORMAT"},
    {"CCameraAbbRgbDlg", 549, "IDD_CAMERAABB"},
    {"CCameraAbbMonoDlg", 550, "IDD_CAMERAABB"},
    {"CCameraHSBNtvDlg", 441, "IDD_CAMERAHSB"},
    {"CCameraSpeedDlg", 126, "IDD_CAMERASPEED"},
    {"CCameraPreciseDlg", 1645, "IDD_CAMERASPEED"},
    {"CCameraBpsDlg", 1269, "IDD_CAMERASPEED"},
    {"CCameraModeDlg", 445, "IDD_CAMERAMODE"},
    {"CCameraFlipDlg", 444, "IDD_CAMERAFLIP"},
    {"CCameraRotateDlg", 1560, "IDD_CAMERAROTATE"},
    {"CCameraSampleDlg", 446, "IDD_CAMERASAMPLE"},
    {"CCameraBitDepthDlg", 1370, "IDD_CAMERABITDEPTH"},
    {"CCameraPixelFormatDlg", 1563, "IDD_CAMERAPIXELFORMAT"},
    {"CCameraHistogramDlg", 127, "IDD_CAMERAHISTOGRAM"},
    {"CCameraDfcDlg", 1348, "IDD_CAMERADFC"},
    {"CCameraFfcDlg", 1565, "IDD_CAMERAFFC"},
    {"CCameraPresetDlg", 1250, "IDD_CAMERAPRESET"},
    {"CCameraCoolDlg", 1380, "IDD_CAMERACOOL"},
    {"CCameraBinningDlg", 104, "IDD_CAMERABINNING"},
    {"CCameraUsmDlg", 1579, "IDD_CAMERAUSM"},
    {"CCameraAfDlg", 1580, "IDD_CAMERAAF"},
}};

// Indexed by the SidebarGroup value, so the order must follow that enum. The numbers are not
// unique keys: ids_bitdepth and ids_pxf both have 494, and AddBitDepthOrPixelFormat adds at most
// one of those two groups.
constexpr std::array<SidebarGroupInfo, kSidebarGroupCount> kGroups{{
    {"ids_capres", 453},      {"ids_expandgain", 439}, {"ids_bitdepth", 494},  {"ids_whitebalance", 438},
    {"ids_coloradjust", 435}, {"ids_power", 450},      {"ids_framerate", 451}, {"ids_colorgray", 403},
    {"ids_flip", 211},        {"ids_rotate", 102},     {"ids_sampling", 432},  {"ids_roi", 108},
    {"ids_digbin", 103},      {"ids_histogram", 436},  {"ids_dfc", 497},       {"ids_bl", 113},
    {"ids_livestack", 354},   {"ids_cool", 199},       {"ids_misc", 478},      {"ids_preset", 472},
    {"ids_bpsmb", 245},       {"ids_propfmt", 498},    {"ids_cvtgain", 114},   {"ids_blackbalance", 120},
    {"ids_pxf", 494},         {"ids_ffc", 121},        {"ids_sharpen", 281},   {"ids_af", 551},
}};

// Adds groups in order, skipping hidden groups and dialogs without a window.
class GroupList {
public:
    // Holds references to both arguments, which must live as long as the list.
    GroupList(const SideBarMode& mode, const GroupVisibility& visible) : mode_(mode), visible_(visible) {}
    // A refused pair is dropped silently, so callers may offer a group without testing the mode
    // first. The order of the calls is the order on the side bar.
    void Add(G group, D dialog) {
        if (visible_(group) && IsDialogCreated(dialog, mode_))
            entries_.push_back({group, dialog});
    }
    // Moves the entries out, so it is meant to be called once, after the last Add.
    std::vector<SideBarGroupEntry> Take() { return std::move(entries_); }

private:
    const SideBarMode& mode_;
    const GroupVisibility& visible_;
    std::vector<SideBarGroupEntry> entries_;
};

// Any formatType other than 1 or 2 adds neither group.
void AddBitDepthOrPixelFormat(GroupList& list, const SideBarFlags& flags) {
    if (flags.formatType == 1)
        list.Add(G::BitDepth, D::BitDepth);
    else if (flags.formatType == 2)
        list.Add(G::PixelFormat, D::PixelFormat);
}

// Native cameras; trigger cameras leave out exposure, which their capture group holds.
void AddGroupsNative(GroupList& list, const SideBarFlags& flags, const SideBarMode& mode, bool withExposure) {
    const bool colour = flags.colorMode != 0;
    if (withExposure)
        list.Add(G::ExposureGain, D::ExposureNtv);
    if (flags.supportAF)
        list.Add(G::Autofocus, D::Autofocus);
    // The mode decides the place of this group: before white balance in astronomy mode, after
    // colour adjustment otherwise. The two conditions exclude each other, so it is never added
    // twice.
    if (mode.astronomy)
        AddBitDepthOrPixelFormat(list, flags);
    // Exactly one of the two dialogs exists in a given mode, so asking for the first is enough to
    // choose one that Add will accept.
    if (colour)
        list.Add(G::WhiteBalance,
                 IsDialogCreated(D::WbNtvRgbGain, mode) ? D::WbNtvRgbGain : D::WbNtvTempTint);
    // In astronomy mode Add refuses D::AbbMono, the last dialog of the range that IsDialogCreated
    // keeps for the other mode.
    list.Add(G::BlackBalance, colour ? D::AbbRgb : D::AbbMono);
    list.Add(G::ColorAdjust, D::HsbNtv);
    if (!mode.astronomy)
        AddBitDepthOrPixelFormat(list, flags);
    list.Add(G::PowerLine, D::PowerLineNtv);
    list.Add(G::FrameRate, flags.precise ? D::Precise : D::Speed);
    if (colour)
        list.Add(G::ColorGray, D::Mode);
    list.Add(G::Flip, D::Flip);
    list.Add(G::Rotate, D::Rotate);
    list.Add(G::Sampling, D::Sample);
    list.Add(G::Roi, D::Roi);
    list.Add(G::DigitalBinning, D::Binning);
    list.Add(G::Histogram, D::Histogram);
    list.Add(G::DarkField, D::DarkField);
    list.Add(G::FlatField, D::FlatField);
    // These two dialogs are created only in astronomy mode, so this condition agrees with what Add
    // would decide.
    if (mode.astronomy) {
        list.Add(G::BlackLevel, D::BlackLevel);
        list.Add(G::LiveStack, D::LiveStack);
    }
    if (flags.supportCG)
        list.Add(G::ConversionGain, D::ConversionGain);
    if (flags.isCool)
        list.Add(G::Cooling, D::Cooling);
    list.Add(G::Sharpen, D::Sharpen);
    // MiscAstro and MiscMicro never exist together; naming the wrong one for the mode would make
    // the group vanish.
    list.Add(G::Misc, mode.astronomy ? D::MiscAstro : D::MiscMicro);
    list.Add(G::Presets, D::Preset);
}

// Video devices and network UVC cameras; the video-format group only for local devices.
void AddGroupsUvc(GroupList& list, int variant) {
    list.Add(G::ExposureGain, D::ExposureUvc);
    if (variant != V::UvcWithoutWb)
        list.Add(G::WhiteBalance, D::WbUvc);
    list.Add(G::ColorAdjust, D::HsbUvc);
    list.Add(G::PowerLine, D::PowerLineUvc);
    list.Add(G::ColorGray, D::Mode);
    list.Add(G::Flip, D::Flip);
    list.Add(G::DarkField, D::DarkField);
    list.Add(G::Misc, D::MiscUvcNet);
    if (variant != V::NetUvc)
        list.Add(G::VideoFormat, D::Format);
}

// Takes neither flags nor mode: the offered list is fixed, and only GroupList's own checks can
// shorten it.
void AddGroupsFbs(GroupList& list) {
    list.Add(G::ExposureGain, D::ExposureFbsNxpSam);
    list.Add(G::WhiteBalance, D::WbFbsNxp);
    list.Add(G::ColorAdjust, D::HsbFbs);
    list.Add(G::PowerLine, D::PowerLineUvc);
    list.Add(G::ColorGray, D::ModeFbs);
    list.Add(G::Flip, D::Flip);
    list.Add(G::DarkField, D::DarkField);
    list.Add(G::Misc, D::MiscFbs);
}

// The two variants differ in their white balance dialog and in the ROI group, which only V::Sam
// gets.
void AddGroupsNxpSam(GroupList& list, int variant) {
    list.Add(G::ExposureGain, D::ExposureFbsNxpSam);
    list.Add(G::WhiteBalance, variant == V::Sam ? D::WbSam : D::WbFbsNxp);
    list.Add(G::ColorAdjust, D::HsbUvc);
    list.Add(G::PowerLine, D::PowerLineUvc);
    list.Add(G::ColorGray, D::Mode);
    list.Add(G::Flip, D::Flip);
    if (variant == V::Sam)
        list.Add(G::Roi, D::Roi);
    list.Add(G::Histogram, D::Histogram);
    list.Add(G::DarkField, D::DarkField);
    list.Add(G::FlatField, D::FlatField);
    list.Add(G::Misc, D::MiscUvcNet);
}

// The default matters because SideBarGroups sends each variant it does not list to the network
// groups; such a variant gets the one-push dialog.
D NetworkWhiteBalance(int variant) {
    switch (variant) {
    case V::NetOnePushGain:
        return D::NetOnePushGainWb;
    case V::Net4k:
        return D::Wb4k;
    case V::NetCheck:
        return D::NetCheckWb;
    case V::NetCheckGain:
        return D::NetCheckGainWb;
    default:
        return D::NetOnePushWb;
    }
}

// Network cameras; those with a switchable automatic white balance take the native misc dialogs.
void AddGroupsNet(GroupList& list, const SideBarFlags& flags, const SideBarMode& mode) {
    const bool check = flags.variant == V::NetCheck || flags.variant == V::NetCheckGain;
    list.Add(G::ExposureGain, D::ExposureNtv);
    if (flags.supportAF)
        list.Add(G::Autofocus, D::Autofocus);
    list.Add(G::WhiteBalance, NetworkWhiteBalance(flags.variant));
    list.Add(G::ColorAdjust, D::HsbNtv);
    list.Add(G::PowerLine, D::PowerLineUvc);
    if (flags.supportBps)
        list.Add(G::Bandwidth, D::Bandwidth);
    list.Add(G::ColorGray, D::Mode);
    list.Add(G::Flip, D::Flip);
    list.Add(G::DarkField, D::DarkField);
    // For the two check variants the choice follows the mode, as in AddGroupsNative, so that the
    // named dialog exists.
    list.Add(G::Misc, !check ? D::MiscUvcNet : mode.astronomy ? D::MiscAstro : D::MiscMicro);
}

} // namespace

// The index is not checked, so the argument must be a real dialog value below kCameraDialogCount.
const CameraDialogInfo& DialogInfo(CameraDialog dialog) {
    return kDialogs[std::size_t(dialog)];
}

// As with DialogInfo, the value must lie inside the table.
const SidebarGroupInfo& GroupInfo(SidebarGroup group) {
    return kGroups[std::size_t(group)];
}

// Answers from the mode alone, without looking for a window. GroupList::Add relies on it for each
// group it is offered, and AddGroupsNative for choosing the white balance dialog.
bool IsDialogCreated(CameraDialog dialog, const SideBarMode& mode) {
    // Astronomy mode implies the RGB gain dialog whatever rgbGainWhiteBalance says; the two cases
    // below return opposite answers from this one value.
    const bool rgbGain = mode.astronomy || mode.rgbGainWhiteBalance;
    switch (dialog) {
    case D::WbNtvRgbGain:
        return rgbGain;
    case D::WbNtvTempTint:
        return !rgbGain;
    case D::MiscAstro:
    case D::LiveStack:
    case D::BlackLevel:
        return mode.astronomy;
    default:
        break;
    }
    // This is a range over enum values, so a dialog placed between MiscMicro and AbbMono
    // disappears in astronomy mode unless it is excepted, as ConversionGain is here, or answered
    // by the switch above.
    const bool microscopeRow =
        int(dialog) >= int(D::MiscMicro) && int(dialog) <= int(D::AbbMono) && dialog != D::ConversionGain;
    return microscopeRow ? !mode.astronomy : true;
}

// The setting is kept per group under the group's number, so renumbering SidebarGroup would attach
// stored choices to other groups.
bool IsSidebarGroupVisible(SidebarGroup group) {
    return settings::Get(AppProfile(), settings::Of(settings::kSideBarGroupListed, int(group))) != 0;
}

std::vector<SideBarGroupEntry> SideBarGroups(const SideBarFlags& flags, const SideBarMode& mode,
                                             const GroupVisibility& visible) {
    std::vector<SideBarGroupEntry> groups;
    const int v = flags.variant;
    // The capture group goes in directly, past GroupList, so neither a hidden setting nor the mode
    // can remove it. The two trigger variants each have their own dialog, and other variants show
    // the preview.
    groups.push_back({G::Capture, v == V::Trigger             ? D::Trigger
                                  : v == V::TriggerWithStills ? D::TriggerWithStills
                                                              : D::Preview});
    GroupList list(mode, visible);
    switch (v) {
    case V::Native:
        AddGroupsNative(list, flags, mode, true);
        break;
    case V::Trigger:
    case V::TriggerWithStills:
        // False leaves out the separate exposure group; the rest of the native list is the same.
        AddGroupsNative(list, flags, mode, false);
        break;
    case V::Uvc:
    case V::UvcWithoutWb:
    case V::NetUvc:
        AddGroupsUvc(list, v);
        break;
    case V::Fbs:
        AddGroupsFbs(list);
        break;
    case V::Nxp:
    case V::Sam:
        AddGroupsNxpSam(list, v);
        break;
    // Variants without a case above are handled as network cameras, so a new variant of another
    // kind needs its own case.
    default:
        AddGroupsNet(list, flags, mode);
        break;
    }
    for (const SideBarGroupEntry& entry : list.Take())
        groups.push_back(entry);
    return groups;
}

// Tells whether a source is one of the three kinds listed here; any other number, including one
// that names no kind, gives false.
bool IsPictureStream(int sourceKind) {
    switch (CameraSourceKind(sourceKind)) {
    case CameraSourceKind::VideoFile:
    case CameraSourceKind::Broadcast:
    case CameraSourceKind::StreamUrl:
        return true;
    default:
        return false;
    }
}

std::vector<SideBarGroupEntry> PictureStreamGroups(const SideBarMode& mode, const GroupVisibility& visible) {
    // The capture group is placed first without a visibility check, as in SideBarGroups, so the
    // result is never empty.
    std::vector<SideBarGroupEntry> groups{{G::Capture, D::Preview}};
    GroupList list(mode, visible);
    // Both go through the capture library's frame pipeline, which every source feeds.
    list.Add(G::DarkField, D::DarkField);
    // With both groups visible, astronomy mode gives Capture, DarkField, LiveStack; the other mode
    // ends after DarkField.
    if (mode.astronomy)
        list.Add(G::LiveStack, D::LiveStack);
    for (const SideBarGroupEntry& entry : list.Take())
        groups.push_back(entry);
    return groups;
}
