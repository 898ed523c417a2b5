#pragma once
// The side bar's groups: the dialogs it owns, which of them exist in each mode, and which groups each
// variant shows in which order.

#include "camera/side_bar_variant.h"

#include <functional>
#include <vector>

// A side-bar group; the number names its profile keys.
enum class SidebarGroup : int {
    Capture = 0,
    ExposureGain,
    BitDepth,
    WhiteBalance,
    ColorAdjust,
    PowerLine,
    FrameRate,
    ColorGray,
    Flip,
    Rotate,
    Sampling,
    Roi,
    DigitalBinning,
    Histogram,
    DarkField,
    BlackLevel,
    LiveStack,
    Cooling,
    Misc,
    Presets,
    Bandwidth,
    VideoFormat,
    ConversionGain,
    BlackBalance,
    PixelFormat,
    FlatField,
    Sharpen,
    Autofocus,
};
constexpr int kSidebarGroupCount = 28;

// The dialogs the side bar owns, in creation order.
enum class CameraDialog : int {
    Preview,
    Trigger,
    TriggerWithStills,
    ExposureNtv,
    Roi,
    WbNtvRgbGain,
    WbNtvTempTint,
    MiscAstro,
    MiscMicro,
    ConversionGain,
    LiveStack,
    BlackLevel,
    ExposureUvc,
    ExposureFbsNxpSam,
    WbUvc,
    WbFbsNxp,
    WbSam,
    NetOnePushWb,
    PowerLineUvc,
    PowerLineNtv,
    MiscFbs,
    MiscUvcNet,
    NetCheckWb,
    NetOnePushGainWb,
    Wb4k,
    NetCheckGainWb,
    HsbUvc,
    HsbFbs,
    ModeFbs,
    Format,
    AbbRgb,
    AbbMono,
    HsbNtv,
    Speed,
    Precise,
    Bandwidth,
    Mode,
    Flip,
    Rotate,
    Sample,
    BitDepth,
    PixelFormat,
    Histogram,
    DarkField,
    FlatField,
    Preset,
    Cooling,
    Binning,
    Sharpen,
    Autofocus,
};
constexpr int kCameraDialogCount = int(CameraDialog::Autofocus) + 1;

struct CameraDialogInfo {
    const char* className;
    int templateId;
    const char* translationName; // nullptr: the dialog translates itself
};
const CameraDialogInfo& DialogInfo(CameraDialog dialog);

struct SidebarGroupInfo {
    const char* captionKey;
    int iconId;
};
const SidebarGroupInfo& GroupInfo(SidebarGroup group);

// The application settings that decide which dialogs exist.
struct SideBarMode {
    bool astronomy = false;
    bool rgbGainWhiteBalance = false; // Settings/RGBGain; always on in astronomy mode
};
// Whether the side bar creates the dialog's window in this mode.
bool IsDialogCreated(CameraDialog dialog, const SideBarMode& mode);

struct SideBarGroupEntry {
    SidebarGroup group;
    CameraDialog dialog;
    bool operator==(const SideBarGroupEntry&) const = default;
};

// Group visibility of section CameraSidebar: the id's key, 1 when absent.
using GroupVisibility = std::function<bool(SidebarGroup)>;
bool IsSidebarGroupVisible(SidebarGroup group);

// The groups after the camera list for the flags' variant: the capture group, then the variant's
// groups that are visible and whose dialog exists.
std::vector<SideBarGroupEntry> SideBarGroups(const SideBarFlags& flags, const SideBarMode& mode,
                                             const GroupVisibility& visible);

// Whether the source is a stream of pictures (a video file, a received broadcast, a stream address):
// it has no camera controls, only frames.
bool IsPictureStream(int sourceKind);
// The groups for a stream of pictures: the capture group, then the visible groups that work on the
// frames themselves rather than on a camera (dark-field correction, live stacking).
std::vector<SideBarGroupEntry> PictureStreamGroups(const SideBarMode& mode, const GroupVisibility& visible);
