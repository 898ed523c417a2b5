#pragma once
// Thumbnails of image files: a picture fitted into a square box, 24-bit bottom-up rows padded to
// four bytes. Shrinking averages the covered source area, enlarging interpolates bilinearly.

#include "image/packed_dib.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// The two box sides in pixels (96 and 32 at 96 dots per inch; ScaleBrowserMetrics scales them).
struct ThumbnailBoxes {
    int large = 96;
    int small = 32;
};

// Bytes a vector grows by without clearing them first: rows about to be read from a file or
// written by the resampler would be written twice.
template <class T> struct UninitialisedAllocator : std::allocator<T> {
    template <class U> struct rebind { using other = UninitialisedAllocator<U>; };
    UninitialisedAllocator() = default;
    template <class U> UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    // Value-initialisation (resize(n)) leaves the bytes as they are; other values are constructed.
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// One thumbnail: 24-bit rows, bottom row first, blue-green-red, each row padded to 4 bytes.
struct Thumbnail {
    using Bytes = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;
    int width = 0;
    int height = 0;
    Bytes pixels;

    explicit operator bool() const { return width > 0 && height > 0; }
    std::size_t Stride() const { return RowBytes(width); }
    static std::size_t RowBytes(int width) { return (std::size_t(width) * 24 + 31) / 32 * 4; }
};

// A thumbnail as a picture to draw, top row first; null for none.
QImage ThumbnailImage(const Thumbnail& thumbnail);

// The size a picture of width x height takes in a box: its own when it fits, else fitted keeping
// its aspect ratio (truncating), each side at least 1.
QSize FitThumbnailSize(int width, int height, int boxWidth, int boxHeight);

// Resamples a 24-bit picture into dst (dstHeight rows of Thumbnail::RowBytes(dstWidth), padding
// zeroed): area averaging when it shrinks in both directions, else bilinear.
void ResampleRgb24(std::uint8_t* dst, int dstWidth, int dstHeight, const std::uint8_t* src, int srcWidth,
                   int srcHeight, std::size_t srcStride);

// A 24-bit picture fitted into the box; empty for no picture.
Thumbnail ScaleThumbnail(const PackedDib& picture24, int boxWidth, int boxHeight);

// What LoadThumbnail learns of one image file.
struct LoadedThumbnails {
    Thumbnail large;
    Thumbnail small;
    int imageWidth = 0;
    int imageHeight = 0;
    int bitCount = 0;
    int greyFlag = 0; // 2: an 8-bit image with the identity grey palette
};

// Reads an image by its name's pattern (SER and FITS in astronomy mode, TFT in microscope mode, the
// image-file library otherwise) and makes both thumbnails. Empty outputs when nothing was read.
LoadedThumbnails LoadThumbnail(const QString& path, bool astronomyMode, ThumbnailBoxes boxes);
// The picture the thumbnails are made from: any image as 24 bits (deep colour and deep grey
// brought down to 8 bits a sample).
PackedDib ThumbnailSource(const PackedDib& image);
PackedDib ThumbnailSource(PackedDib&& image); // a 24-bit picture is taken over, not copied
