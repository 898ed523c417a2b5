#pragma once
// Band-limited phase correlation (Kuglin and Hines, 1975; the band limit after Takita et al.,
// 2003): the cross-power spectrum of two windowed pictures is whitened, so that pictures blurred
// differently by defocus still match where their phases agree, and weighted by a Gaussian over
// frequency, so that the highest frequencies (which defocus has left as noise, and whitening has
// raised) do not scatter the peak. The peak gives the shift, its height how well the pictures
// match: 1 for identical pictures, near 0 for unrelated ones.

#include "composite/edf_hann_window.h"

#include <opencv2/core.hpp>

// The offset of the vertex of the parabola through three samples a step apart, from the middle
// one, within half a step (0 when they do not bend down): where a sampled peak lies between samples.
double EdfParabolaPeak(double below, double centre, double above);

// The band limit that suits pictures focused alike.
constexpr double kEdfPhaseBand = 0.5;

struct EdfPhaseMatch {
    cv::Point2d shift; // moving(x + shift) = reference(x)
    double peak = 0.0;
};

// Each thread keeps the transforms' arrays for the sizes it correlated last; they end with the
// thread. The FFTW plans and band weights of the sizes used last are the process's, shared by every
// thread. This lets go of this thread's arrays and of the process's plans and band weights (a
// thread's arrays hold on to their plans until they go too). The thread that stops focus stacking
// calls it before FFTW is cleaned up: destroying a plan after the clean-up would touch freed memory.
void EdfReleasePhaseTransforms();
// This thread's arrays only: the plans and band weights stay for the other threads and the next pair.
void EdfReleaseThreadPhaseTransforms();

// How the transforms of a size are planned. Where the planner's choices are kept in a file
// (edf_fftw_wisdom.h), timing the candidates pays for the registration's own sizes, a few of at most
// 512 pixels that every job from one camera meets again; other sizes (the check's shared views,
// which vary from job to job) are estimated, or take the timed choice of their size where one is kept.
enum class EdfPhasePlanning { Estimated, Timed };

// The reference's side of the correlation, prepared once for many moving pictures of its size.
class EdfPhaseReference {
public:
    // Single-channel float. The band limit is a Gaussian weight over frequency of this sigma, in
    // times the Nyquist frequency.
    explicit EdfPhaseReference(const cv::Mat& reference, double bandSigma = kEdfPhaseBand,
                               EdfPhasePlanning planning = EdfPhasePlanning::Estimated);
    // The correlation of `area` of the pictures alone: the window covers the area and is zero
    // around it, and the transforms are of the whole pictures' size, which one job meets again and
    // again (areas vary from pair to pair, and a new size costs a plan).
    EdfPhaseReference(const cv::Mat& reference, const cv::Rect& area, double bandSigma = kEdfPhaseBand);
    EdfPhaseMatch Match(const cv::Mat& moving) const; // same size and type as the reference
    // The match of `moving` brought under the reference by `map` (EdfWarpGreyBilinear): the same
    // as warping it first, without a picture of its own for the warped frame. With an `origin`, the
    // reference is the part of a larger picture that starts there, and the match that of the same
    // part of the warped frame.
    EdfPhaseMatch MatchWarped(const cv::Mat& moving, const cv::Matx23d& map, cv::Point origin = {}) const;
    cv::Size size() const { return window_.size(); }

private:
    // The match once the moving picture's windowed half spectrum is in this thread's transforms.
    EdfPhaseMatch MatchTransformed() const;
    EdfPhasePlanning planning_;
    EdfHannWindow window_;
    cv::Mat spectrum_; // the half of the spectrum a real picture's other half mirrors
    cv::Mat band_;     // its frequency weights, scaled so that identical pictures peak at 1
};
