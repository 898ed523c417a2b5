#pragma once
// The Misc preferences page's values, without a window: what the page shows is read from the profile
// and the running values; what it applies is checked first (a changed auto-exposure value and the
// recent-file count against their ranges) and then written, with the running values and the
// notifications of whom a change concerns. The page edits a copy, so Cancel changes nothing.

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

class Profile;
struct AppSettings;
struct CaptureNaming;

// One camera side bar group the page lists: its caption key, its id (the CameraSidebar key), and
// whether it is listed in each mode. Groups without an id always show (checked, disabled).
struct SideBarGroupChoice {
    const char* captionKey;
    int id; // -1: always shown
    bool microscope;
    bool astronomy;
};
const std::vector<SideBarGroupChoice>& SideBarGroupChoices();

// An OpenCL device: the name the user reads and the identifier stored.
struct OpenClDeviceChoice {
    QString name;
    QString id;
};

// What the page's values depend on besides the profile.
struct MiscContext {
    bool astronomy = false;
    bool splashFileExists = false;
    int defaultAeTimeMs = 350;                     // the camera's default auto-exposure time (0: 350)
    int defaultAeGain = 500;                       // and gain (0: 500)
    std::vector<OpenClDeviceChoice> openClDevices; // empty: no OpenCL choice
    bool openClInUse = false;
    std::vector<QString> languages; // names of the enabled languages, in list order
};

struct MiscPreferences {
    int splashWnd = 1;
    int screenSaver = 1;
    bool rgbGain = false;
    int aePolicy = 1;
    // The three auto-exposure numbers as the user typed them (a text that is no number reads 0).
    int aeMaxTimeMs = 350;
    int aeMaxGain = 500;
    int aeThreshold = 5;
    bool remindSaveNotTft = true;
    bool keepBmp = false;
    bool csvUtf8 = false;
    bool timestampTxt = false;
    bool centigrade = true;
    int autoMeasurePane = 1;
    int autoFoldersPane = 1;
    int dblclickFolders = 1;
    int startupCameraPane = 1;
    bool stitchAutoCrop = true;
    bool stitchNoAutoExposure = true;
    bool stitchResolution = true;
    bool stitchScrollAggressive = true;
    bool edfNoAutoExposure = true;
    bool edfResolution = true;
    int edfMethod = 0;
    int edfSize = 3;
    bool exportShowDialog = true;
    QString external;
    bool ctrlZoom = true;
    std::map<int, bool> sideBarGroups; // group id -> listed
    int crosshair = -1;                // -1..5
    int cursorType = 0;                // 0..3
    int uiStyle = 0;
    int language = 0;      // 0: automatic, n: the n-th enabled language
    int openClDevice = -1; // -1: OpenCL off, else the device's position
    int maxRecentFiles = 4;
    bool clearRecentFiles = false;
    bool saveCurrentDirectory = true;

    bool operator==(const MiscPreferences&) const = default;
};

// The values as the page first shows them.
MiscPreferences ReadMiscPreferences(const Profile& profile, const AppSettings& running,
                                    const MiscContext& context, int measureCursor, int recentFileCount);

// The largest auto-exposure gain the user may set: ten times the camera's default, and never more
// than the 16 bits the value is kept in.
int MaxAutoExposureGain(int defaultGain);

// A value outside its range: the message names the range.
struct MiscRangeError {
    enum class Field { AeMaxTime, AeMaxGain, AeThreshold, RecentFiles } field;
    unsigned minimum;
    unsigned maximum;
};
// Checks the auto-exposure values that changed and the recent-file count.
std::optional<MiscRangeError> CheckMiscPreferences(const MiscPreferences& before,
                                                   const MiscPreferences& after, const MiscContext& context);

// Whom a change concerns, beyond the profile and the running values.
class MiscPreferenceEffects {
public:
    virtual ~MiscPreferenceEffects() = default;
    // The camera side bar shows again the groups listed.
    virtual void RebuildSideBar() = 0;
    // Image windows repaint their rulers and views (the crosshair).
    virtual void RepaintRulers() = 0;
    virtual void TemperatureUnitChanged() = 0;
    virtual void SetMeasureCursor(int cursorType) = 0;
    virtual void SetRecentFileCount(int count) = 0;
    // A live extended-depth-of-field window re-reads its size.
    virtual void EdfSizeChanged() = 0;
    // The current USB camera's auto exposure (nothing without one).
    virtual void SetAutoExposureLimits(unsigned maxTimeUs, int maxGain) = 0;
    virtual void SetAutoExposureOption(int option, int value) = 0;
};

// The camera's option numbers the page sets.
inline constexpr int kAutoExposurePolicyOption = 16;
inline constexpr int kAutoExposureThresholdOption = 41;

// Writes the mode's keys and the running values and tells whom a change concerns; `after` must
// have passed CheckMiscPreferences.
void ApplyMiscPreferences(const MiscPreferences& before, const MiscPreferences& after,
                          const MiscContext& context, Profile& profile, AppSettings& running,
                          CaptureNaming& naming, MiscPreferenceEffects& effects);
