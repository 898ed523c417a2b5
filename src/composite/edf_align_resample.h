#pragma once
// Moving a frame plane by the transform alignment found: bilinear interpolation, in 11-bit fixed
// point for shift and scale and in double precision with a rotation; cells that come from outside
// the frame are marked outside (edf_cells.h). A quick nearest-cell rotation serves the rotation
// search's probes.

#include "composite/edf_frame_geometry.h"
#include "composite/edf_worker_pool.h"

#include <cstdint>

// The accumulated transform of a frame onto the last frame of the stack.
struct EdfFrameWarp {
    int dx = 0;
    int dy = 0;
    float scale = 1.0f;
};

// Resamples the frame's place in `plane` (the rest becomes outside); `source` receives a copy of
// the plane as it was.
void ResampleShiftScale(std::uint32_t* plane, std::uint32_t* source, const EdfFrameGeometry& frame,
                        const EdfFrameWarp& warp, EdfWorkerPool& workers);
// Rotates a whole plane about its centre, nearest cell, wrapping at the edges.
void RotatePlaneNearest(const std::uint32_t* source, std::uint32_t* target, int width, int height,
                        double angle, EdfWorkerPool& workers);

// A rotation about (centreX, centreY) after a shift, with the scale in ten-thousandths and the
// angle in hundredths of a degree (36000 - angle, as the search accumulates it).
struct EdfRotatedWarp {
    int dx = 0;
    int dy = 0;
    int centreX = 0;
    int centreY = 0;
    int scaleCode = 10000;
    int angleCode = 36000;
};
// Resamples the whole plane, wrapping at its edges; `source` receives a copy of the plane as it was.
void ResampleRotated(std::uint32_t* plane, std::uint32_t* source, int width, int height,
                     const EdfRotatedWarp& warp, EdfWorkerPool& workers);
