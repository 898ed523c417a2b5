#pragma once
// Segmentation and counting of the image-processing library: a context keeps a pristine copy of a
// 24-bit source image and the objects found in it; parameters in, result images and object rows
// out. Objects are found by Otsu's threshold (dark or bright objects), by a marker watershed on the
// distance transform of Otsu's foreground (touching objects apart), or by level ranges per channel
// (RGB, or HSV with the hue scaled to 0..255). Split strokes cut objects; every split is a state
// that can be shown again or deleted.

#include "image/packed_dib.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

enum class SegmMethod : std::int32_t {
    Watershed = 0,
    OtsuDark = 1,
    OtsuBright = 2,
    RgbHistogram = 3,
    HsvHistogram = 4,
    ColorCube = 5
};

enum class OutlineStyle : std::int32_t { Outline = 0, Filled = 1, None = 2 };
enum class ShapeFit : std::int32_t { None = 0, Circle = 1, Ellipse = 2 };

// What is to be segmented and how the result is drawn; the block the library is handed.
struct SegmParams {
    std::int32_t value[3] = {};    // level low ends per library channel (RGB: red, green, blue; HSV: v, s, h)
    std::int32_t range[3] = {};    // high minus low per library channel
    std::int32_t outlineStyle = 0; // OutlineStyle
    std::int32_t withHoles = 0;
    std::int32_t shapeFit = 0; // ShapeFit
    std::int32_t cubeOperation = 0;
    std::int32_t outlineColour[3] = {}; // blue, green, red
    std::int32_t previewColour[3] = {}; // blue, green, red
    double areaMaximum = 0;             // pixels squared
    double areaMinimum = 0;
    double perimeterMaximum = 0; // pixels
    double perimeterMinimum = 0;
};
static_assert(sizeof(SegmParams) == 96);
static_assert(offsetof(SegmParams, outlineStyle) == 24);
static_assert(offsetof(SegmParams, cubeOperation) == 36);
static_assert(offsetof(SegmParams, outlineColour) == 40);
static_assert(offsetof(SegmParams, previewColour) == 52);
static_assert(offsetof(SegmParams, areaMaximum) == 64);
static_assert(offsetof(SegmParams, perimeterMinimum) == 88);

// One counted object.
struct SegmResultRow {
    float centreX = 0; // pixels from the left edge
    float centreY = 0; // pixels from the bottom row
    float fit1 = 0;    // circle radius, or the ellipse's major axis
    float fit2 = 0;    // the ellipse's minor axis
    double area = 0;   // pixels squared
    double perimeter = 0;
    std::int32_t label = 0;
    std::int32_t padding = 0;
};
static_assert(sizeof(SegmResultRow) == 40);
static_assert(offsetof(SegmResultRow, area) == 16);
static_assert(offsetof(SegmResultRow, label) == 32);

// A COLORREF (0x00BBGGRR) into the block's three ints (blue, green, red) and back.
void SetSegmColour(std::int32_t (&channels)[3], std::uint32_t colorref);
std::uint32_t SegmColour(const std::int32_t (&channels)[3]);

struct SegmContext;
struct SegmContextDeleter {
    void operator()(SegmContext* context) const;
};
using SegmContextPtr = std::unique_ptr<SegmContext, SegmContextDeleter>;

// A context over a copy of the 24-bit source; null for any other image.
SegmContextPtr pxwk_segm_init(const PackedDib& source, SegmMethod method);
// A new context on the same source and method with the same picked colours, without any count.
SegmContextPtr pxwk_segm_clone(const SegmContext& context);
// Finds the objects as the block says; the result image (the source with the objects outlined or
// filled), empty on failure.
PackedDib pxwk_segm_param(SegmContext& context, const SegmParams& params);
// The objects of the current state, labels 1..n in the order found.
std::vector<SegmResultRow> pxwk_segm_result(const SegmContext& context);
// The label of every pixel of the current state (32-bit, rows bottom-up, 0 background).
const std::vector<std::int32_t>& pxwk_segm_labels(const SegmContext& context);
// The histograms of library channels 1..3 (RGB: red, green, blue; HSV: value, saturation, hue).
using SegmHistograms = std::array<std::array<std::uint32_t, 256>, 3>;
SegmHistograms pxwk_segm_histograms(const SegmContext& context);
// Draws the level-range preview into `image` (the source's size) in the preview colour; a block
// with every range 255 restores the source's pixels.
void pxwk_segm_binary(SegmContext& context, const SegmParams& params, PackedDib& image);
// The colour cube: operation 1 adds, -1 removes the box of colours value +- range (red, green,
// blue) to or from the picked colours, 2 only redraws; each draws the source with the picked colours
// in the preview colour into `image`; operation 0 restores the source's pixels.
void pxwk_segm_cube(SegmContext& context, const SegmParams& params, PackedDib& image);
// The values of library channels 1..3 at (x, y from the top) averaged over a 1x1, 3x3 or 5x5
// neighbourhood (0..2); false off the image.
bool pxwk_segm_pos(const SegmContext& context, int x, int y, int neighbourhood, int (&values)[3]);

// Image points of a split stroke: x from the left, y from the bottom row.
struct SegmPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};
// Shows (1) or leaves (0) split mode; the result image in the new mode.
PackedDib pxwk_segm_splitstate(SegmContext& context, int splitOn, int previous);
// Cuts the objects along the stroke (2 points or more) into a new last state.
PackedDib pxwk_segm_split(SegmContext& context, const SegmPoint* points, int count);
// Shows state `index` (0 the count itself) and drops the states after it once a split follows.
PackedDib pxwk_segm_splitn(SegmContext& context, int index);
// Deletes splits (numbers = state - 1) and shows the current state.
PackedDib pxwk_segm_splitdel(SegmContext& context, const int* splits, int count);
// The number of states (the count and every split kept).
int pxwk_segm_statecount(const SegmContext& context);
