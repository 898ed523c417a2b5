#pragma once
// The profile values that start-up reads into process-wide values, with their defaults and the rules
// applied when they are read, and the few values written back at exit.

#include <QString>

#include <cstdint>

class Profile;

struct AutoExposureDefaults {
    int timeMs = 350;         // the camera SDK's default auto-exposure time
    std::uint16_t gain = 500; // the camera SDK's default auto-exposure gain, percent
};

struct AppSettings {
    // Settings
    QString languageName = QStringLiteral("auto");
    int splashWnd = 1;
    QString externalProgram;
    bool ctrlZoom = true;
    int endPoint = 0;
    int dblclickFolders = 1;
    int autoMeasurePane = 1;
    int autoFoldersPane = 1;
    int startupCameraPane = 1;
    bool centigrade = true;
    bool rgbGain = false;
    int autoExpoPolicy = 1;
    int aeMaxExpTime = 350;
    std::uint16_t aeMaxGain = 500;
    int aeThreshold = 5;
    int uiStyle = 0;
    QString openclDev;
    bool opencl = false;
    int maxRecentFiles = 4;
    int previewPages = 0;
    // QuickSave / Record / Sequence / Auto
    bool quickSaveShowRenameDlg = false;
    int seqMode = 0;
    int seqStart = 1;
    bool seqEnable = false;
    bool recordShowRenameDlg = false;
    bool quickRecord = false;
    // Astronomy-mode record and automatic-capture settings
    int recordFormat = 4;
    int recordExt = 0;
    QString recordTitle;
    int recordLimitFrame = 1000;
    int recordLimitTime = 60;
    bool recordUseLimitTime = false;
    bool recordUseLimitFrame = false;
    int recordSubdir = 6;
    bool autoastroAll = false;
    bool autoastroUseTimes = true;
    int autoastroTimes = 100;
    int autoastroInterval = 6;
    int autoastroSubdir = 6;
    QString target = QStringLiteral("NA");
    // Ruler, mouse, stitching
    std::uint32_t gridColor = 255;
    int gridStyle = 0;
    int measuringCursorLines = -1;
    std::uint32_t reticuleColor = 255;
    bool stitchScrollMode = true;
};

// The process-wide values; start-up fills them, the rest of the system reads them.
AppSettings& MutableAppSettings();
inline const AppSettings& Settings() {
    return MutableAppSettings();
}

// Default for Settings/EndPoint: perpendicular end lines for users in nation 45, plain elsewhere.
int DefaultEndPointForCountry(int geoNation);

// Start-up's first group of settings (language to auto-exposure, then the window and module values).
void ReadStartupSettings(const Profile& profile, bool astronomyMode, int configUiStyle,
                         const AutoExposureDefaults& sdk, int geoNation, AppSettings& out);
// Clamps the style to 0..10 and stores it; the visual change itself belongs to the main window.
int StoreUiStyle(Profile& profile, int style);

// The characters that cannot stand in a file name: < > : / \ | ? * and ".
bool IsInvalidFileNameChar(QChar c);
// The text without those characters (white space is kept: callers that want it trimmed trim).
QString StripInvalidFileNameChars(const QString& text);
