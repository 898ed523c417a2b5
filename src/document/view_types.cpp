/*
 * Keeps the process-wide default view mode, Track at first, and swaps Pipette for Track when a
 * live view starts.
 */
#include "document/view_types.h"

namespace {
ViewMode g_defaultViewMode = ViewMode::Track;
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
