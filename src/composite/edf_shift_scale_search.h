#pragma once
// The shift and scale that map a candidate frame onto its reference: a coarse-to-fine greedy
// descent on the alignment pyramids. On every level from the coarsest, one-cell shift steps are
// taken while they lower the matching cost (edf_align_cost.h), then scale steps of about one cell
// at the border, until neither helps; the shift doubles from level to level. Neighbouring frames of
// a focus stack differ by a few pixels and a fraction of a percent of scale, which a descent finds
// without trying every candidate.

#include "composite/edf_align_pyramid.h"
#include "composite/edf_types.h"
#include "composite/edf_worker_pool.h"

struct EdfShiftScale {
    int dx = 0;
    int dy = 0;
    float scale = 1.0f;
};

// One alignment transform: frame k onto frame k - 1.
struct EdfAlignTransform {
    int dx = 0;
    int dy = 0;
    double scale = 1.0;
    double angle = 0.0; // radians; rotation mode only
};

// Stops early (with what it has) when the run flag is cleared.
EdfShiftScale SearchShiftScale(const EdfAlignPyramid& candidate, const EdfAlignPyramid& reference,
                               EdfWorkerPool& workers, const EdfFlag* runFlag);
