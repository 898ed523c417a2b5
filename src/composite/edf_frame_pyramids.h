#pragma once
// The common frame of both per-frame fusion passes: pins the frame and the fusion planes, builds the
// frame's activity pyramid (edf_activity_pyramid.h) and, channel by channel, its Laplacian pyramid
// (edf_laplacian_pyramid.h), and hands each channel with its activity and detail to the pass.

#include "composite/edf_level0_rows.h"
#include "composite/edf_pyramid_geometry.h"
#include "composite/edf_step_context.h"

#include <cstdint>
#include <functional>
#include <vector>

struct EdfChannelPyramids {
    int channel;                    // 0, 1, 2 for red, green, blue
    EdfLevel0Source activityLevel0; // made a row at a time (edf_level0_rows.h)
    const std::int32_t* activityPacked;
    EdfLevel0Source detailLevel0;     // likewise
    const std::int32_t* detailPacked; // section 2 holds the Gaussian
};

using EdfChannelPass = std::function<void(const EdfChannelPyramids&)>;

// `statePlanes` are the fusion planes the pass needs (pinned with the frame and the work planes).
// Nothing happens when a plane cannot be had.
void ForEachChannelPyramid(const EdfStepContext& step, const EdfPyramidGeometry& pyramid, int frame,
                           const std::vector<int>& statePlanes, const EdfChannelPass& pass);
// The same for one channel only (0, 1, 2 for red, green, blue).
void ForOneChannelPyramid(const EdfStepContext& step, const EdfPyramidGeometry& pyramid, int frame,
                          int channel, const std::vector<int>& statePlanes, const EdfChannelPass& pass);
// The work planes the pyramids are built in (scratch ids, edf_plane_pool.h).
std::vector<int> EdfFramePyramidPlaneIds();
// The frame's activity of levels 1 .. L fills the first section of its packed plane, and the grey of
// level 1 the start of the third: the second section is free for a state of the same layout. Null
// while that plane has no buffer.
std::int32_t* EdfSpareActivitySection(const EdfPlanePool& planes, const EdfPyramidGeometry& pyramid);
