/*
 * Checks histogram counting and levels, first as plain functions against slower reference
 * calculations, then on a running camera. The four tables hold blue, green, red and grey counts in
 * that order, and levels use the same order. In the stream the camera counts a frame before levels
 * stretch it, and auto levels pick new ends from the newest frame. The stream tests have callbacks
 * raise atomic counters, and the test thread waits on these up to a deadline.
 */
#include "sdk/camera/sim_camera.h"
#include "sdk/camera/sim_histogram_count.h"
#include "sdk/camera/sim_levels.h"
#include "support/test_images.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <thread>

namespace {

using Tables = NativeCameraInterface::HistogramTables;

// Fills a frame with evenly spread samples that a seed repeats exactly, so a failure can be
// reproduced. Rows are written through row(y) because the stride may exceed the samples' bytes.
std::shared_ptr<CameraFrame> RandomFrame(int w, int h, PixelFormat format, int bits, std::uint32_t seed) {
    auto frame = std::make_shared<CameraFrame>();
    frame->Reshape(w, h, format, bits);
    frame->bayer = IsRawFormat(format) ? 0x42474752u : 0; // RGGB
    std::mt19937 random(seed);
    const bool wide = BytesPerPixel(format) == 2 || BytesPerPixel(format) == 6;
    const std::uint32_t top = (1u << bits) - 1;
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = frame->row(y);
        // Samples, not pixels: RGB48 has 6 bytes per pixel and two per sample, so a row holds 3 *
        // w of them.
        const int samples = w * BytesPerPixel(format) / (wide ? 2 : 1);
        for (int i = 0; i < samples; ++i) {
            // top + 1 is a power of two, so the remainder favours no value.
            const std::uint32_t v = random() % (top + 1);
            if (wide)
                reinterpret_cast<std::uint16_t*>(row)[i] = std::uint16_t(v);
            else
                row[i] = std::uint8_t(v);
        }
    }
    return frame;
}

// OpenCV's histogram of the top eight bits of one channel of a matrix, over the rows and columns
// that start at (x0, y0) and step by (dx, dy).
std::array<std::uint32_t, 256> CvTable(const cv::Mat& m, int channel, int bits, int x0 = 0, int y0 = 0,
                                       int dx = 1, int dy = 1) {
    std::vector<cv::Mat> planes;
    cv::split(m, planes);
    cv::Mat plane = planes[std::size_t(channel)], picked;
    std::vector<cv::Mat> rows;
    for (int y = y0; y < plane.rows; y += dy) {
        // The width is rounded up. From 101 columns with a step of 2, a start at 0 gives 51
        // samples and a start at 1 gives 50.
        cv::Mat row(1, (plane.cols - x0 + dx - 1) / dx, plane.type());
        for (int x = x0, i = 0; x < plane.cols; x += dx, ++i)
            plane.depth() == CV_8U ? void(row.at<std::uint8_t>(0, i) = plane.at<std::uint8_t>(y, x))
                                   : void(row.at<std::uint16_t>(0, i) = plane.at<std::uint16_t>(y, x));
        // The vector stores a header that shares the row's data, which is why a new matrix is made
        // for each row.
        rows.push_back(row);
    }
    cv::vconcat(rows, picked);
    picked.convertTo(picked, CV_32F);
    cv::Mat hist;
    const int histSize = 256;
    // The upper end is exclusive, so each of the 256 bins spans 2^(bits - 8) values. With 12 bits
    // that is 16, and 4095 falls into bin 255, the same as a shift right by 4.
    const float range[] = {0, float(1 << bits)};
    const float* ranges = range;
    const int zero = 0;
    cv::calcHist(&picked, 1, &zero, cv::Mat(), hist, 1, &histSize, &ranges);
    std::array<std::uint32_t, 256> out{};
    // calcHist counts in floats, which are exact for whole numbers of this size.
    for (int i = 0; i < 256; ++i)
        out[std::size_t(i)] = std::uint32_t(std::lround(hist.at<float>(i)));
    return out;
}

TEST(SimHistogramCount, TablesEqualOpenCvsHistogramsPerFormat) {
    struct Case {
        PixelFormat format;
        int bits;
    };
    const Case cases[] = {{PixelFormat::RGB24, 8},   {PixelFormat::RGB48, 12}, {PixelFormat::MONO8, 8},
                          {PixelFormat::MONO16, 16}, {PixelFormat::RAW8, 8},   {PixelFormat::RAW16, 12}};
    for (const Case& c : cases) {
        // With odd sides the four filter sites differ in number: 1734 red, 1700 and 1683 green,
        // and 1650 blue, together 6767. A mix-up of sites therefore shows in the totals as well.
        const auto frame = RandomFrame(101, 67, c.format, c.bits, 7);
        Tables tables{};
        CountFrameHistogram(*frame, tables);
        const cv::Mat m = testsupport::MatOf(*frame);
        const std::string what = std::to_string(int(c.format));
        if (c.format == PixelFormat::RGB24 || c.format == PixelFormat::RGB48) {
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_EQ(tables[std::size_t(ch)], CvTable(m, ch, c.bits)) << what << " channel " << ch;
            // Grey: the luma of each pixel's top eight bits, weights 29, 150 and 77 of 256, rounded.
            std::array<std::uint32_t, 256> luma{};
            const int shift = c.bits - 8;
            for (int y = 0; y < m.rows; ++y)
                for (int x = 0; x < m.cols; ++x) {
                    int v[3];
                    for (int ch = 0; ch < 3; ++ch)
                        v[ch] = m.depth() == CV_8U ? m.at<cv::Vec3b>(y, x)[ch]
                                                   : m.at<cv::Vec3w>(y, x)[ch] >> shift;
                    // The weights add up to 256, so white gives (256 * 255 + 128) >> 8 = 255 and
                    // the index stays inside the table.
                    ++luma[std::size_t((29 * v[0] + 150 * v[1] + 77 * v[2] + 128) >> 8)];
                }
            EXPECT_EQ(tables[3], luma) << what;
        } else if (IsRawFormat(c.format)) {
            // RGGB: red at even rows and columns, blue at odd ones, green elsewhere.
            EXPECT_EQ(tables[2], CvTable(m, 0, c.bits, 0, 0, 2, 2)) << what;
            EXPECT_EQ(tables[0], CvTable(m, 0, c.bits, 1, 1, 2, 2)) << what;
            // Green has two sites in each 2x2 cell, so its table is the sum of two partial ones.
            std::array<std::uint32_t, 256> green = CvTable(m, 0, c.bits, 1, 0, 2, 2);
            const std::array<std::uint32_t, 256> green2 = CvTable(m, 0, c.bits, 0, 1, 2, 2);
            for (int i = 0; i < 256; ++i)
                green[std::size_t(i)] += green2[std::size_t(i)];
            EXPECT_EQ(tables[1], green) << what;
            // On raw frames the grey table counts each sample, whatever its colour.
            EXPECT_EQ(tables[3], CvTable(m, 0, c.bits)) << what;
        } else {
            EXPECT_EQ(tables[3], CvTable(m, 0, c.bits)) << what;
            EXPECT_EQ(tables[0], (std::array<std::uint32_t, 256>{})) << "grey frames fill grey only";
        }
    }
}

TEST(SimLevels, LevelledSamples) {
    struct Case {
        std::uint32_t v;
        int bits, low, high;
        std::uint32_t expected;
    };
    // Levels are 8-bit numbers widened to the sample's depth: at 12 bits, low 16 becomes 256 and
    // high 128 becomes 128 * 16 + 15 = 2063. So 1160 maps to 904 / 1807 * 4095, rounded to 2049.
    // At 8 bits, 105 between 10 and 200 gives 127.5, rounded up to 128. Equal ends act as a
    // threshold: 77 goes to 0 and 78 to 255.
    const Case cases[] = {
        {100, 8, 0, 255, 100},      {10, 8, 10, 200, 0},       {200, 8, 10, 200, 255},
        {105, 8, 10, 200, 128},     {5, 8, 10, 200, 0},        {250, 8, 10, 200, 255},
        {256, 12, 16, 128, 0},      {2063, 12, 16, 128, 4095}, {1160, 12, 16, 128, 2049},
        {65535, 16, 0, 255, 65535}, {77, 8, 77, 77, 0},        {78, 8, 77, 77, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelledSample(c.v, c.bits, c.low, c.high), c.expected)
            << c.v << " " << c.bits << " " << c.low << ".." << c.high;
}

TEST(SimLevels, PutChecksAndApplyStretchesEachChannel) {
    SimLevels levels;
    SimLevelValues wrong;
    // One channel with low above high is enough for the whole set to be refused.
    wrong.low[1] = 200;
    wrong.high[1] = 100;
    EXPECT_FALSE(levels.Put(wrong));
    wrong = {};
    wrong.high[2] = 256;
    EXPECT_FALSE(levels.Put(wrong));

    SimLevelValues set;
    // Each channel gets its own span, so a sample stretched with another channel's levels gives a
    // different result.
    set.low = {10, 20, 30, 40};
    set.high = {200, 210, 220, 230};
    ASSERT_TRUE(levels.Put(set));
    EXPECT_EQ(levels.Get(), set);
    for (PixelFormat format : {PixelFormat::RGB24, PixelFormat::MONO8, PixelFormat::RAW16}) {
        const int bits = format == PixelFormat::RAW16 ? 12 : 8;
        const auto before = RandomFrame(33, 8, format, bits, 3);
        // The levels change this copy in place, while before keeps the input samples for the
        // comparison.
        CameraFrame after = *before;
        levels.ApplyTo(after);
        int sites[4];
        // Gives the table for each of the four sites of a filter cell, indexed by (y & 1) * 2 + (x
        // & 1). The result is used for the raw format alone.
        FilterSiteTables(before->bayer, sites);
        for (int y = 0; y < before->height; ++y)
            for (int x = 0; x < before->width; ++x)
                for (int ch = 0; ch < (format == PixelFormat::RGB24 ? 3 : 1); ++ch) {
                    const int table = format == PixelFormat::RGB24   ? ch
                                      : format == PixelFormat::MONO8 ? 3
                                                                     : sites[(y & 1) * 2 + (x & 1)];
                    // Indexing by x without a channel is right for deep samples because the one
                    // deep format tested, RAW16, has one sample per pixel.
                    const std::uint32_t in =
                        bits > 8 ? reinterpret_cast<const std::uint16_t*>(before->row(y))[x]
                                 : before->row(y)[x * (format == PixelFormat::RGB24 ? 3 : 1) + ch];
                    const std::uint32_t out =
                        bits > 8 ? reinterpret_cast<const std::uint16_t*>(after.row(y))[x]
                                 : after.row(y)[x * (format == PixelFormat::RGB24 ? 3 : 1) + ch];
                    ASSERT_EQ(out, LevelledSample(in, bits, set.low[std::size_t(table)],
                                                  set.high[std::size_t(table)]))
                        << int(format) << " at " << x << "," << y;
                }
    }
}

TEST(SimLevels, AutoLevelsSpanThePictureAndSeeThroughCurrentLevels) {
    // Grey values spread evenly over 40 to 200.
    auto frame = std::make_shared<CameraFrame>();
    // 161 columns give the values 40 to 200, each on 100 of the 16100 pixels. That is about 0.6
    // percent, more than the 0.005 passed to AutoLevelsFor, so the end values themselves are
    // picked.
    frame->Reshape(161, 100, PixelFormat::MONO8, 8);
    for (int y = 0; y < frame->height; ++y)
        for (int x = 0; x < frame->width; ++x)
            frame->row(y)[x] = std::uint8_t(40 + x);
    const SimLevelValues picked = AutoLevelsFor(*frame, SimLevelValues{}, 0.005);
    EXPECT_EQ(picked.low[3], 40);
    EXPECT_EQ(picked.high[3], 200);

    // The same picture delivered through those levels gives the same choice.
    SimLevels levels;
    ASSERT_TRUE(levels.Put(picked));
    CameraFrame delivered = *frame;
    levels.ApplyTo(delivered);
    // The delivered samples now run from 0 to 255, so the levels they went through must be passed
    // along to map the choice back. Rounding on the way may cost one step.
    const SimLevelValues again = AutoLevelsFor(delivered, picked, 0.005);
    EXPECT_NEAR(again.low[3], 40, 1);
    EXPECT_NEAR(again.high[3], 200, 1);
}

class SimHistogramStream : public ::testing::Test {
protected:
    void SetUp() override {
        cam.exposure().PutAutoExposure(0);
        cam.PutResolutionIndex(2);
    }
    // The condition is tested once more after the deadline, so one that came true during the last
    // sleep still counts.
    template <class Pred> static bool WaitFor(Pred pred) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!pred() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return pred();
    }
    SimulatedCamera cam{SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide};
};

TEST_F(SimHistogramStream, CallbackCountsEveryPixelAndStopsWhenWithdrawn) {
    std::atomic<int> calls{0};
    std::atomic<std::uint64_t> greyTotal{0};
    ASSERT_EQ(cam.levels().SetHistogramCallback([&](const Tables& t) {
        std::uint64_t sum = 0;
        for (std::uint32_t c : t[3])
            sum += c;
        // The total is stored before calls goes up, so a test that sees three calls also finds a
        // total in place.
        greyTotal = sum;
        ++calls;
    }),
              0);
    ASSERT_TRUE(cam.Start(nullptr));
    ASSERT_TRUE(WaitFor([&] { return calls >= 3; }));
    const Resolution size = cam.CurrentSize();
    // The grey table counts each pixel once, so it adds up to 864 * 648 = 559872.
    EXPECT_EQ(greyTotal.load(), std::uint64_t(size.width) * size.height);

    ASSERT_EQ(cam.levels().SetHistogramCallback(nullptr), 0);
    // The count is read right after the withdrawal and must not change again, so the setter may
    // not return while a call is still running.
    const int after = calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    cam.Stop();
    EXPECT_EQ(calls.load(), after) << "no call once the callback is withdrawn";
}

TEST_F(SimHistogramStream, LevelsReachTheFramesAndAutoLevelsReadTheNewest) {
    std::uint16_t low[4] = {0, 0, 0, 0}, high[4] = {255, 255, 255, 255};
    // Auto levels need a frame to read, so this check has to come before Start.
    EXPECT_LT(cam.levels().AutoLevels(), 0) << "no frame yet";
    const std::uint16_t setLow[4] = {60, 60, 60, 60}, setHigh[4] = {120, 120, 120, 120};
    ASSERT_EQ(cam.levels().PutLevels(setLow, setHigh), 0);
    ASSERT_EQ(cam.levels().GetLevels(low, high), 0);
    EXPECT_EQ(low[2], 60);
    EXPECT_EQ(high[2], 120);
    // The third low of 130 lies above its high of 120.
    const std::uint16_t badLow[4] = {10, 10, 130, 10};
    EXPECT_LT(cam.levels().PutLevels(badLow, setHigh), 0);

    // With a narrow span most samples are pushed to the ends; the camera's histogram is counted
    // before the levels, so the level lines sit on the picture as the sensor gave it.
    std::mutex mutex;
    // A table set is too large to be copied in one step, so the mutex keeps the test from reading
    // it half written.
    Tables counted{};
    std::atomic<int> calls{0};
    cam.levels().SetHistogramCallback([&](const Tables& t) {
        std::lock_guard lock(mutex);
        counted = t;
        ++calls;
    });
    ASSERT_TRUE(cam.Start(nullptr));
    ASSERT_TRUE(WaitFor([&] { return calls >= 2; }));
    {
        std::lock_guard lock(mutex);
        std::uint64_t all = 0;
        for (std::uint32_t c : counted[1])
            all += c;
        // Levels of 60 to 120 would push many green samples to 0 or 255. Less than a twentieth
        // there shows that the count came first.
        EXPECT_LT(counted[1][0] + counted[1][255], all / 20) << "counted before the levels";
    }
    cam.levels().SetHistogramCallback(nullptr);
    ASSERT_TRUE(WaitFor([&] { return cam.LatestFrame() != nullptr; }));
    const FramePtr frame = cam.LatestFrame();
    Tables tables{};
    CountFrameHistogram(*frame, tables);
    std::uint64_t total = 0;
    for (std::uint32_t c : tables[1])
        total += c;
    // The delivered frame has been through the levels, so more than a quarter of its green samples
    // sit at the two ends.
    EXPECT_GT(tables[1][0] + tables[1][255], total / 4);
    EXPECT_EQ(cam.levels().AutoLevels(), 0);
    cam.Stop();
    ASSERT_EQ(cam.levels().GetLevels(low, high), 0);
    // A sample clipped at an end can only be mapped back to 60 or 120, so the new levels stay
    // within the old span.
    for (int c = 0; c < 3; ++c) {
        EXPECT_GE(low[c], 60);
        EXPECT_LE(high[c], 120);
        EXPECT_LT(low[c], high[c]);
    }
}

TEST_F(SimHistogramStream, ColourModeAndExposureNotices) {
    // These are atomic because a running stream may raise them while the test thread reads them.
    std::atomic<int> colour{0}, exposure{0};
    cam.picture().SetColorModeCallback([&] { ++colour; });
    cam.exposure().SetExposureChangeCallback([&] { ++exposure; });
    int grey = -1;
    ASSERT_EQ(cam.picture().GetColorMode(&grey), 0);
    EXPECT_EQ(grey, 0);
    ASSERT_EQ(cam.PutGreyMode(1), 0);
    // The same mode is put a second time on purpose: it must succeed without a second notice.
    ASSERT_EQ(cam.PutGreyMode(1), 0);
    EXPECT_EQ(colour, 1) << "only a change is told";
    ASSERT_EQ(cam.picture().GetColorMode(&grey), 0);
    EXPECT_EQ(grey, 1);
    EXPECT_LT(cam.PutGreyMode(2), 0);

    // Far from its target, auto exposure moves the exposure and tells of it.
    cam.exposure().PutExposureTime(100);
    cam.exposure().PutAutoExposure(1);
    ASSERT_TRUE(cam.Start(nullptr));
    EXPECT_TRUE(WaitFor([&] { return exposure > 0; }));
    cam.exposure().SetExposureChangeCallback(nullptr);
    cam.Stop();
}

} // namespace
