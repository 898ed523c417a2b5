#pragma once
// The video overlay settings the overlay sheet edits: the marker (a cross, rectangle, circle or a
// cross with either, sizes and offsets in per cent of the live frame, a rotation in thousandths of a
// degree, a graduated scale) and the text stamp (corner, font, background, date and time, scale bar
// and clarity factor). They live for the program's run; each Apply turns them into the capture
// library's marker records, which the camera window hands to its live video.

#include "sdk/capture/marker_store.h"

#include <QDateTime>
#include <QSize>

#include <array>
#include <cstdint>

namespace MarkerType {
constexpr int None = 0, Cross = 1, Rectangle = 2, Circle = 3, CrossRectangle = 4, CrossCircle = 5;
} // namespace MarkerType

struct MarkerGeoRecord {
    std::int32_t type = MarkerType::Cross;
    std::uint32_t colour = 0x0000FF; // 0x00BBGGRR; red is the automatic colour
    std::int32_t flags = 0;          // bit 0: the graduated scale
    std::array<std::int32_t, 4> size{20, 20, 30, 30};
    std::int32_t offsetX = 0, offsetY = 0;
    std::int32_t rotation = 0; // thousandths of a degree
};
static_assert(sizeof(MarkerGeoRecord) == 40);

struct MarkerTxtRecord {
    std::int32_t position = 1; // 1 left top, 2 right top, 3 left bottom, 4 right bottom
    std::int32_t fontSize = 3; // 0 smallest .. 6 largest
    std::int32_t fontWeight = 0;
    std::int32_t background = 0; // 0 transparent, 1 black, 2 white
    std::int32_t scaleSize = 3;
    std::int32_t showScale = 0;
    std::int32_t showMagnification = 0;
    std::uint32_t scaleColour = 0x00FFFF;
    std::int32_t dateType = 1; // 0 none, 1 short, 2 long, 3 year-month-day; each with the time
    std::uint32_t dateColour = 0x00FF00;
    std::int32_t showClarity = 0;
    std::uint32_t clarityColour = 0xFF0000;
};
static_assert(sizeof(MarkerTxtRecord) == 48);

MarkerGeoRecord& CurrentMarkerGeo();
MarkerTxtRecord& CurrentMarkerTxt();

// Which fields the marker page shows for a type: the label keys of the four sizes (null: unused),
// whether the offsets and the rotation apply.
struct MarkerTypeFields {
    std::array<const char*, 4> sizeLabels{};
    bool offsets = false;
    bool rotation = false;
};
MarkerTypeFields FieldsOfMarkerType(int type);

// The capture library's first geometry record for the live frame's size: the type's first shape
// centred at the offsets, shown unless the type is none.
MarkerGeometry MarkerGeometryFor(const MarkerGeoRecord& record, QSize frame);
// The text record: the date and time stamp in its corner, at its font size and colour.
MarkerText MarkerTextFor(const MarkerTxtRecord& record, QSize frame, const QDateTime& now);
// The stamp's text for a date type (empty for none).
QString DateStampText(int dateType, const QDateTime& now);
