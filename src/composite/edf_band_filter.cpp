#include "composite/edf_band_filter.h"

#include "composite/edf_band_masks.h"
#include "composite/edf_cells.h"
#include "composite/edf_fftw.h"
#include "composite/edf_fftw_wisdom.h"

#include <algorithm>

namespace {

// The FFT arrays hold the plane transposed. Going cell by cell down a column would touch a new cache
// line for every cell on one side, so the plane is walked in square tiles whose lines stay cached
// while both sides are read and written; rows of tiles are shared out among the workers.
constexpr int kTransposeTile = 32;

using TileVisit = std::function<void(int x0, int x1, int y0, int y1)>;

void ForEachTile(const EdfStepContext& step, const TileVisit& visit) {
    const EdfFrameGeometry& frame = step.frame;
    const int tileRows = (frame.paddedHeight + kTransposeTile - 1) / kTransposeTile;
    step.workers.Run([&](int k, int n) {
        for (const int ty : EdfRowsOfWorker(0, tileRows, k, n)) {
            const int y0 = ty * kTransposeTile, y1 = std::min(frame.paddedHeight, y0 + kTransposeTile);
            for (int x0 = 0; x0 < frame.paddedWidth; x0 += kTransposeTile)
                visit(x0, std::min(frame.paddedWidth, x0 + kTransposeTile), y0, y1);
        }
    });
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
    MakeMask(step, [cut](float* mask, int w, int h, EdfMaskPairs pairs) {
        FillLowpassMask(mask, w, h, cut, 0.0f, pairs);
    });
    LoadDepth(step);
    Transform(step, true);
    ApplyMask(step);
    Transform(step, false);
    StoreDepth(step, depthCount);
}

void EdfBandFilter::SharpenIntoResult(const EdfStepContext& step, int frame, float start) {
    MakeMask(step, [start](float* mask, int w, int h, EdfMaskPairs pairs) {
        FillHighBoostMask(mask, w, h, start, 1.0f, pairs);
    });
    LoadColour(step, frame);
    Transform(step, true);
    ApplyMask(step);
    Transform(step, false);
    StoreColour(step);
}

void EdfBandFilter::LoadDepth(const EdfStepContext& step) {
    const EdfPlaneLease depth(step.planes, kPlaneDepth);
    const EdfPlaneLease array(step.planes, kPlaneFftRed);
    if (!depth || !array)
        return;
    const EdfFrameGeometry& frame = step.frame;
    const std::size_t stride = std::size_t(frame.paddedHeight) + 2;
    const std::uint32_t* in = depth.cells();
    float* out = array.floats();
    ForEachTile(step, [&](int x0, int x1, int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                out[std::size_t(x) * stride + std::size_t(y)] = float(in[frame.cell(x, y)] & 0xFFFF);
    });
    content_ = Content::OneSpatial;
}

void EdfBandFilter::LoadColour(const EdfStepContext& step, int frameId) {
    const EdfPlaneLease cells(step.planes, frameId);
    const EdfPlaneLease red(step.planes, kPlaneFftRed), green(step.planes, kPlaneFftGreen),
        blue(step.planes, kPlaneFftBlue);
    if (!cells || !red || !green || !blue)
        return;
    const EdfFrameGeometry& frame = step.frame;
    const std::size_t stride = std::size_t(frame.paddedHeight) + 2;
    const std::uint32_t* in = cells.cells();
    float *r = red.floats(), *g = green.floats(), *b = blue.floats();
    ForEachTile(step, [&](int x0, int x1, int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::uint32_t v = in[frame.cell(x, y)];
                const std::size_t e = std::size_t(x) * stride + std::size_t(y);
                r[e] = float((v >> 16) & 0xFF);
                g[e] = float((v >> 8) & 0xFF);
                b[e] = float(v & 0xFF);
            }
    });
    content_ = Content::ThreeSpatial;
}

void EdfBandFilter::Transform(const EdfStepContext& step, bool forward) {
    const bool ready =
        forward ? content_ == Content::OneSpatial || content_ == Content::ThreeSpatial : Spectral();
    if (!plansReady_ || !ready)
        return;
    for (int i = 0; i < ArrayCount(); ++i) {
        const EdfPlaneLease array(step.planes, kPlaneFftRed + i);
        if (array && forward)
            transforms_.Forward(array.floats(), step.workers);
        else if (array)
            transforms_.Inverse(array.floats(), step.workers);
    }
    // The same arrays in the other domain.
    static constexpr Content kFlipped[] = {Content::None, Content::OneSpectral, Content::OneSpatial,
                                           Content::ThreeSpectral, Content::ThreeSpatial};
    content_ = kFlipped[int(content_)];
}

void EdfBandFilter::MakeMask(const EdfStepContext& step, const MaskFill& fill) {
    float* mask = reinterpret_cast<float*>(step.planes.Acquire(kPlaneMask));
    if (mask == nullptr)
        return;
    // Shared out among the workers: each value takes a square root and a sine.
    const int w = step.frame.paddedWidth, h = step.frame.paddedHeight, last = w / 2;
    step.workers.Run([&](int k, int n) {
        const auto [first, end] = EdfCellsOfWorker(std::size_t(last), k, n);
        fill(mask, w, h, {int(first), int(end)});
    });
    fill(mask, w, h, {last, last + 1});
    maskReady_ = true;
    step.planes.ReleaseKept(kPlaneMask);
}

void EdfBandFilter::ApplyMask(const EdfStepContext& step) {
    if (!maskReady_ || !Spectral())
        return;
    const float* mask = reinterpret_cast<const float*>(step.planes.Acquire(kPlaneMask));
    if (mask == nullptr)
        return;
    // Divided by the zero frequency's value, so that the mean stays.
    const float f = mask[0] > 0.0009765625f ? 1.0f / mask[0] : 1.0f;
    const std::size_t count = std::size_t(step.frame.paddedWidth) * (step.frame.paddedHeight / 2 + 1);
    for (int i = 0; i < ArrayCount(); ++i) {
        const EdfPlaneLease array(step.planes, kPlaneFftRed + i);
        if (!array)
            continue;
        float* a = array.floats();
        for (std::size_t k = 0; k < count; ++k) {
            const float g = f * mask[k];
            a[2 * k] *= g;
            a[2 * k + 1] *= g;
        }
    }
    step.planes.ReleaseKept(kPlaneMask);
}

void EdfBandFilter::StoreDepth(const EdfStepContext& step, int depthCount) {
    if (content_ != Content::OneSpatial)
        return;
    const EdfPlaneLease array(step.planes, kPlaneFftRed);
    const EdfPlaneLease depth(step.planes, kPlaneDepth);
    if (!array || !depth)
        return;
    const EdfFrameGeometry& frame = step.frame;
    const float x = 1.0f / (float(frame.paddedWidth) * float(frame.paddedHeight));
    const std::int64_t maxValue = std::int64_t(depthCount) * 255;
    const std::size_t stride = std::size_t(frame.paddedHeight) + 2;
    const float* in = array.floats();
    std::uint32_t* out = depth.cells();
    ForEachTile(step, [&](int x0, int x1, int y0, int y1) {
        for (int yy = y0; yy < y1; ++yy)
            for (int xx = x0; xx < x1; ++xx) {
                const double v = double(x) * double(in[std::size_t(xx) * stride + std::size_t(yy)]);
                const std::int64_t d = std::clamp<std::int64_t>(std::int64_t(v), 0, maxValue);
                out[frame.cell(xx, yy)] = std::uint32_t(d) | kDepthValid;
            }
    });
}

void EdfBandFilter::StoreColour(const EdfStepContext& step) {
    if (content_ != Content::ThreeSpatial)
        return;
    const EdfPlaneLease red(step.planes, kPlaneFftRed), green(step.planes, kPlaneFftGreen),
        blue(step.planes, kPlaneFftBlue);
    const EdfPlaneLease result(step.planes, kPlaneResult);
    if (!result || !red || !green || !blue)
        return;
    const EdfFrameGeometry& frame = step.frame;
    const float x = 1.0f / (float(frame.paddedWidth) * float(frame.paddedHeight));
    const std::size_t stride = std::size_t(frame.paddedHeight) + 2;
    auto byteOf = [x](float v) {
        return std::uint32_t(std::clamp<std::int64_t>(std::int64_t(double(x) * double(v) + 0.5), 0, 255));
    };
    const float *r = red.floats(), *g = green.floats(), *b = blue.floats();
    std::uint32_t* out = result.cells();
    ForEachTile(step, [&](int x0, int x1, int y0, int y1) {
        for (int yy = y0; yy < y1; ++yy)
            for (int xx = x0; xx < x1; ++xx) {
                const std::size_t e = std::size_t(xx) * stride + std::size_t(yy);
                std::uint32_t& cell = out[frame.cell(xx, yy)];
                cell = (cell & kCellState) | (byteOf(r[e]) << 16) | (byteOf(g[e]) << 8) | byteOf(b[e]);
            }
    });
}
