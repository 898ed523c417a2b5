#pragma once
// The surface grid's level of detail. When the grid's cells come out smaller than a screen pixel,
// every pixel shows one of several cells anyway; a grid of every k-th point, whose cells still take
// at most a pixel, looks the same and sends k x k times fewer triangles to the rasteriser.

#include "counting/surface_model.h"

struct SurfaceGridSteps {
    int column = 0, row = 0;
    bool operator==(const SurfaceGridSteps&) const = default;
};

// The steps a frame draws with, on a viewport of vw x vh pixels (the view volume's -1..1 across
// it): the settings' steps, each multiplied by the whole number of its cells that fit in one pixel
// along the model's more widely drawn side (column or row direction), and kept when a cell takes a
// pixel or more. A lit grid keeps its steps: on steep walls its light falls in stripes finer than
// a pixel, which a coarser grid draws in another pattern, whether its points are lit with their
// own normals, with the mean of the dense normals around them, or take the mean of the dense
// points' lit colours (each far further from the whole grid's picture than an unlit coarse grid is).
SurfaceGridSteps SurfaceDetailSteps(const SurfaceModel& model, const SurfaceSettings& s, int vw, int vh);
