#include "composite/edf_phase_correlation.h"

#include "composite/edf_affine_warp.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// A textured grey picture, and the same picture moved by whole pixels (edges repeated).
cv::Mat Texture(cv::Size size) {
    cv::Mat noise(size, CV_32F);
    cv::RNG rng(7);
    rng.fill(noise, cv::RNG::UNIFORM, 0.0, 255.0);
    cv::GaussianBlur(noise, noise, cv::Size(0, 0), 1.5);
    return noise;
}

cv::Mat Moved(const cv::Mat& picture, int dx, int dy) {
    cv::Mat moved;
    const cv::Matx23d shift(1, 0, dx, 0, 1, dy);
    cv::warpAffine(picture, moved, shift, picture.size(), cv::INTER_NEAREST, cv::BORDER_REPLICATE);
    return moved;
}

// One correlation of every kind a registration makes: three level sizes, two band limits each,
// planned both ways, more than the process keeps windows and plans for, so that they are made again
// and let go while in use.
struct Correlation {
    cv::Size size;
    double band;
    int dx, dy;
    EdfPhasePlanning planning;
};

std::vector<Correlation> Correlations() {
    std::vector<Correlation> list;
    // Odd sizes too: the transforms' rows are padded to the half spectrum's, and the band keeps the
    // rows up to half the height.
    for (const cv::Size size : {cv::Size(512, 384), cv::Size(256, 192), cv::Size(128, 96), cv::Size(160, 120),
                                cv::Size(200, 150), cv::Size(131, 67)})
        for (const double band : {kEdfPhaseBand, kEdfPhaseBand / 4})
            list.push_back({size, band, 3 + size.width / 64, -2 - size.height / 96,
                            band == kEdfPhaseBand ? EdfPhasePlanning::Timed : EdfPhasePlanning::Estimated});
    return list;
}

EdfPhaseMatch Correlate(const Correlation& c) {
    const cv::Mat reference = Texture(c.size);
    return EdfPhaseReference(reference, c.band, c.planning).Match(Moved(reference, c.dx, c.dy));
}

} // namespace

TEST(EdfPhaseCorrelation, FindsWholePixelShiftsAtEverySizeAndBand) {
    for (const Correlation& c : Correlations()) {
        const EdfPhaseMatch match = Correlate(c);
        SCOPED_TRACE(testing::Message() << c.size << " band " << c.band);
        // moving(x + shift) = reference(x): the picture moved by (dx, dy) is found at (dx, dy).
        // The narrow band of far focus leaves the smallest size a little off (0.16 px).
        EXPECT_NEAR(match.shift.x, c.dx, 0.25);
        EXPECT_NEAR(match.shift.y, c.dy, 0.25);
        EXPECT_GT(match.peak, 0.3);
    }
}

// The windows and plans are shared by every thread: threads correlating at once, while others make
// and let go of those of other sizes and another lets go of all the process keeps, find to the last
// bit what one thread alone finds.
TEST(EdfPhaseCorrelation, ThreadsSharingWindowsFindWhatOneThreadFinds) {
    const std::vector<Correlation> list = Correlations();
    std::vector<EdfPhaseMatch> alone;
    for (const Correlation& c : list)
        alone.push_back(Correlate(c));
    EdfReleasePhaseTransforms();
    constexpr int kThreads = 4, kRounds = 3;
    std::atomic<int> differing{0};
    std::atomic<int> correlating{kThreads};
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        while (correlating.load() > 0) {
            EdfReleasePhaseTransforms();
            std::this_thread::yield();
        }
    });
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round)
                for (std::size_t i = 0; i < list.size(); ++i) {
                    // Each thread starts at another place in the list.
                    const std::size_t k = (i + std::size_t(t) * 3) % list.size();
                    const EdfPhaseMatch match = Correlate(list[k]);
                    if (match.shift != alone[k].shift || match.peak != alone[k].peak)
                        differing.fetch_add(1);
                    if (k % 4 == 0)
                        EdfReleaseThreadPhaseTransforms();
                }
            EdfReleaseThreadPhaseTransforms();
            correlating.fetch_sub(1);
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(differing.load(), 0);
    EdfReleasePhaseTransforms();
}

// A moving frame warped straight into the transform's rows matches to the bit as it does warped
// into a picture of its own first.
TEST(EdfPhaseCorrelation, AWarpedMatchIsTheMatchOfTheWarpedPicture) {
    const cv::Matx23d maps[] = {
        {1, 0, 0.5, 0, 1, -1.25}, {1.02, 0, -4.3, 0, 1.02, -3.1}, {0.99, -0.03, 5.2, 0.03, 0.99, -2.7}};
    for (const cv::Size size : {cv::Size(128, 96), cv::Size(200, 150), cv::Size(512, 384)}) {
        const cv::Mat reference = Texture(size);
        const cv::Mat moving = Moved(reference, 4, -3);
        const EdfPhaseReference side(reference);
        for (const cv::Matx23d& map : maps) {
            cv::Mat warped;
            EdfWarpGreyBilinear(moving, warped, size, map);
            const EdfPhaseMatch first = side.Match(warped);
            const EdfPhaseMatch direct = side.MatchWarped(moving, map);
            SCOPED_TRACE(testing::Message() << size << " map " << map);
            EXPECT_EQ(direct.shift.x, first.shift.x);
            EXPECT_EQ(direct.shift.y, first.shift.y);
            EXPECT_EQ(direct.peak, first.peak);
            // A tile of the warped frame, warped on its own, against the same tile of the reference.
            const cv::Rect tile(size.width / 4, size.height / 2, size.width / 4, size.height / 4);
            const EdfPhaseReference tileSide(reference(tile).clone());
            const EdfPhaseMatch tileFirst = tileSide.Match(warped(tile).clone());
            const EdfPhaseMatch tileDirect = tileSide.MatchWarped(moving, map, tile.tl());
            EXPECT_EQ(tileDirect.shift.x, tileFirst.shift.x);
            EXPECT_EQ(tileDirect.shift.y, tileFirst.shift.y);
            EXPECT_EQ(tileDirect.peak, tileFirst.peak);
        }
    }
}
