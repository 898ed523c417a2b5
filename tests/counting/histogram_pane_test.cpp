#include "counting/ui/histogram_ctrl.h"
#include "counting/ui/histogram_pane.h"
#include "platform/camera_source_kind.h"
#include "sdk/camera/sim_camera.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <numeric>
#include <thread>

namespace {

template <class Pred> bool WaitFor(Pred pred) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!pred() && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return pred();
}

TEST(HistogramPane, AcceptsUpToSixteenBinBitsAndSplitsTheChannels) {
    EXPECT_TRUE(AcceptedHistogramInfo(16));
    EXPECT_TRUE(AcceptedHistogramInfo(12 | 0x8000));
    EXPECT_FALSE(AcceptedHistogramInfo(17));
    EXPECT_FALSE(AcceptedHistogramInfo(31));
    EXPECT_EQ(HistogramInfoChannels(12 | 0x8000), 1);
    EXPECT_EQ(HistogramInfoChannels(8), 3);
}

TEST(HistogramPane, ShowsTheCamerasLiveHistogramOnlyWhileShownAndNotPaused) {
    SimulatedCamera camera(SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide);
    camera.PutAutoExposure(0);
    CHistogramPane pane;
    pane.resize(400, 200);
    pane.SetCamera(&camera, int(CameraSourceKind::UsbCamera));
    EXPECT_FALSE(pane.delivering()) << "hidden";
    pane.show();
    EXPECT_TRUE(pane.delivering());
    ASSERT_TRUE(camera.Start(nullptr));
    ASSERT_TRUE(WaitFor([&] { return !pane.control()->channel(0).empty(); }));
    const auto& red = pane.control()->channel(0);
    EXPECT_EQ(red.size(), 256u) << "8-bit colour frames";
    EXPECT_EQ(pane.control()->channel(2).size(), 256u);
    const Resolution size = camera.CurrentSize();
    EXPECT_EQ(std::accumulate(red.begin(), red.end(), std::uint64_t(0)),
              std::uint64_t(size.width) * size.height);

    pane.SetPaused(true);
    EXPECT_FALSE(pane.delivering());
    pane.hide();
    pane.SetPaused(false);
    EXPECT_FALSE(pane.delivering()) << "hidden stays off after the pause ends";
    pane.show();
    EXPECT_TRUE(pane.delivering());

    pane.SetCamera(nullptr, 0);
    camera.Stop();
    EXPECT_FALSE(pane.delivering());
    EXPECT_TRUE(pane.control()->channel(0).empty()) << "closing the camera empties the pane";
    QCoreApplication::processEvents(); // late deliveries find no camera and are dropped
    EXPECT_TRUE(pane.control()->channel(0).empty());
}

TEST(HistogramPane, GreyDeliveriesAndRefusedOnes) {
    SimulatedCamera camera(SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide);
    CHistogramPane pane;
    pane.SetCamera(&camera, int(CameraSourceKind::UsbCamera));
    std::vector<std::uint32_t> grey(4096, 3);
    pane.OnHistogram(grey, 12 | 0x8000);
    EXPECT_EQ(pane.control()->channel(0).size(), 4096u);
    EXPECT_TRUE(pane.control()->channel(1).empty());
    pane.OnHistogram(std::vector<std::uint32_t>(3 << 17, 1), 17);
    EXPECT_EQ(pane.control()->channel(0).size(), 4096u) << "k = 17 is dropped";
    pane.SetLinear(true);
    EXPECT_TRUE(pane.control()->linear());
    pane.SetCamera(nullptr, 0);
}

} // namespace
