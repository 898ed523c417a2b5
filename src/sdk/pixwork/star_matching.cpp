#include "sdk/pixwork/star_matching.h"

#include <opencv2/calib3d.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Stars that cast a vote: every pair of these is a candidate shift.
constexpr std::size_t kVotingStars = 15;
// Pixels within which a shifted star counts as landing on a reference star.
constexpr float kTolerance = 2.0f;

// Pairs (frame index, reference index) that the shift brings together, each star used once.
std::vector<std::pair<int, int>> PairsUnder(const std::vector<DetectedStar>& reference,
                                            const std::vector<DetectedStar>& frame, cv::Point2f shift) {
    std::vector<std::pair<int, int>> pairs;
    std::vector<bool> used(reference.size(), false);
    for (std::size_t j = 0; j < frame.size(); ++j) {
        const cv::Point2f moved = frame[j].centre + shift;
        int best = -1;
        float bestDistance = kTolerance;
        for (std::size_t i = 0; i < reference.size(); ++i) {
            if (used[i])
                continue;
            const float d = float(cv::norm(reference[i].centre - moved));
            if (d <= bestDistance) {
                bestDistance = d;
                best = int(i);
            }
        }
        if (best >= 0) {
            used[std::size_t(best)] = true;
            pairs.emplace_back(int(j), best);
        }
    }
    return pairs;
}

} // namespace

StarMatchResult MatchStars(const std::vector<DetectedStar>& reference, const std::vector<DetectedStar>& frame,
                           cv::Mat& transform) {
    if (int(reference.size()) < kMinimumMatchedStars || int(frame.size()) < kMinimumMatchedStars)
        return StarMatchResult::TooFewStars;
    std::vector<std::pair<int, int>> bestPairs;
    const std::size_t voters = kVotingStars;
    for (std::size_t i = 0; i < std::min(voters, reference.size()); ++i)
        for (std::size_t j = 0; j < std::min(voters, frame.size()); ++j) {
            std::vector<std::pair<int, int>> pairs =
                PairsUnder(reference, frame, reference[i].centre - frame[j].centre);
            if (pairs.size() > bestPairs.size())
                bestPairs = std::move(pairs);
        }
    // A few stars of unrelated fields meet by chance under some shift; a third of them do not.
    const int needed = std::max<int>(kMinimumMatchedStars, int(std::min(reference.size(), frame.size()) / 3));
    if (int(bestPairs.size()) < needed)
        return StarMatchResult::NoMatches;
    std::vector<cv::Point2f> from, to;
    for (const auto& [j, i] : bestPairs) {
        from.push_back(frame[std::size_t(j)].centre);
        to.push_back(reference[std::size_t(i)].centre);
    }
    cv::Mat fitted = cv::estimateAffinePartial2D(from, to, cv::noArray(), cv::RANSAC, kTolerance);
    if (fitted.empty())
        return StarMatchResult::NoMatches;
    transform = fitted;
    return StarMatchResult::Matched;
}
