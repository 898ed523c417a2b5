#pragma once
// Block-matching and 3D filtering (Dabov, Foi, Katkovnik and Egiazarian, "Image denoising by sparse
// 3D transform-domain collaborative filtering", IEEE TIP 16(8), 2007) of a grey or colour picture:
// the hard-thresholding step gives a basic estimate, the Wiener step the final one. A colour picture
// is filtered in an orthonormal opponent colour space (luminance and two colour differences, as the
// paper's colour variant), its blocks matched on the luminance. Bands of reference rows run side by
// side on OpenCV's thread pool.

#include <opencv2/core.hpp>

struct Bm3dOptions {
    float sigma = 0;       // the noise's standard deviation in the picture's units
    int blockSize = 8;     // a power of two from 2 to 32
    int searchWindow = 16; // side of the square searched around each reference block
    int referenceStep = 4; // pixels between reference blocks
    int candidateStep = 1; // pixels between the search window's candidates
    int hardGroup = 16;    // most blocks a group holds in the first step (a power of two)
    int wienerGroup = 16;  // and in the second
};

// The denoised picture of a CV_32FC1 or CV_32FC3 (blue, green, red) one, values at the 8-bit scale
// (the matching limits are the paper's for 0..255). A picture smaller than a block comes back as it is.
cv::Mat Bm3dDenoise(const cv::Mat& picture, const Bm3dOptions& options);
