// The simulated camera's ROI is the sensor region the user drew: whatever flips and rotation the
// camera applies to its read-out, a rectangle drawn on the shown picture and turned into a ROI by
// the ROI switch's rule shows exactly the pixels that were inside the rectangle before, also when a
// second ROI is drawn inside the first.

#include "camera/live_camera_areas.h"
#include "document/live_geometry.h"
#include "sdk/camera/sim_camera.h"

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace {

CameraModel SmallSlideModel() {
    CameraModel m = SimulatedCamera::MicroscopeModel();
    m.resolutions = {{640, 480}};
    m.stills = {{640, 480}};
    return m;
}

cv::Mat Picture(const CameraFrame& f) {
    return cv::Mat(f.height, f.width, CV_8UC3, const_cast<std::uint8_t*>(f.pixels.data()), f.stride).clone();
}

// Mean absolute difference of two pictures of one size, over all samples.
double MeanDifference(const cv::Mat& a, const cv::Mat& b) {
    cv::Mat d;
    cv::absdiff(a, b, d);
    const cv::Scalar s = cv::mean(d);
    return (s[0] + s[1] + s[2]) / 3.0;
}

cv::Rect ToCv(const AreaRect& r) {
    return {int(r.left), int(r.top), int(r.width()), int(r.height())};
}

class SimRoiCropTest : public ::testing::Test {
protected:
    void SetUp() override {
        cam.exposure().PutAutoExposure(0);
        cam.PutOption(CameraOption::PixelFormatId, 8);
        cam.exposure().PutExposureTime(20000);
    }
    // The picture as shown now.
    cv::Mat Shown() { return Picture(*cam.RenderFrame()); }
    // The ROI switch's rule applied to a rectangle drawn on the shown picture.
    void ApplyDrawnRoi(const AreaRect& drawn, const CameraOrientation& o) {
        CameraAreaRect s;
        ASSERT_TRUE(LiveCameraAreas::SelectionToSensorRect(drawn, o, geometry, &s));
        ASSERT_EQ(cam.geometry().PutRoi({s.left, s.top, s.right - s.left, s.bottom - s.top}), 0);
        geometry.roiSet = true;
        geometry.roiX = s.left;
        geometry.roiY = s.top;
        geometry.roiWidth = s.right - s.left;
        geometry.roiHeight = s.bottom - s.top;
    }

    SimulatedCamera cam{SmallSlideModel(), SimSceneKind::MicroscopeSlide};
    LiveFrameGeometry geometry;
};

TEST_F(SimRoiCropTest, TheCroppedPictureIsTheDrawnRegionForEveryFlipAndRotation) {
    // Drawn on the shown picture (640 x 480, or 480 x 640 turned): a first ROI, then a second inside it.
    const AreaRect first{40, 40, 296, 232};
    const AreaRect second{40, 30, 168, 126};
    for (int rotation : {0, 90, 180, 270})
        for (bool hflip : {false, true})
            for (bool vflip : {false, true}) {
                SCOPED_TRACE(testing::Message() << "rotation " << rotation << " flips " << hflip << vflip);
                cam.geometry().PutRoi({});
                cam.geometry().PutHFlip(hflip);
                cam.geometry().PutVFlip(vflip);
                cam.PutOption(CameraOption::Rotation, rotation);
                geometry = LiveFrameGeometry{};
                geometry.videoWidth = 640;
                geometry.videoHeight = 480;
                geometry.rotation = rotation;
                const CameraOrientation o{hflip, vflip, rotation};

                const cv::Mat whole = Shown();
                ApplyDrawnRoi(first, o);
                const cv::Mat cropped = Shown();
                ASSERT_EQ(cropped.size(), ToCv(first).size());
                const cv::Mat expected = whole(ToCv(first));
                // Noise alone differs by a level or two; the mirrored places, where a flip
                // taken the wrong way would have put the ROI, differ by far more.
                const double aligned = MeanDifference(cropped, expected);
                const cv::Rect f = ToCv(first);
                const cv::Rect mirroredAcross(whole.cols - f.x - f.width, f.y, f.width, f.height);
                const cv::Rect mirroredDown(f.x, whole.rows - f.y - f.height, f.width, f.height);
                EXPECT_LT(aligned, 3.0);
                EXPECT_GT(MeanDifference(cropped, whole(mirroredAcross)), 2.5 * aligned);
                EXPECT_GT(MeanDifference(cropped, whole(mirroredDown)), 2.5 * aligned);

                ApplyDrawnRoi(second, o);
                const cv::Mat nested = Shown();
                ASSERT_EQ(nested.size(), ToCv(second).size());
                EXPECT_LT(MeanDifference(nested, cropped(ToCv(second))), 4.0) << "a ROI inside the ROI";
            }
}

} // namespace
