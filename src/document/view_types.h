#pragma once
// The enumerations every image window shares: what a window shows, the mouse mode of its view and
// the view's state bits, plus the process-wide values kept for views.

#include "platform/frame_kind.h"
#include "platform/message_ids.h"

#include <cstdint>

enum class ViewMode : std::int32_t {
    Track = 0,
    ImageSelect = 1,
    Measure = 2,
    Crosshairs = 3,
    CircleMarker = 4,
    CircleWithHole = 5,
    Pipette = 6,
};

namespace ViewFlags {
constexpr std::uint32_t Selection = 0x1;
constexpr std::uint32_t RubberBand = 0x2;
constexpr std::uint32_t FromFile = 0x4;
constexpr std::uint32_t ImageModified = 0x10000000;
constexpr std::uint32_t MeasurementsModified = 0x20000000;
} // namespace ViewFlags

// The mode the last mode command chose; every new view starts in it.
ViewMode DefaultViewMode();
void SetDefaultViewMode(ViewMode mode);
// The mode a new view of a kind starts in: live views never start with the pipette.
ViewMode InitialViewMode(FrameKind kind, ViewMode defaultMode);
