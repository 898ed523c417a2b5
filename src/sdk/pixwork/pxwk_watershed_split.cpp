/*
 * Turns the caller's mask into 255 / 0 in place, has its objects labelled, and clears and counts
 * the pixels where two labels touch.
 */
#include "sdk/pixwork/pxwk_watershed_split.h"

#include "sdk/pixwork/pxwk_segm_steps.h"

#include <opencv2/core.hpp>

std::size_t pxwk_watershed_split(std::uint8_t* pixels, int width, int height, std::ptrdiff_t stride) {
    if (!pixels || width <= 0 || height <= 0)
        return 0;
    cv::Mat mask(height, width, CV_8U, pixels, std::size_t(stride));
    mask.setTo(255, mask != 0);
    const cv::Mat labels = LabelSegmObjects(mask, true);
    std::size_t cut = 0;
    for (int y = 0; y < height; ++y) {
        const auto* row = labels.ptr<std::int32_t>(y);
        const auto* below = y + 1 < height ? labels.ptr<std::int32_t>(y + 1) : nullptr;
        std::uint8_t* out = mask.ptr<std::uint8_t>(y);
        for (int x = 0; x < width; ++x) {
            const std::int32_t l = row[x];
            if (l <= 0)
                continue;
            // Looking only right and down clears one side of each contact: labels 1 1 2 2 lose
            // just the second pixel. Labels are compared, not mask values, so earlier cuts do not
            // affect later ones.
            const bool right = x + 1 < width && row[x + 1] > 0 && row[x + 1] != l;
            const bool down = below && below[x] > 0 && below[x] != l;
            if (right || down) {
                out[x] = 0;
                ++cut;
            }
        }
    }
    return cut;
}
