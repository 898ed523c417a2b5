// The live engines against pictures with a known answer: frames cut from a photograph at known
// places as a stage pans over it, and a microscope focus series whose every frame is sharp
// somewhere else.

#include "composite/live_focus_stack.h"
#include "composite/live_stitcher.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <vector>

namespace {

// imread returns an empty Mat instead of throwing when the picture can't be read, so a test should
// check the result before it cuts frames from it. IMREAD_COLOR makes it three 8-bit channels in
// BGR order.
cv::Mat Coffee() {
    return cv::imread((testsupport::DataDir() / "composite" / "coffee.png").string(), cv::IMREAD_COLOR);
}

// A pan over the whole photograph in bands: across, a little down, back across, as a user
// scans a slide.
std::vector<cv::Point> PanPath(cv::Size image, cv::Size frame, int step) {
    std::vector<cv::Point> path;
    const int right = image.width - frame.width;
    const int bottom = image.height - frame.height;
    bool forward = true;
    // Bands lie five sixths of a frame apart, so a frame 150 high moves down by 125 and shares 25
    // rows with the band above. The clamp puts the last band exactly on the bottom edge, and the
    // break below is the only way out of the loop.
    for (int y = 0;; y = std::min(bottom, y + frame.height * 5 / 6)) {
        // Running to right + step lets the clamp reach the far edge even when right is no multiple
        // of step. With right 30 and step 13, i takes 0, 13, 26 and 39, which gives x = 0, 13, 26
        // and 30.
        for (int i = 0; i < right + step; i += step)
            path.push_back({forward ? std::min(i, right) : std::max(right - i, 0), y});
        if (y == bottom)
            break;
        // A copy, not a reference: the pushes below change the back of the vector and may
        // reallocate it.
        const cv::Point turn = path.back();
        // The way down is walked in small steps too, so consecutive frames overlap almost wholly
        // even at a turn. For a frame 150 high and step 13 the steps end at 117, and the next band
        // starts 8 further down.
        for (int down = step; down < frame.height * 5 / 6 && turn.y + down < bottom; down += step)
            path.push_back({turn.x, turn.y + down});
        forward = !forward;
    }
    return path;
}

} // namespace

TEST(LiveStitcher, CanvasStartsAtFourFramesWithTheFirstInTheMiddle) {
    LiveStitcher stitcher(cv::Size(1280, 960));
    EXPECT_EQ(stitcher.Canvas().size(), cv::Size(5120, 3840));
    const LiveStitchUpdate first = stitcher.Feed(cv::Mat(960, 1280, CV_8UC3, cv::Scalar(10, 200, 30)));
    // The middle of the canvas: (5120 - 1280) / 2 = 1920 and (3840 - 960) / 2 = 1440.
    EXPECT_EQ(first.frameTopLeft, cv::Point(1920, 1440));
    EXPECT_EQ(first.status, LiveStitchStatus::Placed);
    EXPECT_TRUE(first.contentChanged);
    // The panorama is cut to the painted part, here one frame, and not the whole canvas of 5120 x
    // 3840.
    EXPECT_EQ(stitcher.Panorama(true).size(), cv::Size(1280, 960));
    EXPECT_EQ(stitcher.Feed(cv::Mat(10, 10, CV_8UC3)).status, LiveStitchStatus::None) << "another size";
}

TEST(LiveStitcher, NothingPlacedLeavesNoPanorama) {
    EXPECT_TRUE(LiveStitcher(cv::Size(64, 48)).Panorama(true).empty());
}

TEST(LiveStitcher, PannedPhotographComesBackWhole) {
    const cv::Mat photo = Coffee();
    ASSERT_FALSE(photo.empty());
    const cv::Size frame(200, 150);
    LiveStitcher stitcher(frame);
    const std::vector<cv::Point> path = PanPath(photo.size(), frame, 13);
    cv::Point first;
    double worst = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        // The cut is only a view into the photograph; the clone gives the stitcher a continuous
        // picture with pixels of its own.
        const LiveStitchUpdate u = stitcher.Feed(photo(cv::Rect(path[i], frame)).clone());
        ASSERT_EQ(u.status, LiveStitchStatus::Placed) << i;
        if (i == 0)
            first = u.frameTopLeft;
        // The pan grows the canvas only to the right and down, which keeps the origin.
        const cv::Point placed = u.frameTopLeft - first;
        // Both sides are distances from the first frame, so where the stitcher put that frame on
        // its canvas drops out.
        worst = std::max(worst, cv::norm(placed - (path[i] - path[0])));
    }
    EXPECT_LE(worst, 1.0);
    const cv::Mat panorama = stitcher.Panorama(true);
    ASSERT_GE(panorama.cols, photo.cols - 1);
    ASSERT_GE(panorama.rows, photo.rows - 1);
    // PSNR needs pictures of equal size, and the panorama may differ from the photograph by a
    // pixel.
    const cv::Rect common(0, 0, std::min(panorama.cols, photo.cols), std::min(panorama.rows, photo.rows));
    const double db = cv::PSNR(panorama(common), photo(common));
    RecordProperty("psnr_db", std::to_string(db));
    EXPECT_GT(db, 25.0);
}

TEST(LiveStitcher, AFeaturelessFrameIsNotPlaced) {
    const cv::Mat photo = Coffee();
    LiveStitcher stitcher(cv::Size(200, 150));
    stitcher.Feed(photo(cv::Rect(0, 0, 200, 150)).clone());
    // Random noise has nothing in common with the frame before it, so no offset fits.
    cv::Mat noise(150, 200, CV_8UC3);
    cv::randu(noise, 0, 255);
    const LiveStitchUpdate u = stitcher.Feed(noise);
    EXPECT_NE(u.status, LiveStitchStatus::Placed);
    EXPECT_FALSE(u.contentChanged);
}

TEST(LiveFocusStack, CompositeIsSharperThanEveryFrame) {
    const auto dir = testsupport::DataDir() / "composite" / "microtubules";
    std::vector<cv::Mat> frames;
    for (const char* name : {"z36.png", "z41.png", "z46.png", "z51.png", "z56.png", "z61.png", "z66.png"})
        frames.push_back(cv::imread((dir / name).string(), cv::IMREAD_COLOR));
    for (int measure : {0, 1, 2}) {
        // Each measure gets a fresh stack, while MeanFocusMeasure judges the composite and the
        // frames by the same yardstick.
        LiveFocusStack stack(measure);
        for (const cv::Mat& f : frames)
            stack.Feed(f);
        const double composite = MeanFocusMeasure(stack.Composite());
        for (const cv::Mat& f : frames)
            EXPECT_GT(composite, MeanFocusMeasure(f)) << "measure " << measure;
    }
}

TEST(LiveFocusStack, FramesOfAnotherSizeAreIgnored) {
    LiveFocusStack stack(7);
    EXPECT_TRUE(stack.Feed(cv::Mat(40, 30, CV_8UC3, cv::Scalar::all(9))));
    // The refused frames, one of another height and one of a single channel, are filled with 200,
    // so a trace of either would show in the composite, which must stay at 9.
    EXPECT_FALSE(stack.Feed(cv::Mat(41, 30, CV_8UC3, cv::Scalar::all(200))));
    EXPECT_FALSE(stack.Feed(cv::Mat(40, 30, CV_8UC1, cv::Scalar::all(200))));
    EXPECT_EQ(stack.FramesTaken(), 1);
    EXPECT_EQ(stack.Composite().at<cv::Vec3b>(0, 0), cv::Vec3b(9, 9, 9));
}
