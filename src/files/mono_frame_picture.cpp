/*
 * Turns a mono camera frame into a plain grey bitmap: a new picture of the same size and bit depth
 * is allocated and the samples are copied across one row at a time.
 */
#include "files/mono_frame_picture.h"

#include "files/ser_demosaic.h"

#include <algorithm>
#include <cstring>

bool IsMonoFrame(const PackedDib& image) {
    return image && image.header()->biCompression == kFourCC_YYYY;
}

PackedDib GreyPictureOfMonoFrame(const PackedDib& frame) {
    if (!IsMonoFrame(frame))
        return {};
    PackedDib grey = PackedDib::Create(frame.width(), frame.height(), frame.bitCount());
    if (!grey)
        return grey;
    // Both keep one 8- or 16-bit sample per pixel in rows padded alike.
    const std::size_t rowBytes = std::min(grey.stride(), frame.stride());
    for (int y = 0; y < frame.height(); ++y)
        std::memcpy(grey.row(y), frame.row(y), rowBytes);
    return grey;
}
