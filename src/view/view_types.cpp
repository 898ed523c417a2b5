/*
 * Holds one default view mode and one running number for the program; numbers start at 1, and a
 * live frame never starts in Pipette mode.
 */
#include "view/view_types.h"

namespace {
ViewMode g_defaultViewMode = ViewMode::Track;
std::uint32_t g_untitledCounter = 0;
} // namespace

ViewMode DefaultViewMode() {
    return g_defaultViewMode;
}

void SetDefaultViewMode(ViewMode mode) {
    g_defaultViewMode = mode;
}

ViewMode InitialViewMode(FrameKind kind, ViewMode defaultMode) {
    if (IsLiveKind(kind) && defaultMode == ViewMode::Pipette)
        return ViewMode::Track;
    return defaultMode;
}

std::uint32_t NextUntitledNumber() {
    return ++g_untitledCounter;
}
