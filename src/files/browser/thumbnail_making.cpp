/*
 * Turns an image file into two bottom-up 24-bit thumbnails and the facts kept beside them.
 * LoadThumbnail picks a reader from the file name, ThumbnailsOf notes the bit count and grey
 * palette and then reduces the picture to one 24-bit source, and ScaleThumbnail fits that source
 * into each box. Failure travels as empty values: a picture that could not be read ends as
 * thumbnails that test false. Nothing is kept between calls.
 */
#include "files/browser/thumbnail_making.h"

#include "files/fits_file.h"
#include "files/ser_file.h"
#include "files/tft_file.h"
#include "platform/fits_names.h"
#include "sdk/imagefile/fotrix.h"
#include "sdk/imagefile/jpeg_reduced.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstring>

QImage ThumbnailImage(const Thumbnail& t) {
    if (!t)
        return {};
    // The inner QImage only borrows t.pixels; mirrored() puts the top row first and yields an
    // image with its own pixels, so the result may outlive t.
    return QImage(t.pixels.data(), t.width, t.height, qsizetype(t.Stride()), QImage::Format_BGR888)
        .mirrored();
}

QSize FitThumbnailSize(int width, int height, int boxWidth, int boxHeight) {
    if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0)
        return {};
    if (width <= boxWidth && height <= boxHeight)
        return {width, height};
    // Compared as products so that equal ratios (a square picture in a square box) fill the box.
    const std::int64_t wide = std::int64_t(width) * boxHeight;
    const std::int64_t tall = std::int64_t(height) * boxWidth;
    // 400 x 300 in a 96 box gives wide 38400 and tall 28800: the width stays 96 and the height
    // becomes 96 * 300 / 400 = 72.
    int w = boxWidth;
    int h = boxHeight;
    if (wide > tall)
        h = int(std::int64_t(boxWidth) * height / width);
    else if (wide < tall)
        w = int(std::int64_t(boxHeight) * width / height);
    // A 1000 x 5 strip in a 96 box truncates to height 0, which is raised to 1 here.
    return {std::max(1, w), std::max(1, h)};
}

void ResampleRgb24(std::uint8_t* dst, int dstWidth, int dstHeight, const std::uint8_t* src, int srcWidth,
                   int srcHeight, std::size_t srcStride) {
    const std::size_t dstStride = Thumbnail::RowBytes(dstWidth);
    // Row order does not matter to resampling: bottom-up rows stay bottom-up.
    const cv::Mat from(srcHeight, srcWidth, CV_8UC3, const_cast<std::uint8_t*>(src), srcStride);
    // Wraps dst with the final size and type already set, so cv::resize writes into it instead of
    // allocating a buffer of its own.
    cv::Mat to(dstHeight, dstWidth, CV_8UC3, dst, dstStride);
    // A side that keeps its length counts as not shrinking: 200 x 1 to 96 x 1 is interpolated.
    const bool shrinks = dstWidth < srcWidth && dstHeight < srcHeight;
    cv::resize(from, to, to.size(), 0, 0, shrinks ? cv::INTER_AREA : cv::INTER_LINEAR);
    // The resize writes pixels only; at width 33 that is 99 bytes of a 100-byte row, leaving one
    // to clear.
    const std::size_t used = std::size_t(dstWidth) * 3;
    if (used < dstStride)
        for (int y = 0; y < dstHeight; ++y)
            std::memset(dst + std::size_t(y) * dstStride + used, 0, dstStride - used);
}

Thumbnail ScaleThumbnail(const PackedDib& picture, int boxWidth, int boxHeight) {
    Thumbnail out;
    if (!picture || picture.bitCount() != 24 || picture.width() <= 0 || picture.height() <= 0)
        return out;
    const QSize size = FitThumbnailSize(picture.width(), std::abs(picture.height()), boxWidth, boxHeight);
    if (size.isEmpty())
        return out;
    out.width = size.width();
    out.height = size.height();
    // The explicit 0 matters: a plain resize would leave the row padding uninitialised, and the
    // copy below does not write it.
    out.pixels.assign(Thumbnail::RowBytes(out.width) * std::size_t(out.height), 0);
    if (size == QSize(picture.width(), picture.height())) {
        for (int y = 0; y < out.height; ++y)
            std::memcpy(out.pixels.data() + std::size_t(y) * out.Stride(), picture.row(y),
                        std::size_t(out.width) * 3);
        return out;
    }
    ResampleRgb24(out.pixels.data(), out.width, out.height, picture.bits(), picture.width(), picture.height(),
                  picture.stride());
    return out;
}

PackedDib ThumbnailSource(const PackedDib& image) {
    if (!image || image.height() <= 0)
        return {};
    if (image.bitCount() == 24)
        return image.Clone();
    return Fotrix_ConvertTo24(image);
}

PackedDib ThumbnailSource(PackedDib&& image) {
    if (image && image.height() > 0 && image.bitCount() == 24)
        return std::move(image);
    // image has not been moved from at this point, so the copying overload still sees it whole.
    return ThumbnailSource(static_cast<const PackedDib&>(image));
}

namespace {

bool EndsWith(const QString& path, const char* suffix) {
    return path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

// The mode decides before the extension: a .ser name outside astronomy mode, or a .tft name inside
// it, goes to the general reader.
PackedDib ReadImage(const QString& path, bool astronomy) {
    const std::filesystem::path file = path.toStdU16String();
    if (astronomy && EndsWith(path, ".ser"))
        return ReadSerFirstFrame(file);
    if (astronomy && IsFitsName(path))
        return ReadFitsFile(file);
    if (!astronomy && EndsWith(path, ".tft"))
        return ReadTftFile(file);
    ImageFileInfo info{};
    info.PixelsOnly = 1;
    return Fotrix_Open(file, &info);
}

bool IsJpegName(const QString& path) {
    return EndsWith(path, ".jpg") || EndsWith(path, ".jpeg") || EndsWith(path, ".jpe") ||
           EndsWith(path, ".jfif");
}

// The full size is passed separately because image may be a reduced decode, smaller than the
// file's picture.
LoadedThumbnails ThumbnailsOf(PackedDib image, int fullWidth, int fullHeight, ThumbnailBoxes boxes) {
    LoadedThumbnails out;
    out.imageWidth = fullWidth;
    out.imageHeight = fullHeight;
    // Both facts are taken before image is moved away, and from the picture as read, since the
    // source made from it is 24-bit.
    out.bitCount = image.bitCount();
    if (Fotrix_IsGreyPalette(image))
        out.greyFlag = 2;
    // Every kind goes through one 24-bit picture: deep grey would otherwise get no thumbnail.
    const PackedDib source = ThumbnailSource(std::move(image));
    out.large = ScaleThumbnail(source, boxes.large, boxes.large);
    out.small = ScaleThumbnail(source, boxes.small, boxes.small);
    return out;
}

} // namespace

LoadedThumbnails LoadThumbnail(const QString& path, bool astronomy, ThumbnailBoxes boxes) {
    LoadedThumbnails out;
    if (path.isEmpty())
        return out;
    if (IsJpegName(path)) {
        // Decoded at a reduced scale, never below twice the larger box: the area resampling after it
        // still has at least two source pixels per thumbnail pixel.
        std::string error;
        const int least = 2 * std::max(boxes.large, boxes.small);
        ReducedJpeg jpeg = OpenJpegReduced(path.toStdU16String(), least, least, error);
        // Without a usable reduced picture the file is tried again by the general reader below.
        if (jpeg.picture && jpeg.picture.width() > 0 && jpeg.picture.height() > 0)
            return ThumbnailsOf(std::move(jpeg.picture), jpeg.fullWidth, jpeg.fullHeight, boxes);
    }
    PackedDib image = ReadImage(path, astronomy);
    if (!image || image.width() <= 0 || image.height() == 0)
        return out;
    // Read into locals first: as arguments beside std::move(image) they could be evaluated after
    // the picture had gone.
    const int width = image.width(), height = std::abs(image.height());
    return ThumbnailsOf(std::move(image), width, height, boxes);
}
