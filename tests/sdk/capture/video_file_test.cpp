/*
 * Writes short clips whose colours encode the frame number, then checks that reading, seeking and
 * playback deliver the expected frame. The parameterised tests run the file reader directly on
 * each codec, and further tests cover damaged files and reading from memory. The playback tests go
 * through the capture library: a file handle is created, started and controlled, and its newest
 * picture is grabbed and decoded back to a frame number. Playback advances by itself, so those
 * tests either wait with the event loop running or pause first. Clips live in temporary folders
 * that are removed with the test.
 */
#include "platform/messages.h"
#include "platform/win32_types.h"
#include "sdk/capture/vcore.h"
#include "sdk/capture/vcore_playback.h"
#include "sdk/capture/video_file_reader.h"
#include "sdk/capture/video_file_source.h"
#include "support/test_images.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using testsupport::MatOf;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kFrames = 20;
constexpr double kFps = 20;
// 20 frames at 20 a second make a clip of one second, with each frame lasting a twentieth of it.
constexpr MediaTime kFrameTime = MediaTime(kMediaTimePerSecond / kFps);

// Frame k: two flat halves whose colours encode k (flat areas survive lossy codecs nearly intact).
cv::Vec3b LeftColour(int k) {
    // For k from 0 to 19 blue runs from 10 to 162 and green from 200 down to 105, so nothing wraps
    // in a uchar. More frames would need new factors.
    return {uchar(8 * k + 10), uchar(200 - 5 * k), 60};
}
cv::Vec3b RightColour(int k) {
    return {40, uchar(8 * k + 10), uchar(220 - 5 * k)};
}

// The split at half the width leaves each sampling point of FrameIndexOf in the middle of a flat
// area.
cv::Mat FixtureFrame(int k) {
    cv::Mat m(kHeight, kWidth, CV_8UC3);
    m(cv::Rect(0, 0, kWidth / 2, kHeight)).setTo(LeftColour(k));
    m(cv::Rect(kWidth / 2, 0, kWidth / 2, kHeight)).setTo(RightColour(k));
    return m;
}

// Writes the fixture with OpenCV's own writer; false when this build of OpenCV cannot.
bool WriteFixture(const std::string& path, const char fourcc[4]) {
    cv::VideoWriter writer(path, cv::VideoWriter::fourcc(fourcc[0], fourcc[1], fourcc[2], fourcc[3]), kFps,
                           cv::Size(kWidth, kHeight));
    // Lets the caller skip or fail, since available codecs differ between OpenCV builds.
    if (!writer.isOpened())
        return false;
    for (int k = 0; k < kFrames; ++k)
        writer.write(FixtureFrame(k));
    return true;
}

// The frame index a picture shows, or -1 when its colours match no fixture frame.
int FrameIndexOf(const cv::Mat& bgr) {
    // Samples the centre of each half, columns 40 and 120 at the fixture's width, far from the
    // edge where compression blurs the colours.
    const cv::Vec3b left = bgr.at<cv::Vec3b>(bgr.rows / 2, bgr.cols / 4);
    const cv::Vec3b right = bgr.at<cv::Vec3b>(bgr.rows / 2, 3 * bgr.cols / 4);
    // Inverts the left half's blue, 8 * k + 10. A decoded 93 gives 83 / 8 = 10.4, so frame 10;
    // errors below 4 levels still round to the right frame.
    const int k = int(std::lround((left[0] - 10) / 8.0));
    if (k < 0 || k >= kFrames)
        return -1;
    // The other channels and the right half must agree within 10 levels, so an unrelated picture
    // that happens to have a plausible blue is rejected.
    auto close = [](cv::Vec3b a, cv::Vec3b b) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(a[c]) - int(b[c])) > 10)
                return false;
        return true;
    };
    return close(left, LeftColour(k)) && close(right, RightColour(k)) ? k : -1;
}

struct Fixture {
    std::string name;
    std::string fourcc;
};

// Writes a fresh clip for each test and codec. A codec that cannot be written skips the test
// instead of failing it, as that says nothing about the reader.
class VideoFixtures : public ::testing::TestWithParam<Fixture> {
protected:
    QTemporaryDir dir;
    std::string path;
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QString::fromStdString(GetParam().name)).toStdString();
        if (!WriteFixture(path, GetParam().fourcc.c_str()))
            GTEST_SKIP() << "OpenCV cannot write " << GetParam().fourcc;
    }
};

TEST_P(VideoFixtures, OpensWithSizeRateAndDuration) {
    VideoFileReader reader;
    ASSERT_EQ(reader.Open(path), 0);
    EXPECT_EQ(reader.Width(), kWidth);
    EXPECT_EQ(reader.Height(), kHeight);
    EXPECT_NEAR(reader.FrameRate(), kFps, 0.01);
    // Allows one frame either way on the duration.
    EXPECT_NEAR(double(reader.Duration()), double(kFrames * kFrameTime), double(kFrameTime));
    EXPECT_TRUE(reader.Seekable());
}

TEST_P(VideoFixtures, ReadsEveryFrameInOrderWithItsPixelsAndTime) {
    VideoFileReader reader;
    ASSERT_EQ(reader.Open(path), 0);
    CameraFrame frame;
    MediaTime t = -1;
    int k = 0;
    // The loop ends when the reader reports no more frames. The bound inside stops a reader that
    // never ends, and the count after the loop catches one that ends early.
    while (reader.ReadFrame(frame, &t)) {
        ASSERT_LT(k, kFrames);
        EXPECT_EQ(frame.format, PixelFormat::RGB24);
        EXPECT_EQ(frame.stride % 4, 0u);
        EXPECT_EQ(FrameIndexOf(MatOf(frame)), k);
        EXPECT_NEAR(double(t), double(k * kFrameTime), 2000.0) << "frame " << k;
        ++k;
    }
    EXPECT_EQ(k, kFrames);
}

// One reader serves all the cases, so each seek starts from wherever the previous one left off. A
// time a third of the way past frame 7 stays on 7, two thirds rounds up to 8, and a time slightly
// before frame 17 still gives 17.
TEST_P(VideoFixtures, SeekLandsOnTheNearestFrame) {
    VideoFileReader reader;
    ASSERT_EQ(reader.Open(path), 0);
    struct Case {
        MediaTime t;
        int frame;
    };
    // Forward, backward, between two frames, the very start and just short of a frame's time.
    const Case cases[] = {{13 * kFrameTime, 13},
                          {4 * kFrameTime, 4},
                          {7 * kFrameTime + kFrameTime / 3, 7},
                          {7 * kFrameTime + 2 * kFrameTime / 3, 8},
                          {0, 0},
                          {17 * kFrameTime - 10000, 17},
                          {19 * kFrameTime, 19}};
    for (const Case& c : cases) {
        ASSERT_TRUE(reader.SeekTo(c.t)) << c.t;
        CameraFrame frame;
        MediaTime t = 0;
        ASSERT_TRUE(reader.ReadFrame(frame, &t));
        EXPECT_EQ(FrameIndexOf(MatOf(frame)), c.frame) << "seek to " << c.t;
        // Reading goes on from there.
        if (c.frame + 1 < kFrames) {
            ASSERT_TRUE(reader.ReadFrame(frame, &t));
            EXPECT_EQ(FrameIndexOf(MatOf(frame)), c.frame + 1);
        }
    }
}

// The FourCC becomes the test name suffix, so it may contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Codecs, VideoFixtures,
                         ::testing::Values(Fixture{"clip.avi", "MJPG"}, Fixture{"clip.mp4", "mp4v"}),
                         [](const auto& info) { return info.param.fourcc; });

TEST(VideoFileReaderErrors, EachBadFileGivesItsFailureCode) {
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString();
    // A fixed seed gives the same garbage on every run.
    std::mt19937 rng(7);
    std::vector<std::uint8_t> garbage(4096);
    for (auto& b : garbage)
        b = std::uint8_t(rng());
    WriteFileBytes(base + "/garbage.avi", garbage);
    WriteFileBytes(base + "/empty.mp4", {});
    ASSERT_TRUE(WriteFixture(base + "/real.avi", "MJPG"));
    std::vector<std::uint8_t> real = ReadFileBytes(base + "/real.avi");
    // The headers survive but no frame does.
    WriteFileBytes(base + "/truncated.avi",
                   {real.begin(), real.begin() + std::min<std::size_t>(real.size(), 600)});

    // The same reader is reused for each bad file, so a failed Open must also leave it fit for the
    // next one.
    VideoFileReader reader;
    EXPECT_EQ(reader.Open(base + "/missing.avi"), VideoFileError::kNotFound);
    EXPECT_EQ(reader.Open(base), VideoFileError::kNotFound); // a folder is no video file
    EXPECT_EQ(reader.Open(base + "/garbage.avi"), VideoFileError::kUnknownFileType);
    EXPECT_EQ(reader.Open(base + "/empty.mp4"), VideoFileError::kUnknownFileType);
    // Either code is accepted for a file that has its headers but no frame.
    const std::int32_t truncated = reader.Open(base + "/truncated.avi");
    EXPECT_TRUE(truncated == VideoFileError::kInvalidFormat ||
                truncated == VideoFileError::kUnsupportedStream)
        << std::hex << truncated;
    // A failed reader answers nothing and reads nothing.
    CameraFrame frame;
    EXPECT_FALSE(reader.ReadFrame(frame, nullptr));
    EXPECT_FALSE(reader.SeekTo(0));
    EXPECT_EQ(reader.Duration(), 0);
}

// Seeking is part of the check: the in-memory path has to support random access as well as reading
// from the start.
TEST(VideoFileReaderErrors, ReadsTheSameFromMemory) {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("m.avi")).toStdString();
    ASSERT_TRUE(WriteFixture(path, "MJPG"));
    VideoFileReader reader;
    ASSERT_EQ(reader.OpenMemory(ReadFileBytes(path)), 0);
    ASSERT_TRUE(reader.SeekTo(5 * kFrameTime));
    CameraFrame frame;
    ASSERT_TRUE(reader.ReadFrame(frame, nullptr));
    EXPECT_EQ(FrameIndexOf(MatOf(frame)), 5);
}

// The rate is 2 to the power of speed / 2, so -4 gives 2^-2 = 0.25. Speeds beyond 4 are clamped,
// which is why 9 gives the same rate as 4.
TEST(VideoFileSourceSpeed, RateDoublesEveryTwoSteps) {
    EXPECT_DOUBLE_EQ(VideoFileSource::RateOfSpeed(0), 1.0);
    EXPECT_DOUBLE_EQ(VideoFileSource::RateOfSpeed(2), 2.0);
    EXPECT_DOUBLE_EQ(VideoFileSource::RateOfSpeed(-4), 0.25);
    EXPECT_DOUBLE_EQ(VideoFileSource::RateOfSpeed(4), 4.0);
    EXPECT_DOUBLE_EQ(VideoFileSource::RateOfSpeed(9), 4.0);
}

// Through the capture library, as a playback window uses it.
class Recorder : public QObject {
public:
    // Counts every ScopeMessageEvent, whatever its message number; other events go to QObject.
    int frames = 0;
    bool event(QEvent* e) override {
        if (e->type() != ScopeMessageEvent::EventType())
            return QObject::event(e);
        ++frames;
        return true;
    }
};

// Keeps delivering this thread's events while it waits, and returns the predicate's final value.
template <typename Pred> bool WaitFor(Pred pred, int ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return pred();
}

// The frame index of the library's newest picture.
int GrabbedIndex(HVCORE h) {
    // Rows of 160 * 3 = 480 bytes are already a multiple of four, so the size needs no padding
    // term. A different width could require one.
    const std::size_t bytes = sizeof(BITMAPINFOHEADER) + std::size_t(kHeight) * kWidth * 3;
    std::vector<std::uint8_t> block(bytes);
    // -2 means that no picture could be grabbed, as distinct from -1 for a picture that matches no
    // frame.
    if (!vcore_grabber(h, block.data(), nullptr, bytes - sizeof(BITMAPINFOHEADER), 0, 0, 0, 0, 0, 0))
        return -2;
    // This Mat only wraps the block, which must therefore outlive it. Grabbed rows are bottom-up,
    // and the flip restores the order in which the fixture was drawn.
    cv::Mat bottomUp(kHeight, kWidth, CV_8UC3, block.data() + sizeof(BITMAPINFOHEADER));
    cv::Mat topDown;
    cv::flip(bottomUp, topDown, 0);
    return FrameIndexOf(topDown);
}

class PlaybackCalls : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string path;
    Recorder frame, view;
    HVCORE h = nullptr;
    void SetUp() override {
        vcore_init({});
        path = dir.filePath(QStringLiteral("play.avi")).toStdString();
        ASSERT_TRUE(WriteFixture(path, "MJPG"));
    }
    // Stops playback while the recorders still exist, and before the library is shut down.
    void TearDown() override {
        vcore_stop(h);
        vcore_fini();
    }
    // Creating the handle does not show that the file is playable; that result comes from
    // vcore_start, where 0 means success.
    void Open() {
        h = vcore_file(&frame, &view, QString::fromStdString(path));
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(vcore_start(h, &frame, 2125, 0, 0, 0, 0), 0);
    }
};

TEST_F(PlaybackCalls, PlaysToTheEndAndPausesOnTheLastFrame) {
    Open();
    EXPECT_EQ(vcore_fsource(h), 1);
    int w = 0, hgt = 0;
    ASSERT_TRUE(vcore_video_size(h, &w, &hgt));
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(hgt, kHeight);
    // vcore_get_seek returns the clip's length, while vcore_get_pos further down returns the
    // current position.
    EXPECT_NEAR(double(vcore_get_seek(h)), double(kFrames * kFrameTime), double(kFrameTime));
    ASSERT_EQ(vcore_put_Speed(h, 4), 1); // four times as fast: a quarter of a second
    // The state is refreshed from the player first and read second, hence the order around the &&.
    // Reaching the last frame shows up as state 1, paused.
    ASSERT_TRUE(WaitFor([&] { return vcora_update_state(h, 2) && vcore_get_state(h) == 1; }));
    EXPECT_EQ(GrabbedIndex(h), kFrames - 1);
    EXPECT_NEAR(double(vcore_get_pos(h)), double((kFrames - 1) * kFrameTime), 2000.0);
    EXPECT_GE(vcore_frame_count(h), 2u);
    EXPECT_TRUE(WaitFor([&] { return view.frames > 0; }));
    // Play again from a finished file starts it over (slowly, so the start is still on screen).
    ASSERT_EQ(vcore_put_Speed(h, -4), 1);
    vcore_set_state(h, 2);
    // At a quarter of the normal rate a frame stays for 200 ms, so frames 0 and 1 together leave
    // about 400 ms in which to catch the restart.
    EXPECT_TRUE(WaitFor([&] { return GrabbedIndex(h) >= 0 && GrabbedIndex(h) <= 1; }));
}

TEST_F(PlaybackCalls, StepAndSeekWhilePausedShowTheirFrame) {
    Open();
    ASSERT_EQ(vcore_set_state(h, 1), 0);
    // The picture is grabbed right after the call with no wait, so a seek while paused must have
    // its frame ready on return. The same holds for the step below.
    ASSERT_EQ(vcore_set_pos(h, 10 * kFrameTime), 1);
    EXPECT_EQ(GrabbedIndex(h), 10);
    ASSERT_EQ(vcore_step(h), 1);
    EXPECT_EQ(GrabbedIndex(h), 11);
    EXPECT_NEAR(double(vcore_get_pos(h)), double(11 * kFrameTime), 2000.0);
    // A step while playing pauses; the library's state follows once asked.
    vcore_set_state(h, 2);
    ASSERT_EQ(vcore_step(h), 1);
    ASSERT_EQ(vcora_update_state(h, 2), 1);
    EXPECT_EQ(vcore_get_state(h), 1);
    // Playback may have advanced before the step took effect, so the exact frame is unknown. It
    // was on 11, and the step alone brings it to at least 12.
    const int shown = GrabbedIndex(h);
    EXPECT_GE(shown, 12);
    ASSERT_EQ(vcore_set_pos(h, (kFrames - 1) * kFrameTime), 1);
    EXPECT_EQ(GrabbedIndex(h), kFrames - 1);
    EXPECT_EQ(vcore_step(h), 0); // nothing after the last frame
    EXPECT_EQ(GrabbedIndex(h), kFrames - 1);
}

TEST_F(PlaybackCalls, SpeedIsClampedAndAFailedQueryLeavesItAlone) {
    Open();
    int speed = 99;
    ASSERT_EQ(vcore_get_Speed(h, &speed), 1);
    EXPECT_EQ(speed, 0);
    // Pairs of the speed set and the speed read back: the range is -4 to 4, so 9 becomes 4 and -9
    // becomes -4.
    const std::pair<int, int> cases[] = {{3, 3}, {9, 4}, {-2, -2}, {-9, -4}, {0, 0}};
    for (const auto& [put, got] : cases) {
        ASSERT_EQ(vcore_put_Speed(h, put), 1);
        ASSERT_EQ(vcore_get_Speed(h, &speed), 1);
        EXPECT_EQ(speed, got) << put;
    }
    // 7 lies outside the valid range, so finding it unchanged proves that the failed query wrote
    // nothing.
    speed = 7;
    EXPECT_EQ(vcore_get_Speed(nullptr, &speed), 0);
    EXPECT_EQ(speed, 7);
}

TEST_F(PlaybackCalls, StartReportsWhyAFileCannotPlay) {
    const std::string garbage = dir.filePath(QStringLiteral("junk.mp4")).toStdString();
    WriteFileBytes(garbage, std::vector<std::uint8_t>(2000, 0x5A));
    const std::pair<std::string, std::int32_t> cases[] = {
        {dir.filePath(QStringLiteral("nothing.avi")).toStdString(), VideoFileError::kNotFound},
        {garbage, VideoFileError::kUnknownFileType},
    };
    for (const auto& [file, code] : cases) {
        // vcore_file returns a handle even for a missing or unreadable file, and vcore_start gives
        // the reason. Each handle is stopped inside the loop because teardown only knows about h.
        HVCORE bad = vcore_file(&frame, &view, QString::fromStdString(file));
        ASSERT_NE(bad, nullptr);
        EXPECT_EQ(vcore_start(bad, &frame, 2125, 0, 0, 0, 0), code) << file;
        EXPECT_EQ(vcore_get_seek(bad), 0);
        vcore_stop(bad);
    }
}

// A null handle is answered with 0 by these calls, so callers can pass one on without checking it
// first.
TEST(PlaybackCallsWithoutFile, OtherSourcesAnswerNothing) {
    EXPECT_EQ(vcore_get_seek(nullptr), 0);
    EXPECT_EQ(vcore_step(nullptr), 0);
    EXPECT_EQ(vcora_update_state(nullptr, 2), 0);
    EXPECT_EQ(vcore_file(nullptr, nullptr, QString()), nullptr);
}

} // namespace
