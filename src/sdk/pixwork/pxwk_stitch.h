#pragma once
// The image-processing library's stitcher: overlapping images of one scene become one panorama.
// Features are matched between the images (ORB, down to faint contrast), the images are placed by the matches
// and blended along seams (OpenCV's stitching pipeline, Brown and Lowe 2007). Flat microscope tiles, taken by
// moving a stage under the camera, take the plane projection: when no matched pair turns or scales,
// the tiles are placed by translations alone, refined to a fraction of a pixel over every overlap
// and fitted together, and blended without seams (the seam finder is not used); otherwise they are
// placed by affine transforms. The other projections treat the images as views turned about one
// point.

#include "image/packed_dib.h"

#include <cstdint>
#include <functional>

enum class StitchDirection : int { Horizontal = 0, Vertical = 1, None = 2 };
enum class StitchProjection : int {
    Plane = 0,
    Cylindrical,
    Spherical,
    Fisheye,
    Stereographic,
    Mercator,
    TransverseMercator
};
enum class StitchSeamFinder : int { None = 0, Voronoi, GraphCutColour, GraphCutColourGradient };
enum class StitchExposureCompensation : int { None = 0, Gain, BlocksGain };
enum class StitchBundleAdjust : int { Ray = 0, Reprojection };

struct StitchOptions {
    StitchDirection direction = StitchDirection::Horizontal;
    StitchProjection projection = StitchProjection::Cylindrical;
    StitchSeamFinder seamFinder = StitchSeamFinder::GraphCutColour;
    StitchExposureCompensation exposure = StitchExposureCompensation::BlocksGain;
    StitchBundleAdjust bundleAdjust = StitchBundleAdjust::Ray;
    int matchConfidence = 65;     // percent: the matcher's confidence, 1 .. 100
    int panoramaConfidence = 100; // percent: images placed below it are left out, 1 .. 100
    int matchStrength = 25;       // 0 .. 100: how many features each image offers
    int blendStrength = 5;        // 0 .. 100: the width of the blend across seams
};

enum class StitchStatus : int { Done = 0, TooFewImages, NoMatch, Cancelled, Failed };

struct StitchResult {
    StitchStatus status = StitchStatus::Failed;
    PackedDib panorama; // 24-bit, or the images' depth of deep colour
};

// 8-bit grey or 24-bit colour images, or deep colour images (30, 36, 42 or 48 bits, all of one depth;
// matched and placed on their 8-bit views, composed from every bit they hold); sizes may differ. progress
// gets 0 .. 100 between stages; the stitch stops at the next stage once cancelled answers true.
StitchResult pxwk_stitch(const PackedDib* const* images, std::uint64_t count, const StitchOptions& options,
                         const std::function<void(int percent)>& progress = nullptr,
                         const std::function<bool()>& cancelled = nullptr);
