#pragma once
// The shift between two neighbours of a focus series found on their gradient pictures, for
// pictures whose detail is sparse: a sky with a line of hills, a shading crossed by a few edges, one
// small object on a plain ground. Phase correlation whitens their spectrum, and the smooth areas'
// few frequencies drown the detail; a correlation of the grey levels is led by the shading, which
// matches itself under many shifts. The gradient's magnitude is flat on smooth shading and
// carries only the edges, which both frames show (one sharp, the other blurred: both are smoothed
// alike). The shift is searched coarse to fine: every whole shift within an eighth of the frame on
// a level of at most 64 pixels, then a pixel either side of the doubled shift on each level twice
// the size, scored by the zero-mean normalised correlation over the part the two share, and the
// peak placed between pixels by a parabola on the finest level.

#include <opencv2/core.hpp>

#include <array>

// A reduced grey's gradient picture, as the search and EdfGradientCorrelation compare it: a band
// along the frame's edges left out (the same on all sides), whose smoothing reflects the frame.
cv::Mat EdfGradientPicture(const cv::Mat& grey);

struct EdfGradientShift {
    cv::Point2d shift;         // moving(x + shift) = reference(x), in the pictures' pixels
    double correlation = -1.0; // of the gradient pictures at the whole shift found, -1 when none
};

// Gradient pictures of the same size, from EdfGradientPicture.
EdfGradientShift EdfSearchGradientShift(const cv::Mat& reference, const cv::Mat& moving);

// The shift placed between pixels by the correlation's own gradient steps (an ECC fit of the shift
// alone, edf_ecc_fit.h), starting from `shift`; `shift` where the fit does not converge within a
// pixel of it. The search's parabola through whole-pixel samples is off by up to a tenth of a pixel.
cv::Point2d EdfRefineGradientShift(const cv::Mat& reference, const cv::Mat& moving, cv::Point2d shift);

// The correlation of the gradient pictures of greys of `greySize` under a map of the greys (the
// moving grey's coordinates of each reference pixel) over the part it covers; -1 where it covers
// less than a quarter.
double EdfGradientCorrelation(const cv::Mat& reference, const cv::Mat& moving, const cv::Matx23d& map,
                              cv::Size greySize);
// The same over each quarter of the reference (left to right, top to bottom) alone; -1 where a
// quarter is flat or the moved picture covers less than a quarter of it.
std::array<double, 4> EdfGradientCorrelationInQuarters(const cv::Mat& reference, const cv::Mat& moving,
                                                       const cv::Matx23d& map, cv::Size greySize);
// How much the gradient picture varies in each quarter (standard deviation), in that order.
std::array<double, 4> EdfGradientDetailInQuarters(const cv::Mat& gradient);
