// The kernel editor's cells and the user lists: taps and weights of a grid, the sorted insert, and
// the Kernel page's filter against OpenCV on kernels made from cells.
#include "image_helpers.h"
#include "processing/filter_sheet_step.h"
#include "processing/kernel_grid.h"
#include "processing/user_kernels.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <algorithm>

using namespace imgtest;

namespace {

// Cells run row by row from the top, and the anchor counts from the left and top. The cell count
// is not checked against cols times rows, which lets a test pass a grid that is too short.
KernelGrid gridOf(int cols, int rows, int ax, int ay, std::vector<int> cells) {
    KernelGrid g;
    g.cols = cols, g.rows = rows, g.anchorX = ax, g.anchorY = ay, g.cells = std::move(cells);
    return g;
}

KERNAL named(std::u16string name) {
    KERNAL k;
    k.name = std::move(name);
    return k;
}

} // namespace

TEST(KernelGrid, CellsBecomeTapsAroundTheAnchorWithOneStoredAsZero) {
    // 3 wide, 2 high, anchor at the right of the top row.
    const auto k = kernel_of_grid(gridOf(3, 2, 2, 0, {0, 1, 5, -2, 0, 1}), u"k");
    ASSERT_TRUE(k);
    // Offsets are taken from the anchor with y pointing up: the -2 sits two columns left and one
    // row below, hence {-2, -1}. Cells of 0 give no tap, which leaves four taps for six cells.
    const std::vector<KernelTap> taps = {{-1, 0}, {0, 0}, {-2, -1}, {0, -1}};
    EXPECT_EQ(k->taps, taps);
    EXPECT_EQ(k->weights, (std::vector<std::int32_t>{0, 5, -2, 0}));
    EXPECT_EQ(k->cols, 3);
    EXPECT_EQ(k->rows, 2);
    EXPECT_TRUE(k->isConsistent());
    // And back: the stored zeros show as ones, every cell in its place.
    const KernelGrid back = grid_of_kernel(*k);
    // A stored weight of 0 means a cell of 1, while a cell of 0 has no tap at all, so the two stay
    // distinct on the way back.
    EXPECT_EQ(back.cells, (std::vector<int>{0, 1, 5, -2, 0, 1}));
    EXPECT_EQ(back.anchorX, 2);
    EXPECT_EQ(back.anchorY, 0);
}

TEST(KernelGrid, RefusesZerosAndBoxesOutsideTheEditorsRange) {
    // In turn: no cell yields a tap, ten columns are too many, anchor column 2 lies outside
    // columns 0 and 1, and three cells cannot fill a 2 by 2 box.
    EXPECT_FALSE(kernel_of_grid(gridOf(3, 3, 1, 1, std::vector<int>(9, 0)), u"zeros"));
    EXPECT_FALSE(kernel_of_grid(gridOf(10, 1, 0, 0, std::vector<int>(10, 1)), u"wide"));
    EXPECT_FALSE(kernel_of_grid(gridOf(2, 2, 2, 0, std::vector<int>(4, 1)), u"anchor outside"));
    EXPECT_FALSE(kernel_of_grid(gridOf(2, 2, 0, 0, std::vector<int>(3, 1)), u"short"));
}

TEST(KernelGrid, SortedInsertIgnoresCaseAndFindsOnlyWholeNames) {
    std::vector<KERNAL> list = {named(u"Circle 5x5"), named(u"cross 3x3"), named(u"Ring 3x3")};
    EXPECT_EQ(sorted_kernel_position(list, u"apple"), 0u);
    EXPECT_EQ(sorted_kernel_position(list, u"Colomn"), 1u);
    // With case ignored this equals "cross 3x3" and goes behind it; an order by character code
    // would put the capital C in front, at 1.
    EXPECT_EQ(sorted_kernel_position(list, u"Cross 3x3"), 2u) << "after an equal name";
    EXPECT_EQ(sorted_kernel_position(list, u"zzz"), 3u);
    EXPECT_EQ(kernel_index(list, u"Ring 3x3"), 2u);
    EXPECT_FALSE(kernel_index(list, u"Ring")) << "a prefix is another name";
    EXPECT_FALSE(kernel_index(list, u"ring 3x3"));
    // The default lists come sorted in this order.
    std::vector<KERNAL> defaults;
    append_default_convolution_kernels(defaults);
    // Inserting each default into the ones before it must give the position at their end, i, which
    // holds only if the list is already sorted.
    for (std::size_t i = 1; i < defaults.size(); ++i)
        EXPECT_EQ(sorted_kernel_position(std::vector<KERNAL>(defaults.begin(), defaults.begin() + long(i)),
                                         defaults[i].name),
                  i);
}

// The Kernel page convolves with the chosen user kernel: OpenCV's filter2D over the cells the user
// typed (ones included), divided by their sum, gives the inside of the picture.
TEST(KernelPage, ConvolvesWithTheUserKernelAsFilter2D) {
    const KernelGrid cells = gridOf(3, 2, 0, 1, {1, 2, 1, 4, 1, 0});
    UserKernelLists lists;
    // The unused first entry makes index 1 matter: picking the first kernel by mistake would not
    // give the expected picture.
    lists.convolution = {named(u"unused"), *kernel_of_grid(cells, u"mine")};
    FilterSheetSettings s;
    s.kernel.type = KernelPageType::Convolution;
    s.kernel.convolution = 1;
    s.strength = 10;
    for (int bits : {8, 24}) {
        PackedDib image = random_image(23, 17, bits, 7);
        const cv::Mat src = to_mat(image);
        ASSERT_TRUE(apply_filter_page(image, FilterPage::Kernel, s, &lists));
        cv::Mat kernel(2, 3, CV_64F);
        for (int j = 0; j < 6; ++j)
            kernel.at<double>(j / 3, j % 3) = cells.cells[std::size_t(j)];
        cv::Mat ref;
        // filter2D does not mirror the kernel, and the CV_64F result keeps the raw sums, so
        // nothing saturates at 255 before the division by 9, the sum of the cells.
        cv::filter2D(src, ref, CV_64F, kernel, {0, 1}, 0, cv::BORDER_REPLICATE);
        const cv::Mat ours = to_mat(image);
        const int ch = ours.channels();
        // Only pixels whose whole kernel lies inside are compared. The anchor is at the bottom
        // left, so the kernel needs one row above and two columns to the right: y starts at 1 and
        // x ends at 20 in a width of 23.
        for (int y = 1; y < 17; ++y)
            for (int x = 0; x < 21; ++x)
                for (int c = 0; c < ch; ++c)
                    ASSERT_EQ(ours.ptr(y)[x * ch + c],
                              std::clamp(int(std::llround(ref.ptr<double>(y)[x * ch + c])) / 9, 0, 255))
                        << bits << " " << x << "," << y;
    }
}

TEST(KernelPage, MorphologyUsesTheOperationAndRefusesMissingKernels) {
    const KernelGrid cells = gridOf(3, 1, 1, 0, {1, 1, 1});
    UserKernelLists lists;
    lists.morphology = {*kernel_of_grid(cells, u"row")};
    FilterSheetSettings s;
    s.kernel.type = KernelPageType::Morphological;
    s.kernel.operation = KernelOperation::Dilate;
    PackedDib image = random_image(19, 9, 8, 3);
    const cv::Mat src = to_mat(image);
    ASSERT_TRUE(apply_filter_page(image, FilterPage::Kernel, s, &lists));
    cv::Mat ref;
    // The middle anchor makes each result the largest of a pixel and its left and right
    // neighbours. The comparison covers the whole picture, so the edge columns must match OpenCV
    // as well.
    cv::dilate(src, ref, cv::Mat::ones(1, 3, CV_8U), {1, 0});
    EXPECT_TRUE(same_pixels(image, ref));

    PackedDib untouched = random_image(8, 8, 24, 4);
    // One copy serves all three refusals, and the final comparison shows that none of them touched
    // the image.
    const PackedDib before = untouched.Clone();
    // The list holds one kernel, so index 1 is just past its end.
    s.kernel.morphology = 1;
    EXPECT_FALSE(apply_filter_page(untouched, FilterPage::Kernel, s, &lists)) << "index outside the list";
    // The index goes back to a valid value so that the next refusal can only come from the null
    // list pointer.
    s.kernel.morphology = 0;
    EXPECT_FALSE(apply_filter_page(untouched, FilterPage::Kernel, s, nullptr)) << "no lists";
    lists.morphology.clear();
    EXPECT_FALSE(apply_filter_page(untouched, FilterPage::Kernel, s, &lists)) << "empty list";
    EXPECT_TRUE(same_pixels(untouched, before));
}
