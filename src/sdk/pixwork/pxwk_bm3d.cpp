#include "sdk/pixwork/pxwk_bm3d.h"

#include "sdk/pixwork/bm3d_denoise.h"
#include "sdk/pixwork/pxwk_picture.h"

#include <bit>

namespace {

constexpr double kDeepPerLevel = 257.0; // 16-bit samples per 8-bit level

} // namespace

int pxwk_bm3d(PackedDib& image, float sigma, int blockSize, int searchWindow) {
    if (blockSize < 2 || blockSize > 32 || !std::has_single_bit(unsigned(blockSize)) || searchWindow < 1)
        return -1;
    Bm3dOptions options;
    options.sigma = sigma;
    options.blockSize = blockSize;
    options.searchWindow = searchWindow;
    return FilterPictureInPlace(image, PictureDepths::GreyOr24OrDeep, [&](const cv::Mat& s, cv::Mat& d) {
        // Floating point at the 8-bit scale, where the matching limits hold; deep colour keeps its
        // 16 bits on the way back.
        const double scale = s.depth() == CV_16U ? kDeepPerLevel : 1.0;
        cv::Mat samples;
        s.convertTo(samples, CV_32F, 1 / scale);
        Bm3dDenoise(samples, options).convertTo(d, s.type(), scale);
    });
}
