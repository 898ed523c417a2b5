#pragma once
// Frequency-domain filtering of whole planes for depth-map stacking: the plane goes through a
// real-to-complex FFT (the plane transposed into paddedWidth rows of paddedHeight + 2 floats, in
// place; edf_band_transforms.h), is multiplied by a radial mask (edf_band_masks.h) and comes back. The depth
// map is smoothed with the low pass, the composite sharpened with the high boost.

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
    // What the FFT planes hold.
    enum class Content { None, OneSpatial, OneSpectral, ThreeSpatial, ThreeSpectral };

    void LoadDepth(const EdfStepContext& step);
    void LoadColour(const EdfStepContext& step, int frame);
    // The forward transform turns spatial arrays spectral, the inverse spectral ones spatial.
    void Transform(const EdfStepContext& step, bool forward);
    using MaskFill = std::function<void(float* mask, int paddedWidth, int paddedHeight, EdfMaskPairs pairs)>;
    void MakeMask(const EdfStepContext& step, const MaskFill& fill);
    void ApplyMask(const EdfStepContext& step);
    void StoreDepth(const EdfStepContext& step, int depthCount);
    void StoreColour(const EdfStepContext& step);
    bool Spectral() const { return content_ == Content::OneSpectral || content_ == Content::ThreeSpectral; }
    int ArrayCount() const {
        return content_ == Content::OneSpatial || content_ == Content::OneSpectral ? 1 : 3;
    }
    void DestroyPlans();

    bool plansReady_ = false;
    Content content_ = Content::None;
    EdfBandTransforms transforms_;
    int planWidth_ = 0;
    int planHeight_ = 0;
    bool maskReady_ = false;
};
