#include "platform/app_settings.h"

#include "platform/profile.h"

#include <algorithm>

namespace {

const QString kSettings = QStringLiteral("Settings");

// "above n -> m (unsigned)": negative values, read as large unsigned numbers, also become m.
int clampUnsignedAbove(int value, unsigned limit, int replacement) {
    return std::uint32_t(value) > limit ? replacement : value;
}

int clampRange(int value, int lo, int hi) {
    return std::clamp(value, lo, hi);
}

void readAutoExposure(const Profile& p, const AutoExposureDefaults& sdk, AppSettings& s) {
    s.autoExpoPolicy = clampUnsignedAbove(p.GetInt(kSettings, "AutoExpoPolicy", 1), 3, 1);
    const int sdkTime = sdk.timeMs != 0 ? sdk.timeMs : 350;
    const int time = p.GetInt(kSettings, "AeMaxExpTime", sdk.timeMs);
    s.aeMaxExpTime = (time < 10 || time > 5000) ? sdkTime : time;
    const int sdkGain = sdk.gain != 0 ? sdk.gain : 500;
    const int gain = std::uint16_t(p.GetInt(kSettings, "AeMaxGain", sdk.gain));
    s.aeMaxGain = std::uint16_t((gain < 100 || gain > 10 * sdkGain) ? sdkGain : gain);
    const int threshold = p.GetInt(kSettings, "AeThreshold", 5);
    s.aeThreshold = (threshold < 2 || threshold > 15) ? 5 : threshold;
}

void readAstronomyRecord(const Profile& p, AppSettings& s) {
    const QString rec = QStringLiteral("Record");
    s.recordFormat = clampRange(p.GetInt(rec, "Format", 4), 0, 4);
    s.recordExt = clampRange(p.GetInt(rec, "Ext", 0), 0, 2);
    s.recordTitle = StripInvalidFileNameChars(p.GetString(rec, "Title").trimmed());
    s.recordLimitFrame = clampRange(p.GetInt(rec, "LimitFrame", 1000), 1, 1000000);
    s.recordLimitTime = clampRange(p.GetInt(rec, "LimitTime", 60), 1, 36000);
    s.recordUseLimitTime = p.GetBool(rec, "bLimitTime", false);
    s.recordUseLimitFrame = p.GetBool(rec, "bLimitFrame", false);
    s.recordSubdir = clampUnsignedAbove(p.GetInt(rec, "Subdir", 6), 7, 7);

    const QString aa = QStringLiteral("Autoastro");
    s.autoastroAll = p.GetBool(aa, "AutoastroAll", false);
    s.autoastroUseTimes = p.GetBool(aa, "bAutoastroTimes", true);
    const int times = p.GetInt(aa, "AutoastroTimes", 100);
    s.autoastroTimes = times == 0 ? 1 : clampUnsignedAbove(times, 99999, 99999);
    const int interval = p.GetInt(aa, "AutoastroInteval", 6);
    s.autoastroInterval = interval == 0 ? 1 : clampUnsignedAbove(interval, 3600, 3600);
    s.autoastroSubdir = clampUnsignedAbove(p.GetInt(aa, "Subdir", 6), 7, 7);
}

} // namespace

AppSettings& MutableAppSettings() {
    static AppSettings settings;
    return settings;
}

int DefaultEndPointForCountry(int geoNation) {
    return geoNation == 45 ? 1 : 0;
}

void ReadStartupSettings(const Profile& p, bool astronomy, int configUiStyle, const AutoExposureDefaults& sdk,
                         int geoNation, AppSettings& s) {
    s.languageName = p.GetString(kSettings, "LanguageName", QStringLiteral("auto"));
    s.splashWnd = p.GetInt(kSettings, "SplashWnd", 1);
    s.externalProgram = p.GetString(kSettings, "External");
    s.ctrlZoom = p.GetBool(kSettings, "CtrlZoom", true);
    s.quickSaveShowRenameDlg = p.GetBool("QuickSave", "ShowRenameDlg", false);
    s.endPoint =
        clampUnsignedAbove(p.GetInt(kSettings, "EndPoint", DefaultEndPointForCountry(geoNation)), 1, 1);
    s.dblclickFolders = p.GetInt(kSettings, "DblclickFolders", 1);
    s.autoMeasurePane = p.GetInt(kSettings, "AutoMeasurePane", 1);
    s.autoFoldersPane = p.GetInt(kSettings, "AutoFoldersPane", 1);
    s.startupCameraPane = p.GetInt(kSettings, "StartupCameraPane", 1);
    s.centigrade = p.GetBool(kSettings, "Centigrade", true);
    s.rgbGain = astronomy ? true : p.GetBool(kSettings, "RGBGain", false);
    readAutoExposure(p, sdk, s);

    s.uiStyle = clampRange(p.GetInt(kSettings, "UIStyle", astronomy ? 4 : configUiStyle), 0, 10);
    s.openclDev = p.GetString(kSettings, "OpenclDev");
    s.opencl = p.GetBool(kSettings, "Opencl", false);

    const int seq = p.GetInt("Auto", "seqmode", 0) & 0xFF;
    s.seqMode = seq > 2 ? 2 : seq;
    s.seqStart = p.GetInt("Sequence", "SeqStart", 1);
    s.seqEnable = p.GetBool("Sequence", "SeqEnable", false);
    s.recordShowRenameDlg = p.GetBool("Record", "ShowRenameDlg", false);
    if (astronomy)
        readAstronomyRecord(p, s);
    else
        s.quickRecord = p.GetBool("Record", "QuickRecord", false);
    s.maxRecentFiles = clampRange(p.GetInt(kSettings, "MaxRecentFiles", 4), 0, 16);
    s.previewPages = p.GetInt(kSettings, "PreviewPages", 0);
    if (astronomy) {
        s.target = p.GetString(kSettings, "Target", QStringLiteral("NA"));
        if (s.target.isEmpty())
            s.target = QStringLiteral("NA");
    }
    s.gridColor = std::uint32_t(p.GetInt("Ruler", "clrGrid", 255));
    s.gridStyle = clampRange(p.GetInt("Ruler", "GridStyle", 0), 0, 3);
    s.measuringCursorLines = clampRange(p.GetInt("imgMouse", "hv", -1), -1, 5);
    if (astronomy)
        s.reticuleColor = std::uint32_t(p.GetInt("Ruler", "clrReticule", 255));
    s.stitchScrollMode = p.GetBool("Stitch", "ScrollMode", true);
}

int StoreUiStyle(Profile& profile, int style) {
    style = std::clamp(style, 0, 10);
    MutableAppSettings().uiStyle = style;
    profile.WriteInt(kSettings, "UIStyle", style);
    return style;
}

bool IsInvalidFileNameChar(QChar c) {
    return QStringView(u"<>:/\\|?*\"").contains(c);
}

QString StripInvalidFileNameChars(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!IsInvalidFileNameChar(c))
            out += c;
    return out;
}
