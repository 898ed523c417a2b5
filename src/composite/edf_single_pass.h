#pragma once
// The single-pass focus-stacking path: every frame is aligned onto a reference frame
// (edf_stack_registration.h) and checked against its neighbour (edf_registration_check.h), its fine
// detail measured
// against its own high-boosted version (edf_detail_activity.h, edf_spectral_filter.h), and folded
// into a detail-weighted average of the colours, which the same filter finally sharpens, held within
// the darkest and brightest frame values around each pixel (edf_overshoot_limit.h). Memory stays at a
// fixed number of frame-sized maps however many frames there are.

#include "composite/edf_options.h"
#include "composite/edf_spectral_filter.h"
#include "composite/edf_types.h"

#include <cstdint>

struct EdfSinglePassOptions {
    EdfAlignOptions align;
    int reference = 0; // the frame whose geometry the composite takes
};

// Writes the composite into `output` and returns true (progress 100 reported), or reports one
// negative code and returns false. `scale` is 100 for memory jobs and 90 for file jobs.
bool edf_single_pass(const std::uint8_t* const* frames, std::uint64_t count, int width, int height,
                     std::uint8_t* output, EdfCallback callback, std::uint64_t user, int scale,
                     const EdfSinglePassOptions& options = {});
