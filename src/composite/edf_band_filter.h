#pragma once
// Frequency-domain filtering of whole planes for depth-map stacking: the plane goes through a
// real-to-complex FFT (the plane transposed into paddedWidth rows of paddedHeight + 2 floats, in
// place; edf_band_transforms.h), is multiplied by a radial mask (edf_band_masks.h) and comes back.
// The depth map is smoothed with the low pass, the composite sharpened with the high boost.

#include "composite/edf_band_masks.h"
#include "composite/edf_band_transforms.h"
#include "composite/edf_step_context.h"

#include <functional>

class EdfBandFilter {
public:
    EdfBandFilter() = default;
    ~EdfBandFilter();
    EdfBandFilter(const EdfBandFilter&) = delete;
    EdfBandFilter& operator=(const EdfBandFilter&) = delete;

    // Plans the transforms of a paddedWidth x paddedHeight plane on `buffer` (aligned like the pool's
    // planes); false when FFTW cannot plan them. Without plans the filter leaves planes alone.
    bool PreparePlans(int paddedWidth, int paddedHeight, float* buffer);
    // Low-passes the depth map in place; depths stay within 0 .. 255 x depthCount.
    void SmoothDepthMap(const EdfStepContext& step, float cut, int depthCount);
    // The high-boosted colours of frame plane `frame` go into the result plane's colours.
    void SharpenIntoResult(const EdfStepContext& step, int frame, float start);

private:
    using MaskFill = std::function<void(float* mask, int paddedWidth, int paddedHeight, EdfMaskPairs pairs)>;
    // Fills the mask plane, held by `mask`.
    void MakeMask(const EdfStepContext& step, float* mask, const MaskFill& fill) const;
    void DestroyPlans();

    bool plansReady_ = false;
    EdfBandTransforms transforms_;
    int planWidth_ = 0;
    int planHeight_ = 0;
};
