#include "composite/edf_band_filter.h"

#include "composite/edf_band_masks.h"
#include "composite/edf_cells.h"
#include "composite/edf_fftw.h"
#include "composite/edf_fftw_wisdom.h"

#include <algorithm>
#include <cstdint>

namespace {

// Spectrum columns [first, end) of the arrays times the mask over its zero frequency's value, so
// that the mean stays.
void ScaleColumns(float* const* arrays, int count, const float* mask, const EdfFrameGeometry& frame,
                  int first, int end) {
    const float f = mask[0] > 0.0009765625f ? 1.0f / mask[0] : 1.0f;
    const std::size_t columns = std::size_t(frame.paddedHeight / 2 + 1);
    for (int i = 0; i < count; ++i) {
        float* a = arrays[i];
        for (std::size_t row = 0; row < std::size_t(frame.paddedWidth); ++row)
            for (std::size_t k = row * columns + std::size_t(first); k < row * columns + std::size_t(end);
                 ++k) {
                const float g = f * mask[k];
                a[2 * k] *= g;
                a[2 * k + 1] *= g;
            }
    }
}

// The arrays hold the plane transposed: array rows [first, end) are plane columns. Cells go between
// the two through a small tile that stays in the cache: the plane is read and written along its
// rows and the arrays along theirs (both in runs the compiler vectorises), and only the tile is
// walked across.
constexpr int kTile = 32;
using ColumnTile = std::uint32_t[kTile][kTile]; // [plane column][plane row]

// `toArrays(x, y0, cells, count)` takes `count` cells of plane column x from row y0 down.
template <typename ToArrays>
void ColumnsToArrays(const EdfFrameGeometry& frame, const std::uint32_t* plane, int first, int end,
                     ToArrays toArrays) {
    ColumnTile tile;
    for (int y0 = 0; y0 < frame.paddedHeight; y0 += kTile) {
        const int rows = std::min(kTile, frame.paddedHeight - y0);
        for (int x0 = first; x0 < end; x0 += kTile) {
            const int columns = std::min(kTile, end - x0);
            for (int dy = 0; dy < rows; ++dy) {
                const std::uint32_t* row = plane + frame.cell(x0, y0 + dy);
                for (int dx = 0; dx < columns; ++dx)
                    tile[dx][dy] = row[dx];
            }
            for (int dx = 0; dx < columns; ++dx)
                toArrays(x0 + dx, y0, tile[dx], rows);
        }
    }
}

// `fromArrays(x, y0, cells, count)` makes `count` values of plane column x from row y0 down, which
// `merge(old, value)` writes into the plane's cells.
template <typename FromArrays, typename Merge>
void ArraysToColumns(const EdfFrameGeometry& frame, std::uint32_t* plane, int first, int end,
                     FromArrays fromArrays, Merge merge) {
    ColumnTile tile;
    for (int y0 = 0; y0 < frame.paddedHeight; y0 += kTile) {
        const int rows = std::min(kTile, frame.paddedHeight - y0);
        for (int x0 = first; x0 < end; x0 += kTile) {
            const int columns = std::min(kTile, end - x0);
            for (int dx = 0; dx < columns; ++dx)
                fromArrays(x0 + dx, y0, tile[dx], rows);
            for (int dy = 0; dy < rows; ++dy) {
                std::uint32_t* row = plane + frame.cell(x0, y0 + dy);
                for (int dx = 0; dx < columns; ++dx)
                    row[dx] = merge(row[dx], tile[dx][dy]);
            }
        }
    }
}

// The transforms' unnormalised value v times `scale`, rounded and clamped to a byte; in doubles
// clamped before they are cut to an integer (the same byte as cut and then clamped), which
// vectorises.
inline std::uint32_t ByteOf(float scale, float v) {
    double d = double(scale) * double(v) + 0.5;
    d = d > 0.0 ? d : 0.0;
    d = d < 255.0 ? d : 255.0;
    // Through a signed integer: the conversion to one has packed forms at every vector level.
    return std::uint32_t(std::int32_t(d));
}

} // namespace

EdfBandFilter::~EdfBandFilter() {
    std::lock_guard lock(edf_fftw_planner_mutex());
    DestroyPlans();
}

void EdfBandFilter::DestroyPlans() {
    transforms_.Release();
}

bool EdfBandFilter::PreparePlans(int paddedWidth, int paddedHeight, float* buffer) {
    if (transforms_.planned() && planWidth_ == paddedWidth && planHeight_ == paddedHeight)
        return true;
    std::lock_guard lock(edf_fftw_planner_mutex());
    plansReady_ = false;
    // The array is the image transposed: paddedWidth rows of paddedHeight + 2 floats (in-place padding).
    if (!transforms_.Plan(paddedWidth, paddedHeight, buffer, kEdfFusionPlanFlags))
        return false;
    planWidth_ = paddedWidth;
    planHeight_ = paddedHeight;
    plansReady_ = true;
    return true;
}

void EdfBandFilter::SmoothDepthMap(const EdfStepContext& step, float cut, int depthCount) {
    const EdfPlaneLease depth(step.planes, kPlaneDepth), array(step.planes, kPlaneFftRed),
        maskPlane(step.planes, kPlaneMask);
    if (!plansReady_ || !depth || !array || !maskPlane)
        return;
    const float* mask = maskPlane.floats();
    MakeMask(step, maskPlane.floats(), [cut](float* m, int w, int h, EdfMaskPairs pairs) {
        FillLowpassMask(m, w, h, cut, 0.0f, pairs);
    });
    const EdfFrameGeometry& frame = step.frame;
    std::uint32_t* cells = depth.cells();
    float* const arrays[1] = {array.floats()};
    const float x = 1.0f / (float(frame.paddedWidth) * float(frame.paddedHeight));
    const double top = double(std::int64_t(depthCount) * 255);
    EdfBandPasses passes;
    const std::size_t stride = std::size_t(frame.paddedHeight) + 2;
    passes.fillRows = [&](int first, int end) {
        ColumnsToArrays(frame, cells, first, end,
                        [&](int column, int y0, const std::uint32_t* tile, int count) {
                            float* a = arrays[0] + std::size_t(column) * stride + std::size_t(y0);
                            for (int i = 0; i < count; ++i)
                                a[i] = float(tile[i] & 0xFFFF);
                        });
    };
    passes.scaleColumns = [&](int first, int end) { ScaleColumns(arrays, 1, mask, frame, first, end); };
    passes.readRows = [&](int first, int end) {
        // Clamped in doubles before the cut, as ByteOf.
        const auto depthOf = [&](int column, int y0, std::uint32_t* tile, int count) {
            const float* a = arrays[0] + std::size_t(column) * stride + std::size_t(y0);
            for (int i = 0; i < count; ++i) {
                double v = double(x) * double(a[i]);
                v = v > 0.0 ? v : 0.0;
                v = v < top ? v : top;
                tile[i] = std::uint32_t(std::int32_t(v)) | kDepthValid;
            }
        };
        ArraysToColumns(frame, cells, first, end, depthOf, [](std::uint32_t, std::uint32_t v) { return v; });
    };
    transforms_.Filter(arrays, 1, passes, step.workers);
}

void EdfBandFilter::SharpenIntoResult(const EdfStepContext& step, int frameId, float start) {
    const EdfPlaneLease source(step.planes, frameId), result(step.planes, kPlaneResult);
    const EdfPlaneLease red(step.planes, kPlaneFftRed), green(step.planes, kPlaneFftGreen),
        blue(step.planes, kPlaneFftBlue), maskPlane(step.planes, kPlaneMask);
    if (!plansReady_ || !source || !result || !red || !green || !blue || !maskPlane)
        return;
    const float* mask = maskPlane.floats();
    MakeMask(step, maskPlane.floats(), [start](float* m, int w, int h, EdfMaskPairs pairs) {
        FillHighBoostMask(m, w, h, start, 1.0f, pairs);
    });
    const EdfFrameGeometry& frame = step.frame;
    const std::uint32_t* in = source.cells();
    std::uint32_t* out = result.cells();
    float* const arrays[3] = {red.floats(), green.floats(), blue.floats()};
    const float x = 1.0f / (float(frame.paddedWidth) * float(frame.paddedHeight));
    const std::size_t stride = std::size_t(frame.paddedHeight) + 2;
    EdfBandPasses passes;
    passes.fillRows = [&](int first, int end) {
        ColumnsToArrays(frame, in, first, end, [&](int column, int y0, const std::uint32_t* tile, int count) {
            const std::size_t e = std::size_t(column) * stride + std::size_t(y0);
            float *r = arrays[0] + e, *g = arrays[1] + e, *b = arrays[2] + e;
            for (int i = 0; i < count; ++i) {
                r[i] = float((tile[i] >> 16) & 0xFF);
                g[i] = float((tile[i] >> 8) & 0xFF);
                b[i] = float(tile[i] & 0xFF);
            }
        });
    };
    passes.scaleColumns = [&](int first, int end) { ScaleColumns(arrays, 3, mask, frame, first, end); };
    passes.readRows = [&](int first, int end) {
        const auto coloursOf = [&](int column, int y0, std::uint32_t* tile, int count) {
            const std::size_t e = std::size_t(column) * stride + std::size_t(y0);
            const float *r = arrays[0] + e, *g = arrays[1] + e, *b = arrays[2] + e;
            for (int i = 0; i < count; ++i)
                tile[i] = (ByteOf(x, r[i]) << 16) | (ByteOf(x, g[i]) << 8) | ByteOf(x, b[i]);
        };
        ArraysToColumns(frame, out, first, end, coloursOf, [](std::uint32_t old, std::uint32_t colours) {
            return (old & kCellState) | colours;
        });
    };
    transforms_.Filter(arrays, 3, passes, step.workers);
}

void EdfBandFilter::MakeMask(const EdfStepContext& step, float* mask, const MaskFill& fill) const {
    // Shared out among the workers: each value takes a square root and a sine.
    const int w = step.frame.paddedWidth, h = step.frame.paddedHeight, last = w / 2;
    step.workers.Run([&](int k, int n) {
        const auto [first, end] = EdfCellsOfWorker(std::size_t(last), k, n);
        fill(mask, w, h, {int(first), int(end)});
    });
    fill(mask, w, h, {last, last + 1});
}
