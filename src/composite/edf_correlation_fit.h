#pragma once
// Fitting a neighbour map by the enhanced correlation coefficient (Evangelidis and Psarakis, 2008:
// "Parametric image alignment using enhanced correlation coefficient maximization"): the map that
// maximises the zero-mean normalised correlation of the two grey levels, found by Gauss-Newton
// steps from a start. It goes by the grey levels themselves, not by their phases, so it holds on
// pictures phase correlation finds little in: smooth shading, whose few frequencies whitening
// drowns in noise, and a few specks on black. Both pictures are smoothed alike first, so that
// frames focused differently compare by what they share.

#include "composite/edf_ecc_fit.h"

#include <opencv2/core.hpp>

#include <optional>
#include <vector>

struct EdfCorrelationFit {
    cv::Matx23d map;           // moving-frame coordinates of each reference pixel
    double coefficient = -1.0; // correlation of the pictures under the map, -1..1
    double compared = -1.0;    // correlation under the map given to compare with, measured alike
};

// The fit in its steps, for a caller that runs the starts on threads of its own: the smoothed levels
// of both greys, each start fitted on the coarsest level, then the best of them carried to the
// finest. Its methods only read the levels, and may run at the same time.
class EdfCorrelationFitter {
public:
    // Reference and moving: single-channel float greys of the same size, not empty.
    EdfCorrelationFitter(const cv::Mat& reference, const cv::Mat& moving);

    struct Start {
        bool converged = false;
        cv::Matx23d map;           // on the coarsest level
        double correlation = -2.0; // there
    };
    Start FitStart(const cv::Matx23d& start, bool rotation) const;
    // Whether a start converged to a map Finish carries on.
    static bool AnyFitted(const std::vector<Start>& starts);
    // From the starts' results, in the order of the starts (the first of equals wins); `compared`
    // is left to Compared.
    EdfCorrelationFit Finish(const std::vector<Start>& starts, bool rotation) const;
    // The correlation under another map, measured as the fit's is.
    double Compared(const cv::Matx23d& map) const;

    struct Level {
        cv::Mat reference;
        cv::Mat moving;
        std::optional<EdfEccPair> fitted; // on the levels the maps are fitted on
    };

private:
    std::vector<Level> levels_; // finest first; those finer than the finest fitted are empty
    std::size_t coarsest_ = 0;
    std::size_t finest_ = 0;
};

// The best map, a similarity (with rotation only when asked), found from each start in turn; the
// coefficient -1 when no start converged. Reference and moving are single-channel float greys of
// the same size. A correlation is measured on the smoothed greys, over the part of the reference
// the moved frame covers; `compared`, when given, is measured the same way, so that another map
// can be weighed against the fit.
EdfCorrelationFit EdfFitByCorrelation(const cv::Mat& reference, const cv::Mat& moving,
                                      const std::vector<cv::Matx23d>& starts, bool rotation,
                                      const cv::Matx23d* compared = nullptr);
