#pragma once
// Moving a frame plane by the map alignment found (edf_stack_registration.h): cubic
// interpolation; cells that come from outside the frame are marked outside (edf_cells.h).

#include "composite/edf_frame_geometry.h"
#include "composite/edf_worker_pool.h"

#include <cstdint>

#include <opencv2/core.hpp>

// Resamples the frame's place in `plane` through an affine map (frame pixel coordinates of the
// source for each target pixel); the rest of the plane becomes outside, cells mapped from outside
// the frame are marked outside, and `source` receives a copy of the plane as it was.
void ResampleAffine(std::uint32_t* plane, std::uint32_t* source, const EdfFrameGeometry& frame,
                    const cv::Matx23d& map, EdfWorkerPool& workers);

// Gives the cells of the frame's place that `plane` has from outside its frame the colour of the
// same cells of `reference`, a frame that covers the whole view; their state stays outside.
void FillOutsideFrom(std::uint32_t* plane, const std::uint32_t* reference, const EdfFrameGeometry& frame,
                     EdfWorkerPool& workers);
