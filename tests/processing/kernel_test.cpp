/*
 * Holds the table of built-in kernels to literal counts and sums, then checks dib_convolve on
 * small pictures worked by hand and on random ones against OpenCV. The filter works in place, so a
 * test that needs the input later takes a Clone or a cv::Mat of it before the call. Two rules
 * shape the expected values: a weight sum of 0 divides by 1, and pixels whose box would leave the
 * picture keep their input.
 */
#include "image_helpers.h"
#include "processing/dib_support.h"
#include "processing/kernel.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <numeric>

using namespace imgtest;

namespace {

int weight_sum(const KERNAL& k) {
    return std::accumulate(k.weights.begin(), k.weights.end(), 0);
}

PackedDib flat8(int w, int h, int v) {
    PackedDib image = PackedDib::Create(w, h, 8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            set8(image, x, y, v);
    return image;
}

} // namespace

TEST(BuiltinKernels, TableOrderCountsAndSums) {
    struct Case {
        int index;
        const char16_t* name;
        int taps;
        int sum;
    };
    // A row's index is the kernel's position in the program's table, so a kernel inserted there
    // shifts all the rows after it. The trailing blank in the name of entry 27 is part of the
    // name.
    const Case cases[] = {
        {0, u"Circle 3x3", 9, 0},     {1, u"Circle 5x5", 21, 0},    {2, u"Circle 7x7", 37, 0},
        {3, u"Circle 11x11", 97, 0},  {4, u"Colomn 1x3", 3, 0},     {5, u"Cross 3x3", 5, 0},
        {6, u"hipass 3x3", 9, 1},     {7, u"hipass 5x5", 21, 1},    {8, u"hipass 7x7", 37, 1},
        {9, u"higauss 5x5", 17, 1},   {10, u"higauss 7x7", 33, 10}, {11, u"higauss 9x9", 73, 50},
        {12, u"horzedge 3x3", 6, 0},  {13, u"horzedge 5x5", 20, 0}, {14, u"horzedge 7x7", 42, 0},
        {15, u"laplace 3x3", 9, 0},   {16, u"laplace 5x5", 17, 0},  {17, u"laplace 7x7", 49, 0},
        {18, u"lopass 3x3", 8, 8},    {19, u"lopass 5x5", 25, 25},  {20, u"lopass 7x7", 49, 49},
        {21, u"Ring 3x3", 8, 0},      {22, u"Ring 5x5", 16, 0},     {23, u"Ring 7x7", 28, 0},
        {24, u"Row 3x1", 3, 0},       {25, u"Row 5x1", 5, 0},       {26, u"Row 7x1", 7, 0},
        {27, u"sculpt ", 2, 0},       {28, u"Square 2x2", 4, 0},    {29, u"Square 3x3", 9, 0},
        {30, u"Square 5x5", 25, 0},   {31, u"Square 7x7", 49, 0},   {32, u"tophat 3x3", 9, 0},
        {33, u"tophat 5x5", 21, 0},   {34, u"tophat 7x7", 37, 0},   {35, u"unsharp 3x3", 9, 9},
        {36, u"unsharp 5x5", 25, 25}, {37, u"unsharp 7x7", 49, 49}, {38, u"variance 3x3", 8, 8},
        {39, u"vertedge 3x3", 6, 0},  {40, u"vertedge 5x5", 20, 0}, {41, u"vertedge 7x7", 42, 0},
        {42, u"well 3x3", 9, 0},      {43, u"well 5x5", 21, 0},     {44, u"well 7x7", 37, 0},
    };
    for (const Case& c : cases) {
        const KERNAL* k = builtin_kernel(c.index);
        ASSERT_NE(k, nullptr);
        SCOPED_TRACE(c.index);
        EXPECT_TRUE(k->name == c.name);
        EXPECT_EQ(k->tapCount(), c.taps);
        EXPECT_EQ(weight_sum(*k), c.sum);
        EXPECT_TRUE(k->isConsistent());
    }
    EXPECT_EQ(builtin_kernel(45), nullptr);
    EXPECT_EQ(builtin_kernel(-1), nullptr);
    for (const auto& [name, sum] : {std::pair{u"gauss 3x3", 16}, {u"gauss 5x5", 52}, {u"gauss 7x7", 140}})
        EXPECT_EQ(weight_sum(*builtin_kernel_named(name)), sum);
    EXPECT_EQ(builtin_kernel_named(u"sculpt"), nullptr); // whole names only
    EXPECT_EQ(builtin_kernel_named(u"gauss"), nullptr);
}

TEST(BuiltinKernels, ShapesThatMatter) {
    const KERNAL& sculpt = *builtin_kernel(27);
    EXPECT_EQ(sculpt.bias, 128);
    // Tap y counts upwards: {-1, 1} is the upper left neighbour and {1, -1} the lower right one.
    EXPECT_EQ(sculpt.taps, (std::vector<KernelTap>{{-1, 1}, {1, -1}}));
    EXPECT_EQ(sculpt.weights, (std::vector<std::int32_t>{-1, 1}));
    const KERNAL& sq2 = *builtin_kernel(28);
    EXPECT_EQ(sq2.anchorX, 0);
    EXPECT_EQ(sq2.anchorY, 0);
    EXPECT_EQ(sq2.taps, (std::vector<KernelTap>{{0, 0}, {1, 0}, {0, -1}, {1, -1}}));
    const KERNAL& horz = *builtin_kernel(12);
    EXPECT_EQ(horz.taps.front(), (KernelTap{-1, 1})); // top row first: weight -1 above
    EXPECT_EQ(horz.weights.front(), -1);
    const KERNAL& well5 = *builtin_kernel(43);
    const KERNAL& top5 = *builtin_kernel(33);
    for (std::size_t i = 0; i < top5.weights.size(); ++i)
        EXPECT_EQ(well5.weights[i], -top5.weights[i]);
    EXPECT_EQ(builtin_kernel(11)->weights[std::size_t(builtin_kernel(11)->tapCount() / 2)], 42);
}

TEST(Convolve, HandCheckedCases) {
    // lopass 3x3: the centre does not count; strength 5 goes half way.
    PackedDib image = flat8(5, 5, 80);
    // Only the centre is dark. Its eight neighbours sum to 8 * 80 = 640, and 640 / 8 = 80 replaces
    // it at full strength 10, while strength 5 adds 5 / 10 of the difference: 40.
    set8(image, 2, 2, 0);
    PackedDib half = image.Clone();
    ASSERT_TRUE(dib_convolve(image, *builtin_kernel(18), 1, 10));
    EXPECT_EQ(px8(image, 2, 2), 80);
    ASSERT_TRUE(dib_convolve(half, *builtin_kernel(18), 1, 5));
    EXPECT_EQ(px8(half, 2, 2), 40);

    // sculpt on a flat 24-bit image: 128 inside, the border band keeps its pixels.
    PackedDib flat = flat24(4, 4, 9, 50, 200);
    // The two weights cancel on equal pixels, which leaves the bias of 128 in each channel. The
    // box is 3 x 3, so only columns and rows 1 and 2 are filtered.
    ASSERT_TRUE(dib_convolve(flat, *builtin_kernel(27), 1, 10));
    EXPECT_EQ(px24(flat, 1, 1), (Rgb{128, 128, 128}));
    EXPECT_EQ(px24(flat, 0, 0), (Rgb{9, 50, 200}));

    // horzedge 3x3 on dark above bright: 255 at the boundary, 0 on flat areas.
    PackedDib edge = PackedDib::Create(5, 6, 8);
    for (int y = 3; y < 6; ++y)
        for (int x = 0; x < 5; ++x)
            set8(edge, x, y, 100);
    PackedDib flipped = edge.Clone();
    ASSERT_TRUE(dib_convolve(edge, *builtin_kernel(12), 1, 10));
    // Rows 2 and 3 have a row of 0 above them and a row of 100 below, and the sum clamps to 255.
    // Row 1 sees 0 on both sides and row 4 sees 100 on both, so there the weights cancel.
    EXPECT_EQ(px8(edge, 2, 2), 255);
    EXPECT_EQ(px8(edge, 2, 3), 255);
    EXPECT_EQ(px8(edge, 2, 1), 0);
    EXPECT_EQ(px8(edge, 2, 4), 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 5; ++x)
            set8(flipped, x, y, y < 3 ? 100 : 0);
    ASSERT_TRUE(dib_convolve(flipped, *builtin_kernel(12), 1, 10));
    EXPECT_EQ(px8(flipped, 2, 2), 0); // negative sums clamp to 0

    // laplace keeps flat areas at 0.
    PackedDib lap = flat8(5, 5, 90);
    ASSERT_TRUE(dib_convolve(lap, *builtin_kernel(15), 1, 10));
    EXPECT_EQ(px8(lap, 2, 2), 0);
    EXPECT_EQ(px8(lap, 0, 2), 90);
}

TEST(Convolve, PassesZeroLargeKernelsAndRefusals) {
    PackedDib image = random_image(6, 5, 24, 3);
    const PackedDib before = image.Clone();
    EXPECT_TRUE(dib_convolve(image, *builtin_kernel(18), 0, 10));
    EXPECT_TRUE(same_pixels(image, before));
    // No pixel has the whole box inside the picture, so nothing is filtered in any of the three
    // passes; that still counts as success.
    EXPECT_TRUE(dib_convolve(image, *builtin_kernel(11), 3, 10)); // 9 x 9 on 6 x 5
    EXPECT_TRUE(same_pixels(image, before));
    PackedDib grey16 = PackedDib::Create(4, 4, 16);
    EXPECT_FALSE(dib_convolve(grey16, *builtin_kernel(18), 1, 10));
    KERNAL broken = *builtin_kernel(18);
    broken.taps[0].x = 5; // outside its box
    EXPECT_FALSE(dib_convolve(image, broken, 1, 10));
    KERNAL huge = *builtin_kernel(18);
    // This tap alone could reach 2^24 * 255 = 4,278,190,080, beyond the signed limit of
    // 2,147,483,647.
    huge.weights[0] = 1 << 24; // sums would leave 32 bits
    EXPECT_FALSE(dib_convolve(image, huge, 1, 10));
}

TEST(Convolve, ZeroWeightCountsAsOne) {
    KERNAL k = *builtin_kernel_named(u"gauss 3x3");
    for (auto& w : k.weights)
        w = 0; // a user box filter: nine ones
    PackedDib image = random_image(9, 7, 8, 11);
    PackedDib ours = image.Clone();
    ASSERT_TRUE(dib_convolve(ours, k, 1, 10));
    const cv::Mat src = to_mat(image);
    cv::Mat sum;
    // The false turns off normalizing, so sum holds plain totals of nine pixels, and the integer
    // division by 9 below truncates as the filter does.
    cv::boxFilter(src, sum, CV_32S, {3, 3}, {-1, -1}, false);
    for (int y = 1; y < 6; ++y)
        for (int x = 1; x < 8; ++x)
            EXPECT_EQ(px8(ours, x, y), sum.at<int>(y, x) / 9);
}

// Against OpenCV's filter2D on random images: OpenCV forms the exact weighted sums (integer
// weights in double precision), ours must equal them divided by the weight sum with truncation.
// Interior only: the border band keeps its input here and is extrapolated there.
TEST(Convolve, AgreesWithOpenCvOnRandomImages) {
    for (int bits : {8, 24}) {
        KERNAL negative = *builtin_kernel(10); // higauss 7x7 negated: sum -10, negative quotients
        for (auto& w : negative.weights)
            w = -w;
        // Lifts small negative quotients into the visible range, where their rounding shows: a
        // total of 15 over -10 is -1 and gives 99, while rounding down would give 98.
        negative.bias = 100;
        // Here -1 is no table index but selects the negated copy; cast to unsigned, it also seeds
        // the picture.
        for (int index : {6, 7, 15, 16, 18, 19, 35, 9, 10, 11, 12, 39, 32, -1}) {
            SCOPED_TRACE(bits * 100 + index);
            const KERNAL& k = index < 0 ? negative : *builtin_kernel(index);
            PackedDib image = random_image(31, 23, bits, std::uint32_t(index));
            const cv::Mat src = to_mat(image);
            ASSERT_TRUE(dib_convolve(image, k, 1, 10));
            // filter2D does not mirror the kernel, so the taps go in as they lie in the picture.
            // Matrix rows count down while tap y counts up: with anchor 1, tap {-1, 1} lands in
            // row 0, column 0.
            cv::Mat kernel = cv::Mat::zeros(k.rows, k.cols, CV_64F);
            const int sum = weight_sum(k) == 0 ? 1 : weight_sum(k);
            for (std::size_t i = 0; i < k.taps.size(); ++i)
                kernel.at<double>(k.anchorY - k.taps[i].y, k.anchorX + k.taps[i].x) = double(k.weights[i]);
            cv::Mat ref;
            cv::filter2D(src, ref, CV_64F, kernel, {k.anchorX, k.anchorY}, 0, cv::BORDER_REPLICATE);
            const cv::Mat ours = to_mat(image);
            const int ch = ours.channels();
            // Keeps the whole box inside the picture: a 3 x 3 kernel with anchor 1 on 23 rows
            // gives y from 1 to 23 - 3 + 1 = 21.
            for (int y = k.anchorY; y <= image.height() - k.rows + k.anchorY; ++y)
                for (int x = k.anchorX; x <= image.width() - k.cols + k.anchorX; ++x)
                    for (int c = 0; c < ch; ++c) {
                        const long long total = std::llround(ref.ptr<double>(y)[x * ch + c]);
                        // The order matters: divide with truncation toward zero, add the bias,
                        // then clamp. Clamping before the bias would lose the negative quotients.
                        const double r = double(std::clamp<long long>(total / sum + k.bias, 0, 255));
                        ASSERT_NEAR(ours.ptr(y)[x * ch + c], r, 1e-9) << x << "," << y;
                    }
        }
    }
}

TEST(Convolve, SeveralPassesFeedEachOther) {
    PackedDib image = random_image(20, 20, 8, 5);
    PackedDib twice = image.Clone();
    // Strength 7 blends each pass with that pass's own input, so two calls of one pass and one
    // call of two must agree exactly.
    ASSERT_TRUE(dib_convolve(image, *builtin_kernel(19), 1, 7));
    ASSERT_TRUE(dib_convolve(image, *builtin_kernel(19), 1, 7));
    ASSERT_TRUE(dib_convolve(twice, *builtin_kernel(19), 2, 7));
    EXPECT_TRUE(same_pixels(image, twice));
}

// Strides above 65,535 bytes: the arithmetic is 64-bit.
TEST(Convolve, WideImagesFilterCorrectly) {
    PackedDib image = PackedDib::Create(22000, 3, 24);
    // Only the middle row carries values, so of the eight neighbours just the left and the right
    // one add to the sum.
    for (int x = 0; x < 22000; ++x)
        set24(image, x, 1, {x % 256, 0, 0});
    ASSERT_TRUE(dib_convolve(image, *builtin_kernel(19 - 1), 1, 10));
    // Close to the far end of the row the neighbours are 237 and 239: 476 / 8 = 59.
    EXPECT_EQ(px24(image, 21998, 1).r, (21997 % 256 + 21999 % 256) / 8);
}

// Pictures several strips of the smoothing sweep wide, filtered in bands on several threads, against
// OpenCV: the low pass by its exact 16-bit sums divided by 8 with truncation, and the high pass
// (weights summing to 1, so no division) by OpenCV's own 8-bit result, whose rounding then matches
// ours. Outside the interior the input stays.
TEST(Convolve, WideBandedPicturesAgreeWithOpenCv) {
    // Lowers the limit so that these pictures of 40 rows can be split into bands at all.
    dib_set_least_band_bytes(1);
    for (int bits : {8, 24})
        for (int threads : {1, 3}) {
            SCOPED_TRACE(bits * 10 + threads);
            dib_set_thread_count(threads);
            const int width = bits == 8 ? 4501 : 1501, height = 40;
            const PackedDib original = random_image(width, height, bits, std::uint32_t(threads + bits));
            const cv::Mat src = to_mat(original);
            const cv::Rect inside(1, 1, width - 2, height - 2);
            cv::Mat ring = cv::Mat::ones(3, 3, CV_32F);
            ring.at<float>(1, 1) = 0;
            cv::Mat sums;
            cv::filter2D(src, sums, CV_16S, ring, {-1, -1}, 0, cv::BORDER_REPLICATE);
            cv::Mat lowPass = src.clone();
            // Exact sums 0 .. 2040, divided as ours: truncated.
            const cv::Mat inner = sums(inside);
            // A view into lowPass, not a copy: writing it fills the interior and leaves the cloned
            // frame of input pixels alone.
            cv::Mat lowInside = lowPass(inside);
            // x counts samples, not pixels, so one loop serves both one and three channels.
            for (int y = 0; y < inner.rows; ++y)
                for (int x = 0; x < inner.cols * src.channels(); ++x)
                    lowInside.ptr(y)[x] = std::uint8_t(inner.ptr<std::int16_t>(y)[x] / 8);
            PackedDib low = original.Clone();
            ASSERT_TRUE(dib_convolve(low, *builtin_kernel_named(u"lopass 3x3"), 1, 10));
            EXPECT_TRUE(same_pixels(low, lowPass));

            cv::Mat sharpen = -cv::Mat::ones(3, 3, CV_32F);
            sharpen.at<float>(1, 1) = 9;
            cv::Mat highPass = src.clone();
            cv::Mat filtered;
            // Depth -1 keeps the 8-bit type of src, so OpenCV clamps to 0 .. 255 itself.
            cv::filter2D(src, filtered, -1, sharpen, {-1, -1}, 0, cv::BORDER_REPLICATE);
            filtered(inside).copyTo(highPass(inside));
            PackedDib high = original.Clone();
            ASSERT_TRUE(dib_convolve(high, *builtin_kernel_named(u"hipass 3x3"), 1, 10));
            EXPECT_TRUE(same_pixels(high, highPass));
        }
    // Both settings outlive the test and would change how later ones run.
    dib_set_thread_count(0);
    dib_reset_least_band_bytes();
}
