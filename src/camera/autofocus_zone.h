#pragma once
// The autofocus zones of a live picture: the camera splits the picture into a grid of equal cells
// and focuses on the one the user picked. A network camera names its grid in one word of its device
// record (columns in the high 16 bits, rows in the low 16 bits).

#include "view/camera_area_geometry.h"
#include "view/view_geometry.h"

#include <cstdint>
#include <optional>

struct AutofocusGrid {
    int columns = 0, rows = 0;
    bool usable() const { return columns > 0 && rows > 0; }
    friend bool operator==(const AutofocusGrid&, const AutofocusGrid&) = default;
};

AutofocusGrid GridOfZoneWord(std::uint32_t word);

// The zone's cell (whole live-frame pixels per cell, the zone counted row by row) in view pixels
// from the picture's corner at the display zoom; nothing for a negative zone, an unusable grid or a
// zone beyond the last row.
std::optional<AreaBox> AutofocusZoneBox(int zone, AutofocusGrid grid, int liveWidth, int liveHeight,
                                        ZoomRatio zoom);

// The zone under a point of the shown picture (view pixels from its corner); the pixels whole cells
// leave at the right and bottom edges count to the last column and row; -1 outside the frame.
int AutofocusZoneAt(int x, int y, AutofocusGrid grid, int liveWidth, int liveHeight, ZoomRatio zoom);
