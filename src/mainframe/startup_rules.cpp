/*
 * Answers start-up and shutdown questions from the arguments alone: whether the stored window
 * layout survives, which default exposure applies, and which steps a mode runs under which trace
 * name. Nothing here reads or writes settings; the results only tell the caller what to do. The
 * name tables are indexed by the step's enum value, so they have to change together with the
 * enums.
 */
#include "mainframe/startup_rules.h"

#include "platform/fits_names.h"

#include <QFileInfo>
#include <QRegularExpression>

// The first check that matches decides, so their order matters: the flag to clear the reset
// request is set only when the version already equals kUiVersion. With version 13, no request and
// equal languages, the docking layout is kept.
LayoutCheckResult CheckWorkspaceLayout(const LayoutCheckInput& in) {
    if (in.uiVersion != kUiVersion)
        return {LayoutCheckAction::FullReset, false};
    if (in.resetLayout == kResetLayoutRequest)
        return {LayoutCheckAction::FullReset, true};
    if (in.storedLanguage != in.currentLanguage)
        return {LayoutCheckAction::FullReset, false};
    return {LayoutCheckAction::KeepDockingResetToolbars, false};
}

DefaultAutoExposure DefaultAutoExposureFrom(bool entryExists, int result, std::uint32_t timeUs,
                                            std::uint16_t gain) {
    // A missing entry or a negative result gives the struct's defaults, 350 ms and gain 500; zero
    // and positive results count as success.
    if (!entryExists || result < 0)
        return {};
    // Integer division drops the part below a millisecond: 33999 us gives 33 ms, and anything
    // under 1000 us gives 0.
    return {static_cast<int>(timeUs / 1000), gain};
}

const char* StartupStepName(StartupStep step) {
    // Entries stand in the order of the StartupStep values. One entry too few leaves a null
    // pointer at the end, and one in the wrong place shifts the names after it.
    static const char* const names[kStartupStepCount] = {"runtime",
                                                         "configuration",
                                                         "single-instance",
                                                         "identity-language",
                                                         "ui-style",
                                                         "memory-budget",
                                                         "splash",
                                                         "capture-markers",
                                                         "camera-sdks",
                                                         "first-settings",
                                                         "updater",
                                                         "edf-dispatcher",
                                                         "processing-library",
                                                         "workspace-layout",
                                                         "dpi-sizes",
                                                         "file-format-table",
                                                         "metadata-fields",
                                                         "image-file-options",
                                                         "folder-browser",
                                                         "measure-module",
                                                         "image-edit-host",
                                                         "targets",
                                                         "magnification",
                                                         "main-window",
                                                         "window-placement",
                                                         "splash-shown",
                                                         "cameras",
                                                         "device-notifications",
                                                         "naming-settings",
                                                         "page-layout",
                                                         "splash-finish",
                                                         "command-line"};
    return names[int(step)];
}

const char* ShutdownStepName(ShutdownStep step) {
    // Same rule as for the start-up names: the position is the value of the ShutdownStep.
    static const char* const names[kShutdownStepCount] = {
        "main-window-destroyed", "save-queue",    "measure-settings", "folder-browser",
        "image-file-options",    "exit-settings", "color-composite",  "capture-library",
        "magnification",         "recent-files",  "edf-dispatcher",   "updater",
        "profile-flush"};
    return names[int(step)];
}

// Steps without a case run in both modes, so a new step meant for one mode only needs a case here.
bool StartupStepApplies(StartupStep step, bool astronomy) {
    switch (step) {
    case StartupStep::MeasureModule:
    case StartupStep::Magnification:
    case StartupStep::PageLayout:
        return !astronomy;
    case StartupStep::Targets:
        return astronomy;
    default:
        return true;
    }
}

bool ShutdownStepApplies(ShutdownStep step, bool astronomy) {
    // Keep in step with StartupStepApplies: astronomy mode does not start the measure module or
    // magnification, so it skips their shutdown steps too.
    return astronomy ? step != ShutdownStep::MeasureSettings && step != ShutdownStep::Magnification : true;
}
