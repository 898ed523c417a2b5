#include "sdk/pixwork/pxwk_segm.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A grey field with a red, a slightly different red and a blue disc.
PackedDib Discs() {
    PackedDib image = PackedDib::Create(200, 100, 24);
    cv::Mat bgr(image.height(), image.width(), CV_8UC3, image.bits(), image.stride());
    bgr.setTo(cv::Scalar(128, 128, 128));
    cv::circle(bgr, {40, 50}, 15, cv::Scalar(0, 0, 250), cv::FILLED);
    cv::circle(bgr, {100, 50}, 15, cv::Scalar(5, 5, 240), cv::FILLED);
    cv::circle(bgr, {160, 50}, 15, cv::Scalar(250, 0, 0), cv::FILLED);
    return image;
}

SegmParams Pick(int r, int g, int b, int tolerance, int operation) {
    SegmParams p;
    p.value[0] = r;
    p.value[1] = g;
    p.value[2] = b;
    p.range[0] = p.range[1] = p.range[2] = tolerance;
    p.cubeOperation = operation;
    SetSegmColour(p.previewColour, 0x00FF00);
    return p;
}

TEST(ColourCube, PicksAddAndRemoveColourBoxes) {
    const PackedDib source = Discs();
    SegmContextPtr context = pxwk_segm_init(source, SegmMethod::ColorCube);
    ASSERT_TRUE(context);
    PackedDib shown = source.Clone();
    struct Step {
        int r, g, b, tolerance, operation;
        std::size_t objects;
    } steps[] = {
        {250, 0, 0, 2, 1, 1},  // the pure red disc only
        {250, 0, 0, 10, 1, 2}, // a wider box takes the second red too
        {0, 0, 250, 0, 1, 3},  // the blue disc
        {240, 5, 5, 0, -1, 2}, // the second red removed again
        {0, 0, 0, 0, 2, 2},    // only a redraw
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.operation * 1000 + s.tolerance);
        pxwk_segm_cube(*context, Pick(s.r, s.g, s.b, s.tolerance, s.operation), shown);
        SegmParams count;
        count.areaMaximum = 1e9;
        count.perimeterMaximum = 1e9;
        ASSERT_FALSE(pxwk_segm_param(*context, count).empty());
        EXPECT_EQ(pxwk_segm_result(*context).size(), s.objects);
    }
    // The preview paints the picked blue disc in the preview colour; operation 0 restores the source.
    const std::uint8_t* centre = shown.bits() + 50 * shown.stride() + 160 * 3;
    EXPECT_EQ(centre[1], 255);
    pxwk_segm_cube(*context, SegmParams{}, shown);
    EXPECT_EQ(0, std::memcmp(shown.data(), source.data(), source.size()));
}

} // namespace
