#pragma once
// Decisions of the application's start-up that depend only on their inputs: the display-copy memory
// budget, the window-layout reset check, the command-line file test, the single-instance rule, and
// which start-up and shutdown steps a mode runs, with their trace names.

#include "platform/module_host.h"
#include "platform/paths.h"
#include "view/display_policy.h"

#include <QString>

#include <cstdint>
#include <functional>

// The stored window layout check at start-up.
struct LayoutCheckInput {
    int uiVersion = 0;            // Ui/UiVersion
    std::int64_t resetLayout = 0; // Ui/ResetLayout
    QString storedLanguage;       // Ui/UiLangName (default: the current language name)
    QString currentLanguage;
};
enum class LayoutCheckAction {
    KeepDockingResetToolbars, // delete only accelerators, toolbars and command state
    FullReset,                // write version and language, delete the whole stored layout
};
struct LayoutCheckResult {
    LayoutCheckAction action = LayoutCheckAction::FullReset;
    bool clearResetRequest = false; // write Ui/ResetLayout back as 0
};
inline constexpr int kUiVersion = 13;
inline constexpr std::int64_t kResetLayoutRequest = 0x12345678;
LayoutCheckResult CheckWorkspaceLayout(const LayoutCheckInput& input);

// Only one instance runs outside astronomy mode.
inline bool NeedsSingleInstance(bool astronomy) {
    return !astronomy;
}

// The camera SDK's default auto-exposure: time in ms and gain in percent, from DllGetDefAE's answer.
struct DefaultAutoExposure {
    int timeMs = 350;
    int gain = 500;
};
DefaultAutoExposure DefaultAutoExposureFrom(bool entryExists, int result, std::uint32_t timeUs,
                                            std::uint16_t gain);

// The trace names of the steps ("camera-sdks", "main-window-destroyed").
const char* StartupStepName(StartupStep step);
const char* ShutdownStepName(ShutdownStep step);
// Whether a mode runs the step: measurement, magnification and page layout only outside astronomy
// mode, the target list only in it.
bool StartupStepApplies(StartupStep step, bool astronomy);
bool ShutdownStepApplies(ShutdownStep step, bool astronomy);
