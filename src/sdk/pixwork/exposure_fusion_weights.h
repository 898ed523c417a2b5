#pragma once
// Exposure fusion's weight maps (Mertens, Kautz, Van Reeth 2007, "Exposure Fusion"): how much each
// pixel of each shot counts in the merge, from its local contrast (the absolute Laplacian of its
// grey), its colour saturation (the spread of its channels) and its well-exposedness (closeness of
// each channel to mid grey), each raised to its own power, then made to sum to one over the shots.

#include <opencv2/core.hpp>

#include <vector>

// The powers of the three measures; 0 leaves a measure out. The defaults are OpenCV's MergeMertens
// defaults: contrast and saturation, no well-exposedness.
struct ExposureFusionWeights {
    float contrast = 1.0f;
    float saturation = 1.0f;
    float exposure = 0.0f;
};

// One 32-bit float weight map per 8-bit BGR shot (all of one size), normalised so that the maps sum
// to one at every pixel. Each map is made in one pass over row bands on all cores.
std::vector<cv::Mat> ExposureFusionWeightMaps(const std::vector<cv::Mat>& shots,
                                              const ExposureFusionWeights& weights);
