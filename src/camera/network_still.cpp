/*
 * Makes a picture from received bytes along one of two paths, decoding JPEG or copying 24-bit
 * rows, and answers input it refuses with an empty image.
 */
#include "camera/network_still.h"

#include "sdk/camera/net_camera.h"
#include "sdk/imagefile/fotrix.h"

#include <cstdlib>
#include <cstring>

PackedDib NetworkStillPicture(const std::uint8_t* bytes, std::size_t count, const BITMAPINFOHEADER& header) {
    if (!bytes || count == 0)
        return {};
    if (header.biCompression != BI_RGB) {
        if (header.biCompression != kJpegCompression)
            return {};
        ImageFileInfo info{};
        info.FormatId = 2; // JPEG
        PackedDib decoded = Fotrix_OpenMemory(bytes, count, &info);
        if (!decoded.empty())
            CompleteColorCount(decoded);
        return decoded;
    }
    if (header.biBitCount != 24 || header.biWidth <= 0 || header.biHeight == 0)
        return {};
    // The rows must all be there before anything is allocated for them.
    const std::uint64_t width = std::uint64_t(header.biWidth);
    const std::uint64_t height = std::uint64_t(std::abs(std::int64_t(header.biHeight)));
    // Rows are padded to whole 4-byte units: a width of 5 needs 15 bytes and takes 16.
    const std::uint64_t stride = (24 * width + 31) / 32 * 4;
    // Dividing avoids an overflowing product: 100 bytes at a stride of 16 hold at most 6 rows.
    if (height > count / stride)
        return {};
    const std::uint64_t rows = stride * height;
    PackedDib image = PackedDib::Create(int(width), int(height), 24);
    // The copy below must also fit the space behind the new image's header.
    if (image.empty() || image.size() - dib_bits_offset(*image.header()) < rows)
        return {};
    std::memcpy(image.bits(), bytes, std::size_t(rows));
    return image;
}
