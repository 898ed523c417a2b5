/*
 * Checks the turns, flips, free rotation, resizing and cropping of pictures, and the samplers that
 * compute single pixels for them. Turns, rotation, resizing and cropping take the address of a
 * picture and leave the result there, often with another size, so the tests clone the source
 * first; flips work on the picture itself. Results are compared with values worked out by hand,
 * with OpenCV or with the sampler called pixel by pixel. Two row orders meet here: row(y) counts
 * rows as stored, from the bottom up, while topRow(y) and the px helpers count from the top of the
 * picture.
 */
#include "image_helpers.h"
#include "processing/dib_geometry.h"
#include "processing/samplers.h"

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

#include <limits>

using namespace imgtest;

namespace {
std::vector<std::vector<int>> rows_of(const PackedDib& image) {
    std::vector<std::vector<int>> out(std::size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            out[std::size_t(y)].push_back(px8(image, x, y));
    return out;
}

// Sets every fifth pixel of a row and moves the pattern one column to the right per row: x = 0, 5,
// 10 in row 0 and x = 1, 6, 11 in row 1. A pixel taken from a neighbouring row or column therefore
// shows up.
PackedDib one_bit_ramp(int w, int h) {
    PackedDib image = PackedDib::Create(w, h, 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            dibx::set_index(image.topRow(y), x, 1, (x * 7 + y * 3) % 5 == 0);
    return image;
}

// Compares the stored palette indices, not the colours behind them, so differing colour tables go
// unnoticed. The sizes are checked first because the loops read b within a's bounds.
bool same_indices(const PackedDib& a, const PackedDib& b) {
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (dibx::get_index(a.row(y), x, a.bitCount()) != dibx::get_index(b.row(y), x, b.bitCount()))
                return false;
    return true;
}
} // namespace

// A clockwise quarter turn reads the left column from the bottom up as the new top row, here 4, 1;
// the counterclockwise one reads the right column from the top down, 3, 6.
TEST(Turns, SmallImageByHand) {
    const PackedDib src = grey8({{1, 2, 3}, {4, 5, 6}});
    struct Case {
        bool (*op)(DibSlot);
        std::vector<std::vector<int>> rows;
    };
    for (const Case& c :
         {Case{dib_rotate90, {{4, 1}, {5, 2}, {6, 3}}}, Case{dib_rotate270, {{3, 6}, {2, 5}, {1, 4}}},
          Case{dib_rotate180, {{6, 5, 4}, {3, 2, 1}}}}) {
        PackedDib image = src.Clone();
        ASSERT_TRUE(c.op(&image));
        EXPECT_EQ(rows_of(image), c.rows);
    }
}

TEST(Turns, AgreeWithOpenCvOnRandomImages) {
    // The larger picture is turned in parts on two threads (a part from a quarter megapixel on), an
    // odd width putting each part's last pixel of a row elsewhere in its four-byte word.
    dib_set_thread_count(2);
    // 67 x 131 is below the quarter megapixel that makes a part, while 1001 x 751 is about three
    // quarters of a megapixel.
    for (const cv::Size size : {cv::Size(67, 131), cv::Size(1001, 751)})
        for (int bits : {8, 24}) {
            for (const auto& [op, code] : {std::pair{&dib_rotate90, cv::ROTATE_90_CLOCKWISE},
                                           {&dib_rotate180, cv::ROTATE_180},
                                           {&dib_rotate270, cv::ROTATE_90_COUNTERCLOCKWISE}}) {
                PackedDib image = random_image(size.width, size.height, bits, std::uint32_t(bits + code));
                cv::Mat ref;
                cv::rotate(to_mat(image), ref, code);
                // Copied by value because the turn changes the picture behind the slot, header
                // included.
                const BITMAPINFOHEADER before = *image.header();
                ASSERT_TRUE(op(&image));
                EXPECT_TRUE(same_pixels(image, ref)) << size << ", " << bits << " bits";
                // The turn carries this field over and does not compute it anew, although the row
                // padding changes: at 8 bits, 67 x 131 takes 68 * 131 = 8908 bytes, and 131 x 67
                // takes 132 * 67 = 8844. Take the size of a turned picture from its stride and
                // height instead.
                EXPECT_EQ(image.header()->biSizeImage, before.biSizeImage); // other fields stay
            }
        }
    // The thread count outlives the test, so without this call the tests run later would use two
    // threads as well.
    dib_set_thread_count(0);
}

TEST(Turns, SubBytePixelsAndRefusals) {
    for (int bits : {1, 4}) {
        PackedDib image = bits == 1 ? one_bit_ramp(9, 5) : PackedDib::Create(9, 5, 4);
        if (bits == 4)
            for (int i = 0; i < 45; ++i)
                dibx::set_index(image.topRow(i / 9), i % 9, 4, i % 16);
        const PackedDib original = image.Clone();
        ASSERT_TRUE(dib_rotate90(&image));
        EXPECT_EQ(image.width(), 5);
        EXPECT_EQ(image.height(), 9);
        // A clockwise turn moves (x, y) to (height - 1 - y, x), so the top right pixel (8, 0) of
        // the 9 x 5 picture lands at (4, 8), bottom right.
        EXPECT_EQ(dibx::get_index(image.topRow(8), 4, bits), dibx::get_index(original.topRow(0), 8, bits));
        // Three more quarter turns complete the circle. Going through widths of 9 and 5 leaves
        // partly used bytes at the row ends, which must not leak into the pixels.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(dib_rotate90(&image));
        EXPECT_TRUE(same_indices(image, original));
        ASSERT_TRUE(dib_rotate180(&image));
        ASSERT_TRUE(dib_rotate180(&image));
        EXPECT_TRUE(same_indices(image, original));
    }
    PackedDib grey16 = PackedDib::Create(4, 4, 16);
    EXPECT_FALSE(dib_rotate90(&grey16));
    EXPECT_FALSE(dib_rotate180(&grey16));
    EXPECT_FALSE(dib_rotate270(&grey16));
    EXPECT_FALSE(dib_rotate90(nullptr));
}

TEST(Flips, MirrorAndRestore) {
    PackedDib bw = PackedDib::Create(9, 2, 1);
    // Nine 1-bit pixels take two bytes, so pixel 0 has to move into the second byte.
    dibx::set_index(bw.row(0), 0, 1, 1);
    ASSERT_TRUE(dib_flip_horizontal(bw));
    EXPECT_EQ(dibx::get_index(bw.row(0), 8, 1), 1);
    EXPECT_EQ(dibx::get_index(bw.row(0), 0, 1), 0);
    for (int bits : {1, 4, 8, 24, 32, 48, 36}) {
        SCOPED_TRACE(bits);
        PackedDib image = PackedDib::Create(7, 3, bits);
        for (std::size_t i = 0; i < image.stride() * 3; ++i)
            image.bits()[i] = std::uint8_t(i * 13 + 1);
        PackedDib copy = image.Clone();
        ASSERT_TRUE(dib_flip_horizontal(image));
        ASSERT_TRUE(dib_flip_horizontal(image));
        // Uses the bits a pixel takes in memory, and compares the pixels without the row padding,
        // which a flip need not keep: at 24 bits that is 21 of the 24 bytes in a row.
        const int bpp = dib_storage_bits(bits);
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(std::memcmp(image.row(y), copy.row(y), std::size_t(7 * bpp / 8)), 0);
    }
    PackedDib rgb = random_image(13, 4, 24, 2);
    cv::Mat ref;
    cv::flip(to_mat(rgb), ref, 1);
    ASSERT_TRUE(dib_flip_horizontal(rgb));
    EXPECT_TRUE(same_pixels(rgb, ref));
    // The picture is already mirrored at this point, so the second reference is built from its
    // present state. In cv::flip, 1 mirrors left to right and 0 top to bottom.
    cv::flip(to_mat(rgb), ref, 0);
    ASSERT_TRUE(dib_flip_vertical(rgb));
    EXPECT_TRUE(same_pixels(rgb, ref));
    PackedDib grey16 = PackedDib::Create(3, 3, 16);
    // Mirroring a row has to know its pixel layout and refuses 16 bits; swapping top and bottom
    // can move whole rows whatever they hold.
    EXPECT_FALSE(dib_flip_horizontal(grey16));
    EXPECT_TRUE(dib_flip_vertical(grey16));
}

// Angles are reduced by full turns first. Whatever ends up next to zero returns false and so do
// NaN and 1e30, where neighbouring floats lie far more than 360 degrees apart. False here can
// simply mean that there was nothing to turn.
TEST(Rotate, AngleReductionAndQuarterTurns) {
    const PackedDib src = random_image(10, 6, 24, 3);
    for (float angle : {360.005f, 0.005f, 720.0f, -0.001f, 1e30f, std::numeric_limits<float>::quiet_NaN()}) {
        PackedDib image = src.Clone();
        EXPECT_FALSE(dib_rotate(&image, angle, 0)) << angle;
    }
    PackedDib image = src.Clone();
    // 450 reduces to 90 and must give the same pixels as dib_rotate90, with no blending by a
    // sampler.
    ASSERT_TRUE(dib_rotate(&image, 450, 3));
    PackedDib quarter = src.Clone();
    ASSERT_TRUE(dib_rotate90(&quarter));
    EXPECT_TRUE(same_pixels(image, quarter));
    PackedDib negative = src.Clone();
    ASSERT_TRUE(dib_rotate(&negative, -90, 0));
    EXPECT_EQ(negative.width(), 6);
    EXPECT_EQ(negative.height(), 10);
}

TEST(Rotate, GeneralAngleBoundingBoxAndFill) {
    PackedDib image = flat24(100, 50, 10, 20, 30);
    ASSERT_TRUE(dib_rotate(&image, 45, 0));
    // The bounding box of 100 x 50 at 45 degrees has sides of (100 + 50) * 0.7071 = 106.07, cut to
    // 106.
    EXPECT_EQ(image.width(), 106);
    EXPECT_EQ(image.height(), 106);
    // The corners of the box lie outside the turned picture and are filled with white, while the
    // centre comes from the source. The 8-bit case below expects the same, with 255 as the
    // filling.
    EXPECT_EQ(px24(image, 0, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(px24(image, 53, 53), (Rgb{10, 20, 30}));
    PackedDib pal = PackedDib::Create(20, 20, 8);
    ASSERT_TRUE(dib_rotate(&pal, 30, 1));
    EXPECT_EQ(pal.bitCount(), 8);
    EXPECT_EQ(px8(pal, 0, 0), 255);
    EXPECT_EQ(px8(pal, pal.width() / 2, pal.height() / 2), 0);
}

TEST(Resize, SizesFieldsAndSameSize) {
    PackedDib image = random_image(40, 20, 24, 6);
    image.header()->biXPelsPerMeter = 1000;
    image.header()->biYPelsPerMeter = 3000;
    PackedDib same = image.Clone();
    // Asking for the present size returns false, so callers cannot take false as a failure in
    // every case.
    EXPECT_FALSE(dib_resize(&same, 40, 20, 1));
    for (int interpolation : {1, 2}) {
        PackedDib r = image.Clone();
        ASSERT_TRUE(dib_resize(&r, 10, 60, interpolation));
        EXPECT_EQ(r.width(), 10);
        EXPECT_EQ(r.height(), 60);
        // Unlike the turns, resizing sets this field anew: 10 pixels of 24 bits take 30 bytes,
        // padded to 32, times 60 rows.
        EXPECT_EQ(r.header()->biSizeImage, r.stride() * 60);
        // The resolution scales with the pixel count, so the printed size stays the same: 1000 *
        // 10 / 40 = 250 across and 3000 * 60 / 20 = 9000 down.
        EXPECT_EQ(r.header()->biXPelsPerMeter, 250);
        EXPECT_EQ(r.header()->biYPelsPerMeter, 9000);
    }
    // Half size bilinear samples exact source pixels: stored positions 2j, fractions 0 (picture row
    // y of the result is stored row 9 - y, read from stored row 18 - 2y: picture row 2y + 1).
    PackedDib half = image.Clone();
    ASSERT_TRUE(dib_resize(&half, 20, 10, 1));
    EXPECT_EQ(px24(half, 3, 9), px24(image, 6, 19));
    EXPECT_EQ(px24(half, 0, 0), px24(image, 0, 1));
    PackedDib grey16 = PackedDib::Create(4, 4, 16);
    EXPECT_FALSE(dib_resize(&grey16, 2, 2, 1));
}

// Whole 24-bit images are resampled row-wise for speed: every pixel must still be the sampler's.
TEST(Resize, BilinearImagesMatchTheSamplerPixelForPixel) {
    struct Sizes {
        int w, h, W, H;
    };
    for (const Sizes& s : {Sizes{40, 20, 80, 40}, Sizes{37, 23, 101, 9}, Sizes{64, 48, 16, 12},
                           Sizes{1, 5, 4, 3}, Sizes{7, 1, 3, 6}, Sizes{50, 30, 51, 29}}) {
        SCOPED_TRACE(s.W);
        const PackedDib image = random_image(s.w, s.h, 24, 11);
        PackedDib resized = image.Clone();
        ASSERT_TRUE(dib_resize(&resized, s.W, s.H, 1));
        PackedDib want = PackedDib::Create(s.W, s.H, 24);
        const float stepX = float(s.w) / float(s.W), stepY = float(s.h) / float(s.H);
        for (int i = 0; i < s.H; ++i)
            for (int j = 0; j < s.W; ++j) {
                // Each position is the step times the index, not a running sum, so rounding errors
                // do not build up along a row. Positions are never negative, so int() yields the
                // pixel to the left or below and the fraction is what remains.
                const float sx = stepX * float(j), sy = stepY * float(i);
                // Both i and sy count stored rows. A 24-bit picture has no palette, hence nullptr,
                // and the final 1 selects bilinear sampling.
                resize_sample_pixel(sx, sy, int(sx), int(sy), j, i, image, want, nullptr, 1);
            }
        EXPECT_TRUE(same_pixels(resized, want));
    }
}

TEST(Resize, PaletteImagesPickNearestEntries) {
    PackedDib image = PackedDib::Create(8, 8, 4);
    // RGBQUAD lists blue, green, red, so this entry is pure red.
    image.colorTable()[1] = RGBQUAD{0, 0, 255, 0};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            dibx::set_index(image.row(y), x, 4, x < 4 ? 1 : 0);
    ASSERT_TRUE(dib_resize(&image, 16, 16, 2));
    // Columns 0 and 15 read source positions 0 and 7.5, where the four columns a bicubic sample
    // uses all lie on one side of the colour border. No blending occurs and the index must come
    // back unchanged.
    EXPECT_EQ(dibx::get_index(image.row(3), 0, 4), 1);
    EXPECT_EQ(dibx::get_index(image.row(3), 15, 4), 0);
}

// The weight is symmetric, 1 at distance 0, and 0 at distance 1 and from 2 on, so a sample exactly
// on a pixel returns that pixel. Between 1 and 2 it is negative, which sharpens edges and causes
// the overshoot tested below.
TEST(Samplers, BicubicWeights) {
    for (const auto& [x, w] : {std::pair{0.0f, 1.0f},
                               {1.0f, 0.0f},
                               {2.0f, 0.0f},
                               {0.5f, 0.625f},
                               {1.5f, -0.125f},
                               {-0.5f, 0.625f},
                               {3.0f, 0.0f}})
        EXPECT_FLOAT_EQ(bicubic_weight(x), w) << x;
    // For a fraction f the four pixels lie at distances 1 + f, f, 1 - f and 2 - f. Their weights
    // must sum to 1, or even areas would change in brightness with the position.
    for (float f : {0.0f, 0.1f, 0.37f, 0.5f, 0.99f})
        EXPECT_NEAR(bicubic_weight(1 + f) + bicubic_weight(f) + bicubic_weight(1 - f) + bicubic_weight(2 - f),
                    1.0f, 1e-6f);
}

TEST(Samplers, BilinearResizeSample) {
    PackedDib src = random_image(16, 8, 24, 9);
    PackedDib dst = PackedDib::Create(1, 1, 24);
    resize_sample_pixel(10.25f, 4.5f, 10, 4, 0, 0, src, dst, nullptr, 1);
    for (int c = 0; c < 3; ++c) {
        // The fractions are 0.25 across and 0.5 up, so column 10 weighs 0.75 * 0.5 = 0.375 in each
        // row and column 11 weighs 0.25 * 0.5 = 0.125. Byte 30 is where column 10 starts, byte 33
        // column 11.
        const float v = 0.375f * src.row(4)[30 + c] + 0.375f * src.row(5)[30 + c] +
                        0.125f * src.row(4)[33 + c] + 0.125f * src.row(5)[33 + c];
        EXPECT_EQ(dst.row(0)[c], int(v));
    }
    // Interpolation numbers other than 1 and 2 write nothing.
    dst.row(0)[0] = 42;
    resize_sample_pixel(1, 1, 1, 1, 0, 0, src, dst, nullptr, 0);
    EXPECT_EQ(dst.row(0)[0], 42);
}

TEST(Samplers, BicubicOvershootIsClamped) {
    PackedDib src = PackedDib::Create(8, 1, 24);
    for (int x = 4; x < 8; ++x)
        set24(src, x, 0, {255, 255, 255});
    PackedDib dst = PackedDib::Create(1, 1, 24);
    // Black column 3 lies 1.3 away and has a negative weight, so the white columns together weigh
    // more than 1 and the sum exceeds 255.
    resize_sample_pixel(4.3f, 0, 4, 0, 0, 0, src, dst, nullptr, 2);
    EXPECT_EQ(px24(dst, 0, 0).r, 255);
    // Now white column 4 is the one 1.3 away, and its negative weight takes the sum below 0.
    // Without a clamp both results would wrap around in a byte.
    resize_sample_pixel(2.7f, 0, 2, 0, 0, 0, src, dst, nullptr, 2);
    EXPECT_EQ(px24(dst, 0, 0).r, 0);
}

TEST(Samplers, PaletteSampleGoesToNearestGrey) {
    PackedDib src = PackedDib::Create(2, 2, 8);
    for (int y = 0; y < 2; ++y) {
        src.row(y)[0] = 100;
        src.row(y)[1] = 200;
    }
    PackedDib dst = PackedDib::Create(1, 1, 8);
    const auto palette = dib_create_palette(src);
    ASSERT_TRUE(palette);
    // Halfway between 100 and 200 lies grey 150, and the palette lookup turns that colour into the
    // index of its nearest entry, also 150.
    resize_sample_pixel(0.5f, 0, 0, 0, 0, 0, src, dst, &*palette, 1);
    EXPECT_EQ(dst.row(0)[0], 150);
}

TEST(Samplers, RotationPositionsJustOutsideTheSource) {
    // An identity turn (cos 1, sin 0) into a destination one column wider shifts the source by half
    // a pixel: the first destination column reads source column -0.5 (sampled), a destination two
    // columns wider reads column -1 (not sampled).
    PackedDib src = flat24(4, 4, 9, 9, 9);
    PackedDib wider = PackedDib::Create(5, 4, 24);
    // Filling the destination with 255 tells the two outcomes apart: a sampled pixel becomes 9, a
    // skipped one stays 255.
    std::memset(wider.bits(), 255, wider.stride() * 4);
    rotate_sample_pixel(1, 0, nullptr, 0, 0, 0, src, wider);
    // The sampler wrote stored row 0, which is picture row 3 in a picture four rows high.
    EXPECT_EQ(px24(wider, 0, 3).r, 9);
    PackedDib widest = PackedDib::Create(6, 4, 24);
    std::memset(widest.bits(), 255, widest.stride() * 4);
    rotate_sample_pixel(1, 0, nullptr, 0, 0, 0, src, widest);
    EXPECT_EQ(px24(widest, 0, 3).r, 255);
}

TEST(Crop, RectangleAndCopy) {
    PackedDib image = random_image(200, 100, 24, 12);
    PackedDib copy = dib_copy_rect(image, 10, 20, 100, 50);
    ASSERT_TRUE(copy);
    // The copy leaves the size field at 0, which the bitmap format allows for uncompressed
    // pictures, so readers must compute the size from the stride.
    EXPECT_EQ(copy.header()->biSizeImage, 0u);
    PackedDib cropped = image.Clone();
    // dib_crop takes the right and bottom edges as the last pixels included, while dib_copy_rect
    // takes a width and a height: 10 to 109 is 100 columns and 20 to 69 is 50 rows. In the cropped
    // picture a right edge of 100 is thus already outside.
    ASSERT_TRUE(dib_crop(&cropped, 10, 20, 109, 69));
    EXPECT_EQ(cropped.width(), 100);
    EXPECT_EQ(cropped.height(), 50);
    EXPECT_EQ(px24(cropped, 0, 0), px24(image, 10, 20));
    EXPECT_EQ(px24(cropped, 99, 49), px24(image, 109, 69));
    EXPECT_TRUE(same_pixels(cropped, to_mat(image)(cv::Rect(10, 20, 100, 50)).clone()));
    EXPECT_TRUE(same_pixels(copy, cropped));
    // Outside or empty rectangles are refused and the image stays.
    EXPECT_FALSE(dib_crop(&cropped, 0, 0, 100, 10));
    EXPECT_FALSE(dib_crop(&cropped, 5, 5, 4, 10));
    // 150 + 51 is 201, one column beyond the 200 there are.
    EXPECT_FALSE(dib_copy_rect(image, 150, 0, 51, 10));
    EXPECT_EQ(cropped.width(), 100);
    PackedDib bw = one_bit_ramp(19, 7);
    // Starting at column 3 makes the copy shift bits within bytes, and 11 columns end inside the
    // second byte.
    PackedDib part = dib_copy_rect(bw, 3, 2, 11, 4);
    ASSERT_TRUE(part);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 11; ++x)
            EXPECT_EQ(dibx::get_index(part.topRow(y), x, 1), dibx::get_index(bw.topRow(y + 2), x + 3, 1));
}
