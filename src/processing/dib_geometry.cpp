/*
 * Moves or resamples the pixels of packed images. The flips work in place through a buffer of one
 * row. Rotation, resizing and cropping fill a new block and move it into the slot as their last
 * step, so a call that returns false leaves the old image there. Rotation and resizing leave the
 * value of each target pixel to the samplers, with a palette lookup for indexed images. Stored
 * rows run from the bottom of the picture upwards, which matters wherever a y from the top is
 * turned into a row.
 */
#include "processing/dib_geometry.h"

#include "processing/bilinear_scale.h"
#include "processing/samplers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// Rounded old * numerator / denominator, as the system's MulDiv does.
LONG mul_div(LONG value, LONG numerator, LONG denominator) {
    // A zero denominator gives -1, the same answer as MulDiv.
    if (denominator == 0)
        return -1;
    const double v = double(value) * double(numerator) / double(denominator);
    // Halves move away from zero: 1.5 becomes 2 and -1.5 becomes -2.
    return LONG(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

// Bytes (or, below 8 bits, pixels) of a mirrored row.
void mirror_row(const std::uint8_t* s, std::uint8_t* d, int width, int bits) {
    // Below 8 bits several pixels share a byte, so they are placed one index at a time. In either
    // branch s and d must be separate rows, or pixels would be overwritten before they are read.
    if (bits < 8) {
        for (int x = 0; x < width; ++x)
            dibx::set_index(d, width - 1 - x, bits, dibx::get_index(s, x, bits));
        return;
    }
    // Pixels move as whole units, 6 bytes at 48 bits, so the channel order inside each is kept.
    // Row padding is not touched.
    const int bpp = bits / 8;
    for (int x = 0; x < width; ++x)
        std::memcpy(d + std::size_t(width - 1 - x) * std::size_t(bpp), s + std::size_t(x) * std::size_t(bpp),
                    std::size_t(bpp));
}

// Bilinear or bicubic resampling of a 24-bit image; the arithmetic is the sampler's, pixel for pixel.
void scale24(const PackedDib& src, PackedDib& dst, int interpolation) {
    const int ws = src.width(), hs = src.height(), W = dst.width(), H = dst.height();
    // The steps are source pixels per target pixel: 100 columns shrunk to 50 give a stepX of 2.
    const float stepX = float(ws) / float(W), stepY = float(hs) / float(H);
    // Every value other than 2 means bilinear, unlisted ones included.
    if (interpolation != 2) {
        bilinear_scale24(src, dst);
        return;
    }
    // Each thread writes its own rows of dst and only reads src. The palette argument is null
    // because 24-bit pixels need no index lookup.
    dibx::parallel_for(H, [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t i = first; i < last; ++i)
            for (int j = 0; j < W; ++j) {
                // With stepX = 0.5, column 3 maps to 1.5: the integer part 1 names the source
                // pixel and the rest gives its position between neighbours.
                const float sx = stepX * float(j), sy = stepY * float(int(i));
                resize_sample_pixel(sx, sy, int(sx), int(sy), j, int(i), src, dst, nullptr, interpolation);
            }
    });
}

} // namespace

bool dib_flip_horizontal(PackedDib& image) {
    if (!dibx::rows_fit(image))
        return false;
    const int bits = image.bitCount();
    // Deep-colour images occupy 48 bits a pixel whatever their bit count says, so the mirroring
    // must use the stored size.
    const int storage = dib_is_deep_color(bits) ? 48 : bits;
    if (!dibx::is_palette_bits(bits) && bits != 24 && bits != 32 && storage != 48)
        return false;
    const std::size_t stride = image.stride();
    std::vector<std::uint8_t> line(stride);
    for (int y = 0; y < image.height(); ++y) {
        std::uint8_t* row = image.row(y);
        std::memcpy(line.data(), row, stride);
        mirror_row(line.data(), row, image.width(), storage);
    }
    return true;
}

// Whole strides are swapped without looking at pixels, so any depth that passes rows_fit will do.
bool dib_flip_vertical(PackedDib& image) {
    if (!dibx::rows_fit(image))
        return false;
    const std::size_t stride = image.stride();
    std::vector<std::uint8_t> line(stride);
    // The indices close in from both ends. With 5 rows, 0 and 4 then 1 and 3 are swapped, and row
    // 2 stays.
    for (int y = 0, z = image.height() - 1; y < z; ++y, --z) {
        std::memcpy(line.data(), image.row(y), stride);
        std::memcpy(image.row(y), image.row(z), stride);
        std::memcpy(image.row(z), line.data(), stride);
    }
    return true;
}

// False covers failure and also an angle too close to a whole turn to change anything.
bool dib_rotate(DibSlot slot, float angle, int interpolation) {
    if (!slot)
        return false;
    // The cast to a 64-bit integer below is undefined for NaN, infinity or values out of range, so
    // these are refused first.
    if (!std::isfinite(angle) || std::fabs(angle) > 1e15f)
        return false;
    // Whole turns are taken off with an integer division of the truncated angle.
    const float x = angle - float(std::int64_t(angle) / 360 * 360);
    // The remainder keeps the sign of the angle. 450 leaves 90 and takes the exact turn, while -90
    // stays -90 and goes through the sampler.
    if (std::fabs(x) < 0.01f)
        return false;
    if (std::fabs(x - 90) < 0.01f)
        return dib_rotate90(slot);
    if (std::fabs(x - 180) < 0.01f)
        return dib_rotate180(slot);
    if (std::fabs(x - 270) < 0.01f)
        return dib_rotate270(slot);
    if (!dibx::has_bits(*slot, {1, 4, 8, 24}))
        return false;
    // src refers to the block in the slot, so it is valid only until the result is moved in at the
    // end.
    const PackedDib& src = *slot;
    const double theta = double(x) / 180.0 * std::numbers::pi;
    const float c = float(std::cos(theta)), s = float(std::sin(theta));
    const float w = float(src.width()), h = float(src.height());
    // The box must hold both diagonals of the turned picture, hence the larger of two extents. For
    // 100 x 50 at 30 degrees the widths are 61.6 and 111.6, giving 112, and the heights 6.7 and
    // 93.3, giving 93.
    const int W = int(std::max(std::fabs(w * c - h * s), std::fabs(h * s + w * c)) + 0.5f);
    const int H = int(std::max(std::fabs(h * c - w * s), std::fabs(w * s + h * c)) + 0.5f);
    if (W <= 0 || H <= 0)
        return false;
    const auto palette = dib_create_palette(src);
    PackedDib dst = dibx::new_block_like(src, W, H, src.bitCount(), dibx::table_entries(src));
    if (!dst)
        return false;
    // Copying the header back restores biClrUsed, which new_block_like replaced with the entry
    // count. The new size must be set after this copy.
    std::memcpy(dst.header(), src.header(), sizeof(BITMAPINFOHEADER));
    dst.header()->biWidth = W;
    dst.header()->biHeight = H;
    // The block starts with all bits set, which is white at 24 bits and the highest index in a
    // palette image.
    std::memset(dst.bits(), 255, dst.stride() * std::size_t(H));
    const dibx::Palette* pal = palette ? &*palette : nullptr;
    const auto fill = [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t y = first; y < last; ++y)
            for (int xx = 0; xx < W; ++xx)
                rotate_sample_pixel(c, s, pal, xx, int(y), interpolation, src, dst);
    };
    // The palette's answer cache is not shared between threads.
    if (pal)
        fill(0, H);
    else
        dibx::parallel_for(H, fill);
    *slot = std::move(dst);
    return true;
}

bool dib_resize(DibSlot slot, int W, int H, int interpolation) {
    if (!slot || !dibx::rows_fit(*slot) || W <= 0 || H <= 0)
        return false;
    const PackedDib& src = *slot;
    // An unchanged size also returns false, so the caller cannot take false as an error alone.
    if (W == src.width() && H == src.height())
        return false;
    const int bits = src.bitCount();
    if (!dibx::is_palette_bits(bits) && bits != 24)
        return false;
    // A 24-bit result has every pixel sampled; palette results are set index by index.
    PackedDib dst = bits == 24 ? dibx::new_block_for_overwrite(src, W, H, bits, dibx::table_entries(src))
                               : dibx::new_block_like(src, W, H, bits, dibx::table_entries(src));
    if (!dst)
        return false;
    BITMAPINFOHEADER& h = *dst.header();
    std::memcpy(&h, src.header(), sizeof(BITMAPINFOHEADER));
    h.biWidth = W;
    h.biHeight = H;
    // The copied header still holds the old image's byte count, so it is worked out again from the
    // new stride.
    h.biSizeImage = DWORD(dst.stride() * std::size_t(H));
    // Resolution grows with the pixel count, which keeps the physical size: 2835 pixels per metre
    // at width 100 becomes 5670 at width 200.
    h.biXPelsPerMeter = mul_div(src.header()->biXPelsPerMeter, W, src.width());
    h.biYPelsPerMeter = mul_div(src.header()->biYPelsPerMeter, H, src.height());
    if (bits == 24) {
        scale24(src, dst, interpolation);
    } else {
        // This branch stays on one thread because Palette::nearest writes to its cache.
        const auto palette = dib_create_palette(src);
        const float stepX = float(src.width()) / float(W), stepY = float(src.height()) / float(H);
        for (int i = 0; i < H; ++i)
            for (int j = 0; j < W; ++j) {
                const float sx = stepX * float(j), sy = stepY * float(i);
                resize_sample_pixel(sx, sy, int(sx), int(sy), j, i, src, dst, palette ? &*palette : nullptr,
                                    interpolation);
            }
    }
    *slot = std::move(dst);
    return true;
}

namespace {

// Copies the picture rectangle (x, y, w, h) of a 1-, 4-, 8- or 24-bit image into a new block.
PackedDib copy_region(const PackedDib& src, int x, int y, int w, int h) {
    // Callers must have checked the depth and the rectangle already; nothing is tested here.
    PackedDib out = dibx::new_block_like(src, w, h, src.bitCount(), dibx::table_entries(src));
    if (!out)
        return out;
    std::memcpy(out.header(), src.header(), sizeof(BITMAPINFOHEADER));
    out.header()->biWidth = w;
    out.header()->biHeight = h;
    const int bits = src.bitCount();
    for (int k = 0; k < h; ++k) {
        const std::uint8_t* s = src.row(src.height() - y - h + k);
        std::uint8_t* d = out.row(k);
        if (bits >= 8) {
            const std::size_t bpp = std::size_t(bits / 8);
            std::memcpy(d, s + std::size_t(x) * bpp, std::size_t(w) * bpp);
        } else {
            // The rectangle may begin in the middle of a byte, so a plain byte copy would not line
            // up.
            for (int i = 0; i < w; ++i)
                dibx::set_index(d, i, bits, dibx::get_index(s, x + i, bits));
        }
    }
    return out;
}

// The 64-bit parameters keep x + w and y + h from overflowing when the arguments are near the int
// limits.
bool inside(const PackedDib& image, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
    return w > 0 && h > 0 && x >= 0 && y >= 0 && x + w <= image.width() && y + h <= image.height();
}

} // namespace

bool dib_crop(DibSlot slot, int left, int top, int right, int bottom) {
    if (!slot || !dibx::has_bits(*slot, {1, 4, 8, 24}))
        return false;
    // Both edges are inclusive: left 10 and right 19 give a width of 10. Reversed edges give zero
    // or less, which inside() refuses.
    const std::int64_t w = std::int64_t(right) - left + 1, h = std::int64_t(bottom) - top + 1;
    if (!inside(*slot, left, top, w, h))
        return false;
    PackedDib out = copy_region(*slot, left, top, int(w), int(h));
    if (!out)
        return false;
    *slot = std::move(out);
    return true;
}

// The source stays as it is, and an empty block is the sign of failure.
PackedDib dib_copy_rect(const PackedDib& image, int x, int y, int width, int height) {
    if (!dibx::has_bits(image, {1, 4, 8, 24}) || !inside(image, x, y, width, height))
        return {};
    PackedDib out = copy_region(image, x, y, width, height);
    if (out)
        out.header()->biSizeImage = 0;
    return out;
}
