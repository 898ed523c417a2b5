#include "sdk/pixwork/pxwk_hdr.h"

#include "sdk/pixwork/deep_colour_mats.h"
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
    const int bits = image ? image->bitCount() : 0;
    return image && !image->empty() && (bits == 8 || bits == 24 || dib_is_deep_color(bits)) &&
           image->bitCount() == first.bitCount() && image->width() == first.width() &&
           image->height() == first.height() && image->height() > 0;
}

void KeepResolution(const PackedDib& from, PackedDib& to) {
    to.header()->biXPelsPerMeter = from.header()->biXPelsPerMeter;
    to.header()->biYPelsPerMeter = from.header()->biYPelsPerMeter;
}

// Deep shots: aligned and weighted by their 8-bit views, fused from every bit they hold, and the
// result of their own depth.
PackedDib MergeDeep(const PackedDib* const* images, std::uint64_t count) {
    const int bits = images[0]->bitCount();
    std::vector<cv::Mat> deep, views;
    for (std::uint64_t i = 0; i < count; ++i) {
        deep.push_back(DeepRows(*images[i]));
        views.push_back(EightBitView(deep.back(), bits));
    }
    const std::vector<cv::Point> shifts = ExposureShifts(views);
    for (std::size_t i = 0; i < deep.size(); ++i)
        if (shifts[i] != cv::Point()) {
            deep[i] = ShiftedShot(deep[i], shifts[i]);
            views[i] = ShiftedShot(views[i], shifts[i]);
        }
    const cv::Mat fused = FuseExposures(deep, views, DeepSampleMax(bits));
    PackedDib out = DeepDibOf(fused, bits, DeepSampleMax(bits));
    if (!out.empty())
        KeepResolution(*images[0], out);
    return out;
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
        if (!dib_is_deep_color(first.bitCount()))
            shots.push_back(BgrOf(*images[i]));
    }
    try {
        if (dib_is_deep_color(first.bitCount()))
            return MergeDeep(images, count);
        AlignExposures(shots);
        const cv::Mat fused = FuseExposures(shots);
        PackedDib out = PackedDib::Create(first.width(), first.height(), 24);
        if (out.empty())
            return {};
        KeepResolution(first, out);
        WriteRows(fused, out);
        return out;
    } catch (const cv::Exception&) {
        return {};
    } catch (const std::bad_alloc&) {
        return {};
    }
}
