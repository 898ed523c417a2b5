// The live stacker's arithmetic on synthetic star fields with known moves: stars found where they
// were put, shifts recovered, the noise of N frames falling as a mean of N should, and Additive
// showing the sum of the frames as NumPy computes it, scaled down only where it would pass 255.

#include "files/outside_python.h"
#include "sdk/pixwork/live_stack_engine.h"
#include "sdk/pixwork/pxwk_livestack.h"
#include "sdk/pixwork/star_detection.h"
#include "sdk/pixwork/star_matching.h"
#include "support/test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

namespace {

constexpr int kSize = 256;
constexpr double kSky = 40;

void DrawStar(cv::Mat& sky, cv::Point2d at, double flux) {
    for (int y = std::max(0, int(at.y) - 6); y <= std::min(sky.rows - 1, int(at.y) + 6); ++y)
        for (int x = std::max(0, int(at.x) - 6); x <= std::min(sky.cols - 1, int(at.x) + 6); ++x) {
            const double r2 = (x - at.x) * (x - at.x) + (y - at.y) * (y - at.y);
            sky.at<float>(y, x) += float(flux / (2 * M_PI * 1.69) * std::exp(-r2 / (2 * 1.69)));
        }
}

// A star field of Gaussian stars (sigma 1.3) over a flat sky, seen with its origin moved by `shift`
// (a star at p in the scene lies at p - shift in the frame), noise-free, as floats.
cv::Mat StarField(cv::Point2d shift, std::uint32_t seed = 7, int stars = 60) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> place(-20, kSize + 20), flux(300, 3000);
    cv::Mat sky(kSize, kSize, CV_32F, cv::Scalar(kSky));
    for (int s = 0; s < stars; ++s) {
        const cv::Point2d at(place(random) - shift.x, place(random) - shift.y);
        DrawStar(sky, at, flux(random));
    }
    return sky;
}

cv::Mat Noisy(const cv::Mat& clean, double sigma, std::uint32_t seed) {
    cv::Mat noise(clean.size(), CV_32F);
    cv::theRNG().state = seed;
    cv::randn(noise, 0, sigma);
    cv::Mat grey, bgr;
    cv::Mat(clean + noise).convertTo(grey, CV_8U);
    cv::cvtColor(grey, bgr, cv::COLOR_GRAY2BGR);
    return bgr;
}

// Mean squared difference to the clean field away from the border a move uncovers.
double ErrorPower(const cv::Mat& bgr, const cv::Mat& clean) {
    cv::Mat grey, f;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    grey.convertTo(f, CV_32F);
    const cv::Rect inner(16, 16, kSize - 32, kSize - 32);
    cv::Mat d = f(inner) - clean(inner);
    return cv::mean(d.mul(d))[0];
}

cv::Point2d Move(int k) {
    return {3.0 * std::sin(k * 0.9) + 0.3 * k, 2.0 * std::cos(k * 1.3) - 0.2 * k};
}

} // namespace

TEST(StarDetection, FindsTheBrightStarsWhereTheyWereBrightestFirst) {
    cv::Mat clean(kSize, kSize, CV_32F, cv::Scalar(kSky));
    DrawStar(clean, {60.3, 80.7}, 800);
    DrawStar(clean, {190.6, 30.2}, 2500);
    cv::Mat grey;
    cv::cvtColor(Noisy(clean, 2, 1), grey, cv::COLOR_BGR2GRAY);
    const std::vector<DetectedStar> found = FindStars(grey, 10);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NEAR(found[0].centre.x, 190.6, 0.1);
    EXPECT_NEAR(found[0].centre.y, 30.2, 0.1);
    EXPECT_NEAR(found[1].centre.x, 60.3, 0.1);
    EXPECT_NEAR(found[1].centre.y, 80.7, 0.1);
    EXPECT_EQ(FindStars(grey, 1).size(), 1u);
}

TEST(StarMatching, RecoversAKnownShiftAndReportsWhatItCannotMatch) {
    cv::Mat a, b, blank, other;
    cv::cvtColor(Noisy(StarField({0, 0}), 4, 1), a, cv::COLOR_BGR2GRAY);
    cv::cvtColor(Noisy(StarField({5.3, -7.6}), 4, 2), b, cv::COLOR_BGR2GRAY);
    cv::cvtColor(Noisy(cv::Mat(kSize, kSize, CV_32F, cv::Scalar(kSky)), 4, 3), blank, cv::COLOR_BGR2GRAY);
    cv::cvtColor(Noisy(StarField({0, 0}, 99), 4, 4), other, cv::COLOR_BGR2GRAY);
    const auto ref = FindStars(a, 40);
    cv::Mat t;
    ASSERT_EQ(MatchStars(ref, FindStars(b, 40), t), StarMatchResult::Matched);
    // The frame's pixels move by the scene's shift onto the reference.
    EXPECT_NEAR(t.at<double>(0, 2), 5.3, 0.1);
    EXPECT_NEAR(t.at<double>(1, 2), -7.6, 0.1);
    EXPECT_NEAR(t.at<double>(0, 0), 1.0, 0.002);
    EXPECT_EQ(MatchStars(ref, FindStars(blank, 40), t), StarMatchResult::TooFewStars);
    EXPECT_EQ(MatchStars(ref, FindStars(other, 40), t), StarMatchResult::NoMatches);
}

// N noisy moving frames stacked by star matching gain at least 80 % of 10 log10 N dB against the
// clean field at the first frame's place; unaligned, the moved stars smear and the error grows.
TEST(LiveStackEngine, AlignedMeanOfNoisyFramesGainsTheSnrOfAMean) {
    constexpr int kFrames = 16;
    const cv::Mat clean = StarField(Move(0));
    for (const bool align : {true, false}) {
        LiveStackEngine engine({LiveStackMode::Average, LiveStackSubject::DeepSky, align, kFrames});
        cv::Mat stacked, first;
        for (int k = 0; k < kFrames; ++k) {
            const cv::Mat frame = Noisy(StarField(Move(k)), 8, 100 + k);
            if (k == 0)
                first = frame;
            ASSERT_EQ(engine.Add(frame, stacked), LiveStackStatus::Stacked) << k;
        }
        EXPECT_EQ(engine.FramesStacked(), kFrames);
        const double gain = 10 * std::log10(ErrorPower(first, clean) / ErrorPower(stacked, clean));
        if (align)
            EXPECT_GT(gain, 0.8 * 10 * std::log10(kFrames)) << gain;
        else
            EXPECT_LT(gain, 3.0) << gain;
    }
}

TEST(LiveStackEngine, PlanetsCentreOnTheirBrightnessAndAdditiveSums) {
    const auto disc = [](cv::Point2d centre) {
        cv::Mat f(kSize, kSize, CV_32F, cv::Scalar(10));
        cv::circle(f, cv::Point(int(centre.x * 16), int(centre.y * 16)), 40 * 16, cv::Scalar(60), cv::FILLED,
                   cv::LINE_AA, 4);
        return f;
    };
    LiveStackEngine engine({LiveStackMode::Additive, LiveStackSubject::Planet, true, 4});
    cv::Mat stacked;
    for (int k = 0; k < 4; ++k)
        ASSERT_EQ(engine.Add(Noisy(disc({100.0 + 7 * k, 120.0 - 5 * k}), 2, k), stacked),
                  LiveStackStatus::Stacked);
    cv::Mat grey;
    cv::cvtColor(stacked, grey, cv::COLOR_BGR2GRAY);
    // Four frames summed: the disc at 4 x 60 where the first frame had it; the sky at 40.
    EXPECT_NEAR(grey.at<std::uint8_t>(120, 100), 240, 6);
    EXPECT_NEAR(grey.at<std::uint8_t>(120, 100 + 55), 40, 4);
    // A frame with nothing above the sky is not taken, nor one of another size.
    EXPECT_EQ(engine.Add(Noisy(cv::Mat(kSize, kSize, CV_32F, cv::Scalar(10)), 0, 9), stacked),
              LiveStackStatus::NotTaken);
    EXPECT_EQ(engine.Add(cv::Mat(8, 8, CV_8UC3, cv::Scalar::all(9)), stacked), LiveStackStatus::NotTaken);
}

namespace {

void WriteRaw(const cv::Mat& bgr, const std::filesystem::path& file) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bgr.data), std::streamsize(bgr.total() * bgr.elemSize()));
}

cv::Mat ReadRaw(const std::filesystem::path& file, cv::Size size) {
    cv::Mat bgr(size, CV_8UC3);
    std::ifstream(file, std::ios::binary)
        .read(reinterpret_cast<char*>(bgr.data), std::streamsize(bgr.total() * bgr.elemSize()));
    return bgr;
}

// NumPy's sum of the frames (raw BGR files 0.raw..), scaled down as a whole only where it would pass
// 255, rounded: what Additive shows of frames it holds all of.
constexpr const char* kNumpySum = R"(import sys, numpy as np
h, w, n = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
total = sum(np.fromfile(f"{k}.raw", np.uint8).astype(np.float64) for k in range(n))
scale = min(1.0, 255.0 / total.max()) if total.max() > 0 else 1.0
np.clip(np.rint(total * scale), 0, 255).astype(np.uint8).tofile("sum.raw")
)";

} // namespace

// Additive over a normal photograph, a dim copy of it and a faint one, each frame exposed a little
// differently: what the stacker shows matches NumPy's scaled sum, the dim copy comes out brighter
// than any frame, and a normal scene keeps its range instead of going white.
TEST(LiveStackEngine, AdditiveShowsTheSumScaledToFitAsNumpyComputesIt) {
    const std::string python = outside::PythonWith("numpy");
    if (python.empty())
        GTEST_SKIP() << "numpy is not installed";
    const cv::Mat photo = cv::imread((testsupport::DataDir() / "composite" / "coffee.png").string());
    ASSERT_FALSE(photo.empty());
    constexpr int kFrames = 10;
    for (const double exposure : {1.0, 0.3, 0.05}) {
        SCOPED_TRACE(exposure);
        QTemporaryDir folder;
        const std::filesystem::path dir = folder.path().toStdString();
        LiveStackEngine engine({LiveStackMode::Additive, LiveStackSubject::Planet, false, kFrames});
        cv::Mat stacked, brightestFrame;
        double frameMax = 0;
        for (int k = 0; k < kFrames; ++k) {
            cv::Mat frame;
            photo.convertTo(frame, CV_8UC3, exposure * (0.9 + 0.02 * k));
            frameMax = std::max(frameMax, cv::norm(frame, cv::NORM_INF));
            WriteRaw(frame, dir / (std::to_string(k) + ".raw"));
            ASSERT_EQ(engine.Add(frame, stacked), LiveStackStatus::Stacked);
        }
        ASSERT_TRUE(outside::RunPython(python, dir, kNumpySum,
                                       std::to_string(photo.rows) + " " + std::to_string(photo.cols) + " " +
                                           std::to_string(kFrames)));
        const cv::Mat expected = ReadRaw(dir / "sum.raw", photo.size());
        // The running mean is kept in floats; NumPy sums in doubles.
        EXPECT_LE(cv::norm(stacked, expected, cv::NORM_INF), 1.0);
        cv::Mat grey;
        cv::cvtColor(stacked, grey, cv::COLOR_BGR2GRAY);
        EXPECT_LT(cv::countNonZero(grey >= 254), int(grey.total() / 100));
        EXPECT_GE(cv::norm(stacked, cv::NORM_INF), std::min(250.0, 0.9 * kFrames * frameMax));
    }
}

// The threaded stacker answers every frame it takes on its own thread and none after Stop.
TEST(LiveStacker, CallsBackUntilStoppedAndRefusesNumbersOutOfRange) {
    std::atomic<int> results{0};
    LiveStacker stacker(LiveStackMode::Average, LiveStackSubject::DeepSky,
                        [&](LiveStackStatus status, const cv::Mat& stacked) {
                            EXPECT_EQ(status, LiveStackStatus::Stacked);
                            EXPECT_FALSE(stacked.empty());
                            ++results;
                        });
    EXPECT_FALSE(stacker.SetNumber(0));
    EXPECT_FALSE(stacker.SetNumber(100));
    EXPECT_TRUE(stacker.SetNumber(99));
    EXPECT_EQ(stacker.Number(), 99);
    stacker.Start();
    for (int k = 0; k < 5; ++k) {
        stacker.Add(Noisy(StarField(Move(k)), 8, k));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (results.load() <= k && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(results.load(), 5);
    stacker.Stop();
    stacker.Add(Noisy(StarField(Move(6)), 8, 6));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(results.load(), 5);
}
