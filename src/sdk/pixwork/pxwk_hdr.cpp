#include "sdk/pixwork/pxwk_hdr.h"

#include "sdk/pixwork/exposure_alignment.h"
#include "sdk/pixwork/exposure_fusion.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <vector>

namespace {

// The shot as 8-bit BGR rows in the image's own (bottom-up) order; the merge is per pixel and the
// alignment shifts by whole pixels, so the row order does not matter. Colour shots are read where
// they lie: alignment replaces a shot instead of writing into it.
cv::Mat BgrOf(const PackedDib& image) {
    const int type = image.bitCount() == 24 ? CV_8UC3 : CV_8UC1;
    const cv::Mat rows(image.height(), image.width(), type, const_cast<std::uint8_t*>(image.bits()),
                       image.stride());
    if (type == CV_8UC3)
        return rows;
    cv::Mat bgr;
    cv::cvtColor(rows, bgr, cv::COLOR_GRAY2BGR);
    return bgr;
}

// The fused picture as 8 bits into the image's rows, band by band on all cores.
void WriteRows(const cv::Mat& fused, PackedDib& out) {
    cv::Mat rows(out.height(), out.width(), CV_8UC3, out.bits(), out.stride());
    cv::parallel_for_(cv::Range(0, rows.rows), [&](const cv::Range& band) {
        cv::Mat part = rows.rowRange(band);
        fused.rowRange(band).convertTo(part, CV_8UC3, 255.0);
    });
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
        AlignExposures(shots);
        const cv::Mat fused = FuseExposures(shots);
        PackedDib out = PackedDib::Create(first.width(), first.height(), 24);
        if (out.empty())
            return {};
        out.header()->biXPelsPerMeter = first.header()->biXPelsPerMeter;
        out.header()->biYPelsPerMeter = first.header()->biYPelsPerMeter;
        WriteRows(fused, out);
        return out;
    } catch (const cv::Exception&) {
        return {};
    } catch (const std::bad_alloc&) {
        return {};
    }
}
