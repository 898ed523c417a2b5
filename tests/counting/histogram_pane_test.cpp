/*
 * Covers the live histogram pane, from the camera's deliveries to the drawn curve. The pane
 * receives data only while it has a camera, is shown and is not paused, and it passes accepted
 * tables on to its control, which holds one per channel. Deliveries reach it through the event
 * loop, so the live test has to pump events while it waits. The last test draws the control into
 * an image and compares it with a plain polyline.
 */
#include "counting/ui/histogram_ctrl.h"
#include "counting/ui/histogram_pane.h"
#include "platform/camera_source_kind.h"
#include "sdk/camera/sim_camera.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>
#include <random>
#include <thread>

namespace {

// Pumps events until the condition holds or 20 seconds are over. The condition is asked once more
// at the end, so a success right at the deadline still counts.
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
    // The low bits give the bin count as a power of two, 12 meaning 4096 bins, and 0x8000 marks a
    // single grey channel. The flag must be masked off before the limit of 16 is applied.
    EXPECT_TRUE(AcceptedHistogramInfo(12 | 0x8000));
    EXPECT_FALSE(AcceptedHistogramInfo(17));
    EXPECT_FALSE(AcceptedHistogramInfo(31));
    EXPECT_EQ(HistogramInfoChannels(12 | 0x8000), 1);
    EXPECT_EQ(HistogramInfoChannels(8), 3);
}

TEST(HistogramPane, ShowsTheCamerasLiveHistogramOnlyWhileShownAndNotPaused) {
    SimulatedCamera camera(SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide);
    camera.exposure().PutAutoExposure(0);
    CHistogramPane pane;
    pane.resize(400, 200);
    // The camera is set while the pane is still hidden, so delivery must wait for show() and not
    // begin here.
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
    // Each pixel falls into exactly one bin of a channel, so the bins add up to the frame's pixel
    // count. The 64-bit start value makes the sum run in 64 bits.
    EXPECT_EQ(std::accumulate(red.begin(), red.end(), std::uint64_t(0)),
              std::uint64_t(size.width) * size.height);

    pane.SetPaused(true);
    EXPECT_FALSE(pane.delivering());
    // Hiding during the pause and then ending the pause shows that the two conditions are kept
    // apart: either one alone holds delivery back.
    pane.hide();
    pane.SetPaused(false);
    EXPECT_FALSE(pane.delivering()) << "hidden stays off after the pause ends";
    pane.show();
    EXPECT_TRUE(pane.delivering());

    // The camera is taken from the pane before it is stopped, so from here on the pane has none. A
    // histogram still queued at this point must not fill the emptied control again.
    pane.SetCamera(nullptr, 0);
    camera.Stop();
    EXPECT_FALSE(pane.delivering());
    EXPECT_TRUE(pane.control()->channel(0).empty()) << "closing the camera empties the pane";
    QCoreApplication::processEvents(); // late deliveries find no camera and are dropped
    EXPECT_TRUE(pane.control()->channel(0).empty());
}

// Calls OnHistogram directly, without a running camera or a visible pane. A camera still has to be
// set first, because without one deliveries are dropped.
TEST(HistogramPane, GreyDeliveriesAndRefusedOnes) {
    SimulatedCamera camera(SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide);
    CHistogramPane pane;
    pane.SetCamera(&camera, int(CameraSourceKind::UsbCamera));
    std::vector<std::uint32_t> grey(4096, 3);
    pane.OnHistogram(grey, 12 | 0x8000);
    EXPECT_EQ(pane.control()->channel(0).size(), 4096u);
    EXPECT_TRUE(pane.control()->channel(1).empty());
    // 3 << 17 is three channels of 131,072 bins, the right length for k = 17, so the refusal is
    // due to the bin count and not to a mismatched size. The earlier grey table stays.
    pane.OnHistogram(std::vector<std::uint32_t>(3 << 17, 1), 17);
    EXPECT_EQ(pane.control()->channel(0).size(), 4096u) << "k = 17 is dropped";
    pane.SetLinear(true);
    EXPECT_TRUE(pane.control()->linear());
    pane.SetCamera(nullptr, 0);
}

} // namespace

namespace {

// The top and bottom rows of column x inside rows 1..bottom - 2 that differ from the background; -1
// when none does.
std::pair<int, int> PaintedRows(const QImage& image, int x, int bottom, QRgb background) {
    int top = -1, low = -1;
    for (int y = 1; y < bottom - 1; ++y)
        if (image.pixel(x, y) != background) {
            // The first painted row fixes the top and each later one moves the low end, so gaps
            // between the two go unnoticed.
            if (top < 0)
                top = y;
            low = y;
        }
    return {top, low};
}

} // namespace

// 65,536 bins on 600 pixels are drawn per pixel column; each column covers the rows Qt's own full
// polyline of every bin covers there (a join may fall into the next column: one row of slack).
TEST(HistogramPane, ManyBinsDrawTheSamePictureAsTheFullPolyline) {
    CHistogramCtrl ctrl;
    ctrl.resize(600, 220);
    ctrl.SetLinear(true);
    std::vector<std::uint32_t> counts(65536);
    // The fixed seed makes the noise the same on every run. The counts stay between 200 and 1999,
    // and about 109 bins share each pixel column.
    std::mt19937 random(9);
    for (std::size_t i = 0; i < counts.size(); ++i)
        counts[i] = std::uint32_t(1000 + 800 * std::sin(double(i) / 3000.0) + random() % 200);
    ctrl.SetChannels(counts, {}, {});
    QImage ours(ctrl.size(), QImage::Format_RGB32);
    {
        // The inner block ends the painter before the pixels are read. The image starts
        // uninitialised, so its background has to come from Draw itself.
        QPainter painter(&ours);
        ctrl.Draw(painter);
    }
    // The curve's area ends above the band at the foot of the control, so only rows above `bottom`
    // are compared.
    const int bottom = ctrl.height() - ctrl.bandHeight(), w = ctrl.width();
    QImage reference(ctrl.size(), QImage::Format_RGB32);
    const QRgb background = ctrl.palette().color(QPalette::Window).rgb();
    reference.fill(background);
    {
        const std::uint32_t top = *std::max_element(counts.begin(), counts.end());
        QPolygon curve(qsizetype(counts.size()));
        // Bin i lands in column i * w / 65536. A zero count would lie on row bottom - 1, and the
        // largest count reaches row -1, just outside the image.
        for (std::size_t i = 0; i < counts.size(); ++i)
            curve[qsizetype(i)] = QPoint(int(std::uint64_t(i) * std::uint64_t(w) / counts.size()),
                                         bottom - int(double(counts[i]) * double(bottom) / double(top)) - 1);
        QPainter painter(&reference);
        // A pen of width 0 is cosmetic in Qt and always draws one pixel wide.
        painter.setPen(QPen(Qt::black, 0));
        painter.drawPolyline(curve);
    }
    int compared = 0;
    // Two columns at either side are left out. With a width of 600, columns 2 to 597 remain, 596
    // in all, well over the 500 asked for at the end.
    for (int x = 2; x < w - 2; ++x) {
        const auto [ourTop, ourLow] = PaintedRows(ours, x, bottom, background);
        const auto [refTop, refLow] = PaintedRows(reference, x, bottom, background);
        // Without this, a column left blank in both pictures would give -1 on each side and pass
        // as equal.
        ASSERT_GE(refTop, 0) << x;
        EXPECT_NEAR(ourTop, refTop, 1) << "column " << x;
        EXPECT_NEAR(ourLow, refLow, 1) << "column " << x;
        ++compared;
    }
    EXPECT_GT(compared, 500);
}
