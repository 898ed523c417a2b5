#pragma once
// Manual overlay grid lines of an image view as the view keeps them, as the profile stores them
// (Ruler/GridLineV2) and as grid presets hold them: 16-byte little-endian records. The rulers drag
// single lines in and out of a view; the overlay grid draws them.

#include "image/packed_dib.h"
#include "view/view_geometry.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

struct GridLine {
    std::uint32_t flags = 0;   // GridLineFlags
    std::int32_t position = 0; // single line: x (vertical) or y in image pixels; divided: pixel spacing
    double spacing = 0;        // divided grid with the metric flag: spacing in metres
};
static_assert(sizeof(GridLine) == 16);

namespace GridLineFlags {
constexpr std::uint32_t Vertical = 0x1;
constexpr std::uint32_t Divided = 0x2;
constexpr std::uint32_t Metric = 0x4;
} // namespace GridLineFlags

// The records of a stored value; empty unless its size is a non-zero multiple of 16.
std::vector<GridLine> GridLinesFromBytes(const QByteArray& bytes);
QByteArray GridLinesToBytes(const std::vector<GridLine>& lines);
// A stored list belongs to a grid mode only when it is of that mode's kind: manual lines (2) or one
// divided grid (3). Anything else gives an empty list.
std::vector<GridLine> GridLinesForMode(std::vector<GridLine> lines, int gridMode);

// List indices of the single lines of one orientation whose position lies below `extent` (the
// image width for vertical lines, the height for horizontal ones), in list order.
std::vector<int> GridLineIndicesAlong(const std::vector<GridLine>& lines, bool vertical, int extent);
// The list index of the n-th such line; -1 when there is none; a negative n comes back unchanged.
int GridLineIndexFromOrdinal(const std::vector<GridLine>& lines, int n, bool vertical, int extent);

// Image position of a view coordinate along one axis (rectangle start and zoom of the view).
int GridLinePositionFromView(int viewCoord, int rectStart, ZoomRatio zoom);
// View coordinate of an image position along one axis.
int GridLineViewCoord(int position, int rectStart, ZoomRatio zoom);

// What a finished drag does to the list: a new line (index -1) released strictly inside the
// image along its axis is appended; an existing line moves there, or is removed when released
// outside. `inside` says whether the release point lay strictly inside. True when the list changed.
bool ApplyGridLineDrag(std::vector<GridLine>& lines, int index, bool vertical, bool inside, int position);

// ---- burning the grid into a captured frame ----
// Columns and rows are addressed from the picture's top. Pixels take the grid colour (a COLORREF):
// 24- and 32-bit pictures its three bytes, deep-colour pictures (36, 42, 48 bits) the same colour
// in their own sample depth. Other pictures are left alone (false).
class GridBurner {
public:
    GridBurner(PackedDib& picture, std::uint32_t colorref);
    bool usable() const { return usable_; }
    int width() const { return width_; }
    int height() const { return height_; }
    void Column(int x);
    void Row(int y);

private:
    void Paint(std::uint8_t* pixel);
    PackedDib& picture_;
    int width_ = 0, height_ = 0, bytesPerPixel_ = 0, sampleBits_ = 8;
    std::uint8_t b_ = 0, g_ = 0, r_ = 0;
    bool usable_ = false;
};

// The manual and divided lines (grid modes 2 and 3). A divided record spaces its lines by its
// pixel spacing, or a metric one by `pixelsPerMetre` x metres (skipped without a calibration or in
// astronomy mode); spacings outside 2..32767 are skipped.
void BurnGridLines(GridBurner& burner, const std::vector<GridLine>& lines, double pixelsPerMetre,
                   bool astronomy);

// The automatic grid of a live frame (grid mode 1) at the same offsets the live view shows it.
struct LiveAutoGridBurn {
    int videoWidth = 0, videoHeight = 0;
    int largestWidth = 0, largestHeight = 0;
    double calibration = 0; // live pixels per metre of the full sensor
    int binning = 1;
    ZoomRatio zoom{1, 1};
    double unitsPerMetre = 0; // 0: the pixel unit
    bool astronomy = false;
    int dpi = 96;
};
void BurnLiveAutoGrid(GridBurner& burner, const LiveAutoGridBurn& in);
