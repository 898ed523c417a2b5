/*
 * Carries the miscellaneous preferences between the stored profile, the running settings and one
 * plain value struct. ReadMiscPreferences fills a snapshot, CheckMiscPreferences tests an edited
 * copy against it, and ApplyMiscPreferences stores the copy and uses the snapshot to decide most
 * of the side effects. The check has to come before the apply, which writes the recent-file count
 * and the exposure limits without testing their ranges. Several values live both in the profile
 * and in the running settings, and a new one of that kind must be written to both.
 */
#include "camera/misc_preferences.h"

#include "files/auto_names.h"
#include "platform/app_settings.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"

#include <algorithm>

namespace {

using namespace settings;

// A context default of 0 means none was given, and 350 ms stands in for it.
int DefaultTime(const MiscContext& context) {
    return context.defaultAeTimeMs != 0 ? context.defaultAeTimeMs : 350;
}

int DefaultGain(const MiscContext& context) {
    return context.defaultAeGain != 0 ? context.defaultAeGain : 500;
}

// Entries with a negative id have no stored flag, so reading and writing both pass over them.
bool Listed(const SideBarGroupChoice& group, bool astronomy) {
    return group.id >= 0 && (astronomy ? group.astronomy : group.microscope);
}

// Both limits are themselves allowed values.
bool Outside(int value, int minimum, int maximum) {
    return value < minimum || value > maximum;
}

void WriteMicroscopeOnly(const MiscPreferences& after, Profile& profile, AppSettings& running,
                         CaptureNaming& naming) {
    Put(profile, kRemindSaveNotTft, after.remindSaveNotTft);
    Put(profile, kAutoKeepBmp, after.keepBmp);
    // Without the BMP entry among the save formats, a quick-save type of BMP becomes TIFF.
    if (!after.keepBmp && naming.extension.compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0)
        naming.extension = QStringLiteral("tif");
    Put(profile, kCsvUtf8, after.csvUtf8);
    Put(profile, kRgbGain, after.rgbGain);
    Put(profile, kAutoMeasurePane, after.autoMeasurePane);
    running.autoMeasurePane = after.autoMeasurePane;
    Put(profile, kEdfNoAutoExposure, after.edfNoAutoExposure);
    Put(profile, kEdfResolution, after.edfResolution);
    Put(profile, kEdfMethod, after.edfMethod);
    Put(profile, kEdfSize, after.edfSize);
    Put(profile, kExportShowDialog, after.exportShowDialog);
    // Only the upper end is limited here: 7 is stored as 5, while -1 passes through unchanged.
    // Reading clamps to -1 to 5, so both ends hold when the value is shown again.
    Put(profile, kMeasuringCursorLines, std::min(after.crosshair, 5));
    running.measuringCursorLines = std::min(after.crosshair, 5);
    Put(profile, kExternalProgram, after.external);
    running.externalProgram = after.external;
}

void WriteSideBarGroups(const MiscPreferences& before, const MiscPreferences& after, bool astronomy,
                        Profile& profile, MiscPreferenceEffects& effects) {
    bool changed = false;
    for (const SideBarGroupChoice& group : SideBarGroupChoices()) {
        if (!Listed(group, astronomy))
            continue;
        const auto now = after.sideBarGroups.find(group.id);
        // A group missing from the map counts as listed. The same rule is applied to the earlier
        // state below, so a group that goes from missing to true is not taken for a change.
        const bool listed = now == after.sideBarGroups.end() || now->second;
        const auto then = before.sideBarGroups.find(group.id);
        changed = changed || listed != (then == before.sideBarGroups.end() || then->second);
        Put(profile, Of(kSideBarGroupListed, group.id), listed ? 1 : 0);
    }
    // The rebuild runs once, after the loop has stored the flag of each listed group, however many
    // of them changed.
    if (changed)
        effects.RebuildSideBar();
}

// Compares with the snapshot rather than with the running settings, because reading replaces a
// stored 0 by the default. If 0 was shown as 350 and the user leaves it alone, nothing is written
// and the 0 stays, so the setting goes on following the default.
void ApplyAutoExposure(const MiscPreferences& before, const MiscPreferences& after, Profile& profile,
                       AppSettings& running, MiscPreferenceEffects& effects) {
    const bool time = after.aeMaxTimeMs != before.aeMaxTimeMs;
    const bool gain = after.aeMaxGain != before.aeMaxGain;
    const bool policy = after.aePolicy != before.aePolicy;
    const bool threshold = after.aeThreshold != before.aeThreshold;
    if (time) {
        running.aeMaxExpTime = after.aeMaxTimeMs;
        Put(profile, kAutoExposureMaxTime, after.aeMaxTimeMs);
    }
    if (gain) {
        // The narrowing to 16 bits loses nothing for a changed gain that passed the check, since
        // MaxAutoExposureGain stops at 65535.
        running.aeMaxGain = std::uint16_t(after.aeMaxGain);
        Put(profile, kAutoExposureMaxGain, after.aeMaxGain);
    }
    if (threshold) {
        running.aeThreshold = after.aeThreshold;
        Put(profile, kAutoExposureThreshold, after.aeThreshold);
    }
    // The policy is clamped and stored on each apply, but it is sent on as an option only when it
    // differs from the snapshot.
    const int policyValue = std::clamp(after.aePolicy, 0, 3);
    Put(profile, kAutoExposurePolicy, policyValue);
    running.autoExpoPolicy = policyValue;
    // Both limits travel in one call, so a change to either sends the two together. The time is
    // converted from milliseconds to microseconds: 350 becomes 350000.
    if (time || gain)
        effects.SetAutoExposureLimits(unsigned(after.aeMaxTimeMs) * 1000u, after.aeMaxGain);
    if (policy)
        effects.SetAutoExposureOption(kAutoExposurePolicyOption, policyValue);
    if (threshold)
        effects.SetAutoExposureOption(kAutoExposureThresholdOption, after.aeThreshold);
}

} // namespace

// Built at the first call and kept for the life of the process, so the returned reference stays
// valid. A group's id selects its stored flag in the profile, so renumbering an entry would attach
// a saved choice to a different group.
const std::vector<SideBarGroupChoice>& SideBarGroupChoices() {
    static const std::vector<SideBarGroupChoice> groups = {
        {"ids_capres", -1, true, true},
        {"ids_expandgain", -1, true, true},
        {"ids_af", 27, true, true},
        {"ids_bitdepth", 2, true, true},
        {"ids_pxf", 24, true, true},
        {"ids_whitebalance", 3, true, true},
        {"ids_blackbalance", 23, true, false},
        {"ids_coloradjust", 4, true, true},
        {"ids_power", 5, true, true},
        {"ids_framerate", 6, true, true},
        {"ids_bpsmb", 20, true, true},
        {"ids_colorgray", 7, true, true},
        {"ids_flip", 8, true, true},
        {"ids_rotate", 9, true, true},
        {"ids_sampling", 10, true, true},
        {"ids_roi", 11, true, true},
        {"ids_digbin", 12, true, true},
        {"ids_histogram", 13, true, true},
        {"ids_dfc", 14, true, true},
        {"ids_ffc", 25, true, true},
        {"ids_bl", 15, false, true},
        {"ids_cvtgain", 22, false, true},
        {"ids_livestack", 16, false, true},
        {"ids_cool", 17, true, true},
        {"ids_sharpen", 26, true, true},
        {"ids_misc", 18, true, true},
        {"ids_preset", 19, true, true},
        {"ids_propfmt", 21, true, true},
    };
    return groups;
}

MiscPreferences ReadMiscPreferences(const Profile& profile, const AppSettings& running,
                                    const MiscContext& context, int measureCursor, int recentFileCount) {
    MiscPreferences v;
    // Without a splash file the value shown is a fixed 1, and applying leaves the stored one
    // untouched.
    v.splashWnd = context.splashFileExists ? Get(profile, kSplashWindow) : 1;
    v.screenSaver = Get(profile, kScreenSaver);
    v.rgbGain = running.rgbGain;
    v.aePolicy = running.autoExpoPolicy;
    // A stored default of 0 shows as the program's own default.
    v.aeMaxTimeMs = running.aeMaxExpTime != 0 ? running.aeMaxExpTime : DefaultTime(context);
    v.aeMaxGain = running.aeMaxGain != 0 ? running.aeMaxGain : DefaultGain(context);
    v.aeThreshold = running.aeThreshold;
    v.remindSaveNotTft = Get(profile, kRemindSaveNotTft);
    v.keepBmp = Get(profile, kAutoKeepBmp);
    v.csvUtf8 = Get(profile, kCsvUtf8);
    v.timestampTxt = Get(profile, kCaptureLogEnable);
    v.centigrade = running.centigrade;
    v.autoMeasurePane = running.autoMeasurePane;
    v.autoFoldersPane = running.autoFoldersPane;
    v.dblclickFolders = running.dblclickFolders;
    v.startupCameraPane = running.startupCameraPane;
    v.stitchAutoCrop = Get(profile, kStitchAutoCrop);
    v.stitchNoAutoExposure = Get(profile, kStitchNoAutoExposure);
    v.stitchResolution = Get(profile, kStitchResolution);
    v.stitchScrollAggressive = running.stitchScrollMode;
    v.edfNoAutoExposure = Get(profile, kEdfNoAutoExposure);
    v.edfResolution = Get(profile, kEdfResolution);
    v.edfMethod = Get(profile, kEdfMethod);
    v.edfSize = Get(profile, kEdfSize);
    v.exportShowDialog = Get(profile, kExportShowDialog);
    v.external = running.externalProgram;
    v.ctrlZoom = running.ctrlZoom;
    for (const SideBarGroupChoice& group : SideBarGroupChoices())
        if (Listed(group, context.astronomy))
            v.sideBarGroups[group.id] = Get(profile, Of(kSideBarGroupListed, group.id)) != 0;
    v.crosshair = std::clamp(running.measuringCursorLines, -1, 5);
    v.cursorType = std::clamp(measureCursor, 0, 3);
    v.uiStyle = running.uiStyle;
    const QString language = Get(profile, kLanguageName);
    // 0 stands for automatic choice and also covers a stored name that is not in the list.
    // Otherwise the value is the list position plus one, so the third language reads as 3, and
    // applying takes the one off again.
    v.language = 0;
    for (std::size_t i = 0; i < context.languages.size(); ++i)
        if (language != QLatin1String("auto") && context.languages[i] == language) {
            v.language = int(i) + 1;
            break;
        }
    // -1 means OpenCL is off or has no device. When it is in use but the stored id matches no
    // present device, the first device is selected.
    v.openClDevice = -1;
    if (!context.openClDevices.empty() && context.openClInUse) {
        v.openClDevice = 0;
        for (std::size_t i = 0; i < context.openClDevices.size(); ++i)
            if (context.openClDevices[i].id == running.openclDev)
                v.openClDevice = int(i);
    }
    v.maxRecentFiles = recentFileCount;
    v.clearRecentFiles = Get(profile, kClearRecentFiles);
    v.saveCurrentDirectory = Get(profile, kSaveCurrentDirectory) != 0;
    return v;
}

// The limit is ten times the default gain: 500 allows 5000, while 7000 would give 70000 and is
// held at 65535, the largest value a 16-bit field can take.
int MaxAutoExposureGain(int defaultGain) {
    return std::min(10 * (defaultGain != 0 ? defaultGain : 500), 65535);
}

// Reports the first failure only, with the limits that were broken. The exposure fields are tested
// only when edited, so an out-of-range value that was already stored does not keep the user from
// changing something else. The recent-file count is tested each time.
std::optional<MiscRangeError> CheckMiscPreferences(const MiscPreferences& before,
                                                   const MiscPreferences& after, const MiscContext& context) {
    using Field = MiscRangeError::Field;
    if (Outside(after.maxRecentFiles, 0, 8))
        return MiscRangeError{Field::RecentFiles, 0, 8};
    if (after.aeMaxTimeMs != before.aeMaxTimeMs && Outside(after.aeMaxTimeMs, 10, 5000))
        return MiscRangeError{Field::AeMaxTime, 10, 5000};
    // With no default gain in the context this works out as 500 times 10, so gains from 100 to
    // 5000 pass.
    const int maxGain = MaxAutoExposureGain(DefaultGain(context));
    if (after.aeMaxGain != before.aeMaxGain && Outside(after.aeMaxGain, 100, maxGain))
        return MiscRangeError{Field::AeMaxGain, 100, unsigned(maxGain)};
    if (after.aeThreshold != before.aeThreshold && Outside(after.aeThreshold, 2, 15))
        return MiscRangeError{Field::AeThreshold, 2, 15};
    return std::nullopt;
}

// Settings are mostly stored before the effect that concerns them is called, so keep that order
// when adding one: a handler that reads them back then finds the new value.
void ApplyMiscPreferences(const MiscPreferences& before, const MiscPreferences& after,
                          const MiscContext& context, Profile& profile, AppSettings& running,
                          CaptureNaming& naming, MiscPreferenceEffects& effects) {
    if (!context.astronomy)
        WriteMicroscopeOnly(after, profile, running, naming);
    if (context.splashFileExists) {
        Put(profile, kSplashWindow, after.splashWnd);
        running.splashWnd = after.splashWnd;
    }
    Put(profile, kScreenSaver, after.screenSaver);
    Put(profile, kMaxRecentFiles, after.maxRecentFiles);
    running.maxRecentFiles = after.maxRecentFiles;
    if (after.maxRecentFiles != before.maxRecentFiles)
        effects.SetRecentFileCount(after.maxRecentFiles);
    Put(profile, kClearRecentFiles, after.clearRecentFiles);
    Put(profile, kSaveCurrentDirectory, after.saveCurrentDirectory ? 1 : 0);
    // Turning the option off also erases the directory remembered so far, so it cannot come back
    // when the option is turned on again.
    if (!after.saveCurrentDirectory)
        Put(profile, kRememberedDirectory, QString());
    Put(profile, kDoubleClickFolders, after.dblclickFolders);
    Put(profile, kAutoFoldersPane, after.autoFoldersPane);
    Put(profile, kStartupCameraPane, after.startupCameraPane);
    running.dblclickFolders = after.dblclickFolders;
    running.autoFoldersPane = after.autoFoldersPane;
    running.startupCameraPane = after.startupCameraPane;

    ApplyAutoExposure(before, after, profile, running, effects);
    WriteSideBarGroups(before, after, context.astronomy, profile, effects);

    Put(profile, kStitchAutoCrop, after.stitchAutoCrop);
    Put(profile, kStitchNoAutoExposure, after.stitchNoAutoExposure);
    Put(profile, kStitchResolution, after.stitchResolution);
    Put(profile, kStitchScrollMode, after.stitchScrollAggressive);
    running.stitchScrollMode = after.stitchScrollAggressive;
    Put(profile, kCaptureLogEnable, after.timestampTxt);

    // These effects come after WriteMicroscopeOnly, which has already stored the cursor lines and
    // the EDF size they concern.
    if (!context.astronomy) {
        effects.RepaintRulers();
        if (after.cursorType != before.cursorType)
            effects.SetMeasureCursor(after.cursorType);
        if (after.edfSize != before.edfSize)
            effects.EdfSizeChanged();
    }
    if (!context.openClDevices.empty()) {
        // A selection of -1 or one past the list turns OpenCL off but leaves the stored device id
        // in place. With no devices at all, neither entry is touched.
        const bool on = after.openClDevice >= 0 && after.openClDevice < int(context.openClDevices.size());
        Put(profile, kOpenCl, on);
        if (on)
            Put(profile, kOpenClDevice, context.openClDevices[std::size_t(after.openClDevice)].id);
    }
    // The test is against the running unit, not the snapshot, and the running value is switched
    // before the notification so that listeners see the new unit.
    if (after.centigrade != running.centigrade) {
        running.centigrade = after.centigrade;
        Put(profile, kCentigrade, after.centigrade);
        effects.TemperatureUnitChanged();
    }
    Put(profile, kCtrlZoom, after.ctrlZoom);
    running.ctrlZoom = after.ctrlZoom;
    if (after.uiStyle != running.uiStyle)
        StoreUiStyle(profile, after.uiStyle);
    // Positions count from 1 here. With three languages, 3 stores the last name, while 0 or 4
    // stores "auto".
    const bool known = after.language > 0 && after.language <= int(context.languages.size());
    Put(profile, kLanguageName,
        known ? context.languages[std::size_t(after.language - 1)] : QStringLiteral("auto"));
}
