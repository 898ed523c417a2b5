// Image stacking of a video: sixteen frames of a real photograph (tests/data/composite/coffee.png)
// with independent noise and small shifts, written losslessly by ffmpeg, stack to an image whose
// noise is lower by at least 80 % of 10 log10 16 dB; a file that is no video is refused; the mean
// truncates.

#include "composite/video_stack_average.h"
#include "composite/video_stacking.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Copies row by row, width times three bytes at a time, so any padding at the end of a row in
// either image is left out. It reads three bytes per pixel and so needs a 24-bit image, which the
// caller asserts first.
cv::Mat MatOf(const PackedDib& d) {
    cv::Mat m(d.height(), d.width(), CV_8UC3);
    for (int y = 0; y < d.height(); ++y)
        std::memcpy(m.ptr(y), d.topRow(y), std::size_t(d.width()) * 3);
    return m;
}

// Polls in steps of 50 until WaitFor reports the end, and only then reads the status, so the tests
// compare a final state and not one from the middle of the run.
VideoStackStatus RunToEnd(VideoStackJob& job) {
    EXPECT_TRUE(job.Start(nullptr));
    while (!job.WaitFor(50)) {
    }
    return job.Status();
}

} // namespace

TEST(VideoStacking, NoiseFallsAsTheFramesAreAveraged) {
    if (!testsupport::HaveTool("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed";
    const cv::Mat photo =
        cv::imread((testsupport::DataDir() / "composite" / "coffee.png").string(), cv::IMREAD_COLOR);
    ASSERT_FALSE(photo.empty());
    const auto dir = std::filesystem::temp_directory_path() / ("video_stack_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    constexpr int kFrames = 16;
    cv::Mat one;
    // The fixed seed gives the same noise on every run, so the measured gain does not vary between
    // runs.
    cv::RNG rng(7);
    // The shifts stay within -3..3 across and -2..2 down: frame 1 gets 5 % 7 - 3 = 2 and 3 % 5 - 2
    // = 1. Frame 0 is moved too, by (-3, -2), which the reference below has to repeat.
    for (int i = 0; i < kFrames; ++i) {
        // A hand-held camera: each frame a few pixels off the first.
        const cv::Mat shift = (cv::Mat_<double>(2, 3) << 1, 0, (i * 5) % 7 - 3, 0, 1, (i * 3) % 5 - 2);
        cv::Mat moved;
        cv::warpAffine(photo, moved, shift, photo.size(), cv::INTER_NEAREST, cv::BORDER_REFLECT);
        // Signed 16-bit values can hold negative noise; the addition below then saturates the sum
        // to 0..255.
        cv::Mat noise(photo.size(), CV_16SC3);
        rng.fill(noise, cv::RNG::NORMAL, 0, 12);
        cv::Mat noisy;
        cv::add(moved, noise, noisy, cv::noArray(), CV_8UC3);
        if (i == 0)
            one = noisy.clone();
        char name[32];
        std::snprintf(name, sizeof name, "f%02d.png", i);
        cv::imwrite((dir / name).string(), noisy);
    }
    const std::string video = (dir / "noisy.mkv").string();
    // FFV1 is lossless and bgr0 avoids a conversion to YUV, so the only noise the stack sees is
    // the noise added here.
    const std::string command = "ffmpeg -loglevel error -y -framerate 10 -i " + (dir / "f%02d.png").string() +
                                " -c:v ffv1 -pix_fmt bgr0 " + video;
    ASSERT_EQ(std::system(command.c_str()), 0);

    VideoStackJob job(video);
    ASSERT_EQ(RunToEnd(job), VideoStackStatus::Done);
    EXPECT_EQ(job.FramesStacked(), kFrames);
    const PackedDib stacked = job.TakeResult();
    std::filesystem::remove_all(dir);
    ASSERT_EQ(stacked.bitCount(), 24);
    // The first frame is the reference; its edges gain from fewer frames where others moved away.
    const cv::Rect inner(8, 8, photo.cols - 16, photo.rows - 16);
    const cv::Mat first = (cv::Mat_<double>(2, 3) << 1, 0, -3, 0, 1, -2);
    cv::Mat reference;
    cv::warpAffine(photo, reference, first, photo.size(), cv::INTER_NEAREST, cv::BORDER_REFLECT);
    const double before = cv::PSNR(one(inner), reference(inner));
    const double after = cv::PSNR(MatOf(stacked)(inner), reference(inner));
    RecordProperty("gain_db", std::to_string(after - before));
    // For 16 frames the ideal gain is 10 log10 16 = 12.04 dB, so the bound is about 9.63 dB.
    EXPECT_GE(after - before, 0.8 * 10 * std::log10(double(kFrames)));
}

TEST(VideoStacking, AFileThatIsNoVideoIsRefused) {
    const auto path =
        std::filesystem::temp_directory_path() / ("not_video_" + std::to_string(::getpid()) + ".avi");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the job opens the file.
    std::ofstream(path) << "not a video";
    VideoStackJob job(path.string());
    EXPECT_EQ(RunToEnd(job), VideoStackStatus::OpenFailed);
    std::filesystem::remove(path);
    EXPECT_TRUE(job.TakeResult().empty());
}

TEST(VideoStacking, OneFrameIsNoStack) {
    if (!testsupport::HaveTool("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed";
    const auto path =
        std::filesystem::temp_directory_path() / ("one_frame_" + std::to_string(::getpid()) + ".mkv");
    const std::string command = "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=64x48:rate=1 -frames:v 1 "
                                "-c:v ffv1 -pix_fmt bgr0 " +
                                path.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    VideoStackJob job(path.string());
    // The video opens and holds one good frame, yet the job reports NoFrames: a single frame
    // counts as nothing to stack.
    EXPECT_EQ(RunToEnd(job), VideoStackStatus::NoFrames);
    std::filesystem::remove(path);
    EXPECT_TRUE(job.TakeResult().empty());
}

TEST(VideoStacking, MeanTruncatesEachByte) {
    // One pixel of three frames: blue 10, 11, 11; green 0, 0, 2; red 255 three times.
    const std::vector<std::uint32_t> sums = {32, 2, 765};
    // 32 / 3 = 10.67 gives 10 and 2 / 3 gives 0, where rounding would give 11 and 1.
    const PackedDib mean = MeanOfFrameSums(sums, 3, 1, 1);
    ASSERT_EQ(mean.bitCount(), 24);
    EXPECT_EQ(mean.topRow(0)[0], 10);
    EXPECT_EQ(mean.topRow(0)[1], 0);
    EXPECT_EQ(mean.topRow(0)[2], 255);
    EXPECT_TRUE(MeanOfFrameSums(sums, 0, 1, 1).empty());
    // A 2 x 1 image needs six sums, and three are given.
    EXPECT_TRUE(MeanOfFrameSums(sums, 3, 2, 1).empty()) << "sums of another size";
}
