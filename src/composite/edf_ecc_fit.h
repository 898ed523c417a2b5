#pragma once
// Enhanced correlation coefficient maximisation (Evangelidis and Psarakis, "Parametric image
// alignment using enhanced correlation coefficient maximization", IEEE TPAMI 30(10), 2008): the
// forward-additive Gauss-Newton iteration, with its illumination factor lambda, for an affine map
// or a shift. It keeps the arithmetic of OpenCV's findTransformECC (3x3 Gaussian of both pictures,
// central-difference gradients, its warp grid with zero outside, the mask of pixels whose nearest
// source lies in the picture, the float map), which the registration's limits were set with. Ours
// prepares a pair once for all its fits and makes each iteration's sums in one pass over the
// pixels, where the library's call warped three pictures and a mask into fresh ones and built a
// six-plane Jacobian every iteration: at 256 x 192, 3 ms an iteration against about 0.6 ms.

#include <opencv2/core.hpp>

#include <optional>

enum class EdfEccMotion { Shift, Affine };

struct EdfEccOptions {
    EdfEccMotion motion = EdfEccMotion::Affine;
    int iterations = 50;
    double epsilon = 1e-4; // the iteration stops once the coefficient changes less
};

// Two single-channel pictures of one size (8-bit or float), smoothed and differentiated once.
// Fit only reads them and may run on several threads at once.
class EdfEccPair {
public:
    EdfEccPair(const cv::Mat& reference, const cv::Mat& moving);

    // Refines `map` (the moving picture's coordinates of each reference pixel) in place; the
    // coefficient it reached, nothing where the iteration failed: no pixel in common, a flat
    // picture, or a step that would lower the correlation (uncorrelated or apart pictures).
    std::optional<double> Fit(cv::Matx23f& map, const EdfEccOptions& options) const;

private:
    cv::Mat reference_, moving_, gradientX_, gradientY_; // CV_32F
};
