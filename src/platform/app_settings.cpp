/*
 * Fills the process-wide settings from the profile at start-up, repairing some values on the way.
 * `ReadStartupSettings` does the common part and hands auto-exposure and the astronomy recording
 * values to two helpers. Astronomy mode decides which fields are read at all; a field that is
 * skipped keeps what the struct already held. `StoreUiStyle` goes the other way and updates memory
 * and profile together.
 */
#include "platform/app_settings.h"

#include "platform/profile.h"
#include "platform/settings_keys.h"

#include <algorithm>

namespace {

using namespace settings;

void readAutoExposure(const Profile& p, const AutoExposureDefaults& sdk, AppSettings& s) {
    s.autoExpoPolicy = Get(p, kAutoExposurePolicy);
    // A zero from the SDK means it gave no default, so the key's own default takes its place; the
    // gain below follows the same rule.
    const int sdkTime = sdk.timeMs != 0 ? sdk.timeMs : kAutoExposureMaxTime.def;
    s.aeMaxExpTime = Get(p, kAutoExposureMaxTime, sdkTime);
    const int sdkGain = sdk.gain != 0 ? sdk.gain : kAutoExposureMaxGain.def;
    const int gain = std::uint16_t(Get(p, kAutoExposureMaxGain, sdk.gain));
    // Accepts 100 up to ten times the default gain. With a default of 500, 100 and 5000 are kept,
    // while 99 and 5001 both fall back to 500 rather than to the nearest limit.
    s.aeMaxGain = std::uint16_t((gain < 100 || gain > 10 * sdkGain) ? sdkGain : gain);
    s.aeThreshold = Get(p, kAutoExposureThreshold);
}

void readAstronomyRecord(const Profile& p, AppSettings& s) {
    s.recordFormat = Get(p, kRecordNameStyle);
    s.recordExt = Get(p, kRecordExtension);
    s.recordTitle = StripInvalidFileNameChars(Get(p, kRecordTitle).trimmed());
    s.recordLimitFrame = Get(p, kRecordLimitFrames);
    s.recordLimitTime = Get(p, kRecordLimitSeconds);
    s.recordUseLimitTime = Get(p, kRecordUseLimitSeconds);
    s.recordUseLimitFrame = Get(p, kRecordUseLimitFrames);
    s.recordSubdir = Get(p, kRecordSubfolder);

    s.autoastroAll = Get(p, kAutoastroAll);
    s.autoastroUseTimes = Get(p, kAutoastroUseTimes);
    // Count and interval are at least 1, so a stored 0 or negative number becomes 1.
    s.autoastroTimes = std::max(Get(p, kAutoastroTimes), 1);
    s.autoastroInterval = std::max(Get(p, kAutoastroInterval), 1);
    s.autoastroSubdir = Get(p, kAutoastroSubfolder);
}

} // namespace

AppSettings& MutableAppSettings() {
    // Built on the first call, and the same object afterwards; `Settings()` is a read-only view of
    // it.
    static AppSettings settings;
    return settings;
}

int DefaultEndPointForCountry(int geoNation) {
    return geoNation == 45 ? 1 : 0;
}

void ReadStartupSettings(const Profile& p, bool astronomy, int configUiStyle, const AutoExposureDefaults& sdk,
                         int geoNation, AppSettings& s) {
    using namespace settings;
    s.languageName = Get(p, kLanguageName);
    s.splashWnd = Get(p, kSplashWindow);
    s.externalProgram = Get(p, kExternalProgram);
    s.ctrlZoom = Get(p, kCtrlZoom);
    s.quickSaveShowRenameDlg = Get(p, kQuickSaveShowRename);
    // The nation only picks the default passed along with the key.
    s.endPoint = Get(p, kEndPoint, DefaultEndPointForCountry(geoNation));
    s.dblclickFolders = Get(p, kDoubleClickFolders);
    s.autoMeasurePane = Get(p, kAutoMeasurePane);
    s.autoFoldersPane = Get(p, kAutoFoldersPane);
    s.startupCameraPane = Get(p, kStartupCameraPane);
    s.centigrade = Get(p, kCentigrade);
    // Astronomy mode forces this on without looking at the profile.
    s.rgbGain = astronomy ? true : Get(p, kRgbGain);
    readAutoExposure(p, sdk, s);

    // Only the default depends on the mode: 4 for astronomy, else the configuration's style.
    s.uiStyle = Get(p, kUiStyle, astronomy ? 4 : configUiStyle);
    s.openclDev = Get(p, kOpenClDevice);
    s.opencl = Get(p, kOpenCl);

    // Only the low byte counts, then anything above 2 becomes 2: 7 gives 2, 256 gives 0, and -1
    // gives 255 and so 2. The mask also rules out negative modes.
    const int seq = Get(p, kSequenceMode) & 0xFF;
    s.seqMode = seq > 2 ? 2 : seq;
    s.seqStart = Get(p, kSequenceStart);
    s.seqEnable = Get(p, kSequenceEnable);
    s.recordShowRenameDlg = Get(p, kRecordShowRename);
    if (astronomy)
        readAstronomyRecord(p, s);
    else
        s.quickRecord = Get(p, kQuickRecord);
    s.maxRecentFiles = Get(p, kMaxRecentFiles);
    s.previewPages = Get(p, kPreviewPages);
    if (astronomy) {
        s.target = Get(p, kTarget);
        // A target stored as empty text is replaced as well, so the field does not end up empty
        // unless the default is.
        if (s.target.isEmpty())
            s.target = QString::fromLatin1(kTarget.def);
    }
    s.gridColor = std::uint32_t(Get(p, kGridColor));
    s.gridStyle = Get(p, kGridStyle);
    s.measuringCursorLines = Get(p, kMeasuringCursorLines);
    if (astronomy)
        s.reticuleColor = std::uint32_t(Get(p, kReticuleColor));
    s.stitchScrollMode = Get(p, kStitchScrollMode);
}

int StoreUiStyle(Profile& profile, int style) {
    // Clamped before both writes, so memory, profile and the returned value agree; callers should
    // go on with the returned style, as 12 comes back as 10.
    style = std::clamp(style, settings::kUiStyle.lo, settings::kUiStyle.hi);
    MutableAppSettings().uiStyle = style;
    settings::Put(profile, settings::kUiStyle, style);
    return style;
}

bool IsInvalidFileNameChar(QChar c) {
    return QStringView(u"<>:/\\|?*\"").contains(c);
}

// Characters are dropped, not replaced: "a:b" becomes "ab", and a text made only of such
// characters becomes empty.
QString StripInvalidFileNameChars(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!IsInvalidFileNameChar(c))
            out += c;
    return out;
}
