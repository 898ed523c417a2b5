// The live stitcher fed by the simulated microscope camera while its stage pans the simulated
// slide in bands, as a user scans a slide: every frame lands within a pixel of where the stage put
// it, and the panorama matches above 25 dB the mosaic of the same frames laid at the stage's places
// and averaged (the reference knows the stage, not the stitcher).

#include "composite/live_stitcher.h"
#include "sdk/camera/sim_camera.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <vector>

namespace {

// At the camera's smallest resolution a stage step of 9 scene pixels moves the picture by 4 pixels
// (the sensor sees the scene magnified by 4/3 and this resolution bins it by 3).
constexpr int kStageStep = 9;
constexpr int kPictureStep = 4;

// Stage places of a pan in bands: across, down by most of a frame, back across; `step` stage
// steps a frame.
std::vector<cv::Point> BandPan(cv::Size frame, int across, int bands, int step) {
    std::vector<cv::Point> path;
    const int down = frame.height * 3 / 4 / kPictureStep;
    for (int band = 0; band < bands; ++band) {
        for (int i = 0; i <= across; i += step)
            path.push_back({band % 2 == 0 ? i : across - i, band * down});
        if (band + 1 < bands)
            for (int d = step; d < down; d += step)
                path.push_back({path.back().x, band * down + d});
    }
    return path;
}

cv::Mat BgrOf(const CameraFrame& frame) {
    return cv::Mat(frame.height, frame.width, CV_8UC3, const_cast<std::uint8_t*>(frame.pixels.data()),
                   frame.stride)
        .clone();
}

} // namespace

TEST(LiveStitchSlide, PannedSimulatedSlideComesBackAsItsMosaic) {
    SimulatedCamera camera{SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide};
    camera.exposure().PutAutoExposure(0);
    camera.PutResolutionIndex(2);
    camera.exposure().PutExposureTime(15000);
    const Resolution size = camera.CurrentSize();
    const cv::Size frame(size.width, size.height);

    // Half a frame across, three bands, 20 pixels a frame.
    const std::vector<cv::Point> path = BandPan(frame, frame.width / 2 / kPictureStep, 3, 5);
    cv::Size extent = frame;
    for (const cv::Point p : path)
        extent = {std::max(extent.width, kPictureStep * p.x + frame.width),
                  std::max(extent.height, kPictureStep * p.y + frame.height)};
    cv::Mat sum(extent, CV_32FC3, cv::Scalar::all(0)), count(extent, CV_32F, cv::Scalar(0));
    LiveStitcher stitcher(frame);
    cv::Point firstPlaced;
    double worst = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        camera.SetStagePosition(kStageStep * path[i].x, kStageStep * path[i].y);
        const std::shared_ptr<CameraFrame> shot = camera.RenderFrame();
        ASSERT_TRUE(shot && shot->format == PixelFormat::RGB24 && shot->bitDepth == 8);
        const cv::Mat picture = BgrOf(*shot);
        const LiveStitchUpdate u = stitcher.Feed(picture);
        ASSERT_EQ(u.status, LiveStitchStatus::Placed) << "frame " << i;
        if (i == 0)
            firstPlaced = u.frameTopLeft;
        // The pan goes right and down from the first frame only, so the panorama starts at it.
        const cv::Point truth = kPictureStep * path[i];
        worst = std::max(worst, cv::norm(u.frameTopLeft - firstPlaced - truth));

        const cv::Rect place(truth, frame);
        cv::Mat asFloat;
        picture.convertTo(asFloat, CV_32FC3);
        sum(place) += asFloat;
        count(place) += 1.0;
    }
    RecordProperty("worst_frame_error_px", std::to_string(worst));
    EXPECT_LE(worst, 1.0);

    cv::Mat mosaic, spread;
    cv::cvtColor(cv::max(count, 1.0f), spread, cv::COLOR_GRAY2BGR);
    cv::divide(sum, spread, mosaic);
    mosaic.convertTo(mosaic, CV_8UC3);
    const cv::Mat panorama = stitcher.Panorama(true);
    EXPECT_NEAR(panorama.cols, mosaic.cols, 2);
    EXPECT_NEAR(panorama.rows, mosaic.rows, 2);
    const cv::Rect common(0, 0, std::min(panorama.cols, mosaic.cols), std::min(panorama.rows, mosaic.rows));
    const double db = cv::PSNR(panorama(common), mosaic(common));
    RecordProperty("psnr_db", std::to_string(db));
    EXPECT_GT(db, 25.0);
}

// A still stage adds nothing to the picture: the stitcher says so, and a step of the stage that
// uncovers new slide ends it.
TEST(LiveStitchSlide, AStillStageAddsNothingUntilItMoves) {
    SimulatedCamera camera{SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide};
    camera.exposure().PutAutoExposure(0);
    camera.PutResolutionIndex(2);
    camera.exposure().PutExposureTime(15000);
    const Resolution size = camera.CurrentSize();
    LiveStitcher stitcher(cv::Size(size.width, size.height));
    const auto feedAt = [&](int x, int y) {
        camera.SetStagePosition(kStageStep * x, kStageStep * y);
        const std::shared_ptr<CameraFrame> shot = camera.RenderFrame();
        return stitcher.Feed(BgrOf(*shot));
    };
    EXPECT_FALSE(feedAt(0, 0).nothingNew) << "the first frame paints the canvas";
    const LiveStitchUpdate still = feedAt(0, 0);
    ASSERT_EQ(still.status, LiveStitchStatus::Placed);
    EXPECT_TRUE(still.nothingNew);
    const LiveStitchUpdate moved = feedAt(5, 0);
    ASSERT_EQ(moved.status, LiveStitchStatus::Placed);
    EXPECT_FALSE(moved.nothingNew);
    EXPECT_TRUE(feedAt(5, 0).nothingNew);
}
