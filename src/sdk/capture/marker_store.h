#pragma once
// The marker settings: the geometry and text records the live view draws over the video. The
// overlay pages write them here and tell the camera window (msg::MSG_OVERLAY_CHANGED), which hands
// the first record of each kind to its capture handle (vcore_set_markergeo, vcore_set_markertxt).
// Records are plain 40- and 48-byte blocks, so they are copied as they are.

#include <cstdint>

namespace MarkerFlag {
constexpr std::uint32_t Shown = 1;
// Drawn into recorded frames and grabs too, not only over the live view.
constexpr std::uint32_t CaptureAfter = 2;
} // namespace MarkerFlag

enum class MarkerShape : std::uint32_t { Cross = 0, Rectangle = 1, Ellipse = 2 };

// A geometry marker: a shape centred at (x, y) in frame pixels.
struct MarkerGeometry {
    std::uint32_t flags = 0;
    MarkerShape shape = MarkerShape::Cross;
    std::int32_t x = 0, y = 0;
    std::int32_t width = 0, height = 0;
    std::uint32_t colour = 0x0000FF00; // 0x00BBGGRR
    std::uint32_t lineWidth = 1;
    std::uint32_t reserved[2] = {};
};
static_assert(sizeof(MarkerGeometry) == 40);

// A text marker: text whose top left corner is at (x, y) in frame pixels.
struct MarkerText {
    std::uint32_t flags = 0;
    std::int32_t x = 0, y = 0;
    std::uint32_t colour = 0x0000FFFF; // 0x00BBGGRR
    std::uint32_t pointSize = 12;
    char text[28] = {}; // UTF-8, ends at the first zero
};
static_assert(sizeof(MarkerText) == 48);

constexpr int kMarkerRecords = 4;

// Copies record `index` (0..kMarkerRecords-1) out; false for an index outside.
bool marker_get_markergeo(int index, MarkerGeometry* out);
bool marker_set_markergeo(int index, const MarkerGeometry& record);
bool marker_get_markertxt(int index, MarkerText* out);
bool marker_set_markertxt(int index, const MarkerText& record);
