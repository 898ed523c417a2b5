#pragma once
// The zero-mean normalised correlation of a reference and a moving picture brought under it by an
// affine map, over the reference pixels the moved picture covers two pixels in from its edge: the
// coefficient OpenCV's computeECC gives for the picture warpAffine moves (bilinear, zero outside)
// and the mask of covered pixels eroded by a 5 x 5 square. Ours samples only the pixels it sums,
// with no moved picture or mask pictures of their own.

#include <opencv2/core.hpp>

#include <cstddef>

// Plain sums over the pixels compared, and the zero-mean figures made from them. The means are
// subtracted as floats, as the library subtracts them from float pictures.
struct EdfCorrelationMoments {
    double count = 0, reference = 0, referenceSquares = 0, moving = 0, movingSquares = 0, product = 0;

    EdfCorrelationMoments& operator+=(const EdfCorrelationMoments& more) {
        count += more.count;
        reference += more.reference;
        referenceSquares += more.referenceSquares;
        moving += more.moving;
        movingSquares += more.movingSquares;
        product += more.product;
        return *this;
    }

    struct Centred {
        double referenceMean, movingMean; // as subtracted
        double referenceNorm, movingNorm; // square roots of the sums of squared deviations
        double correlation;               // sum of the products of the deviations
        // Not a number where either picture is flat (the library divides zero by zero there; the
        // products summed here need not cancel to zero exactly).
        double Coefficient() const;
    };
    Centred Centre() const;
};

struct EdfCoveredCorrelation {
    double coefficient = 0.0; // NaN where either picture is flat there
    std::size_t covered = 0;  // pixels compared
};

// Reference and moving: CV_32F pictures of one size; `map` gives the moving picture's coordinates
// of each reference pixel.
EdfCoveredCorrelation EdfCorrelateCovered(const cv::Mat& reference, const cv::Mat& moving,
                                          const cv::Matx23d& map);
