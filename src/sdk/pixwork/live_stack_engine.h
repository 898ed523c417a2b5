#pragma once
// The live stacker's arithmetic: each 8-bit colour frame is laid onto the first (star matching for
// deep sky, the brightness centroid for planets) and folded into a running mean over about the last
// N frames. Until N frames are in, the mean is the plain mean of all of them; after that each new
// frame weighs 1/N (an exponential mean), so memory stays one frame however long the stack runs.
// Average shows the mean; Additive shows the sum of the frames it holds (the mean times their
// count), which brightens a faint sky, scaled down as a whole where the sum would pass 8 bits.

#include "sdk/pixwork/star_detection.h"

#include <opencv2/core.hpp>

#include <vector>

enum class LiveStackMode { Additive = 1, Average = 2 };
enum class LiveStackSubject { Planet = 1, DeepSky = 2 };

// What became of a frame; the values are the stacker's status codes.
enum class LiveStackStatus {
    Stacked = 0,
    NotTaken = 1, // another size than the stack, or nothing above the sky to centre on
    TooFewStars = 2,
    NoMatches = 3,
};

struct LiveStackOptions {
    LiveStackMode mode = LiveStackMode::Additive;
    LiveStackSubject subject = LiveStackSubject::Planet;
    bool align = true;
    int number = 10; // frames the mean holds, 1..99
};

constexpr int kLiveStackMinimumNumber = 1;
constexpr int kLiveStackMaximumNumber = 99;

class LiveStackEngine {
public:
    explicit LiveStackEngine(const LiveStackOptions& options);

    void SetAlign(bool align) { options_.align = align; }
    void SetNumber(int number);
    const LiveStackOptions& Options() const { return options_; }

    // Folds in one 8-bit BGR frame; on Stacked, `stacked` holds the picture to show (8-bit BGR).
    LiveStackStatus Add(const cv::Mat& frame, cv::Mat& stacked);
    int FramesStacked() const { return held_; }

private:
    LiveStackStatus Align(const cv::Mat& frame, cv::Mat& aligned);
    // What the mean is multiplied by for display.
    double DisplayGain() const;

    LiveStackOptions options_;
    cv::Mat mean_; // CV_32FC3
    cv::Mat referenceGrey_;
    std::vector<DetectedStar> referenceStars_;
    cv::Point2d referenceCentre_;
    int held_ = 0;
};
