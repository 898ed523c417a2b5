#include "sdk/pixwork/pxwk_hdr.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The shot as 8-bit BGR rows in the image's own (bottom-up) order; the merge is per pixel and the
// alignment shifts by whole pixels, so the row order does not matter.
cv::Mat BgrOf(const PackedDib& image) {
    const int type = image.bitCount() == 24 ? CV_8UC3 : CV_8UC1;
    const cv::Mat rows(image.height(), image.width(), type, const_cast<std::uint8_t*>(image.bits()),
                       image.stride());
    cv::Mat bgr;
    if (type == CV_8UC1)
        cv::cvtColor(rows, bgr, cv::COLOR_GRAY2BGR);
    else
        bgr = rows.clone();
    return bgr;
}

bool Mergeable(const PackedDib* image, const PackedDib& first) {
    return image && !image->empty() && (image->bitCount() == 8 || image->bitCount() == 24) &&
           image->bitCount() == first.bitCount() && image->width() == first.width() &&
           image->height() == first.height() && image->height() > 0;
}

} // namespace

PackedDib pxwk_hdr(const PackedDib* const* images, std::uint64_t count) {
    if (count < 2 || !images[0])
        return {};
    const PackedDib& first = *images[0];
    std::vector<cv::Mat> shots;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (!Mergeable(images[i], first))
            return {};
        shots.push_back(BgrOf(*images[i]));
    }
    try {
        cv::createAlignMTB()->process(shots, shots);
        cv::Mat fused;
        cv::createMergeMertens()->process(shots, fused);
        cv::Mat result;
        fused.convertTo(result, CV_8UC3, 255.0);
        PackedDib out = PackedDib::Create(first.width(), first.height(), 24);
        if (out.empty())
            return {};
        out.header()->biXPelsPerMeter = first.header()->biXPelsPerMeter;
        out.header()->biYPelsPerMeter = first.header()->biYPelsPerMeter;
        for (int y = 0; y < result.rows; ++y)
            std::memcpy(out.row(y), result.ptr(y), std::size_t(result.cols) * 3);
        return out;
    } catch (const cv::Exception&) {
        return {};
    } catch (const std::bad_alloc&) {
        return {};
    }
}
