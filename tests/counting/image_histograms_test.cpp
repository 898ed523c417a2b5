/*
 * Checks the level tables computed for a whole image and the dialog that displays them. The tables
 * are red, green, blue and luminosity in that order, each with running totals, and they are
 * compared with OpenCV's own histograms and with pictures small enough to count by hand. The
 * dialog test then reads single levels and dragged ranges from an image in which every level is
 * equally frequent.
 */
#include "counting/image_histograms.h"
#include "counting/ui/his_graph.h"
#include "counting/ui/histogram_dialog.h"
#include "image/packed_dib.h"
#include "support/test_images.h"
#include "uniform_picture.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The upper bound of the range is exclusive in OpenCV, so 256 is needed for level 255 to be
// counted. The bins are floats, which hold whole numbers exactly far beyond the pixel counts used
// here.
std::array<std::uint64_t, 256> CalcHist(const cv::Mat& plane) {
    cv::Mat hist;
    const int channels[] = {0};
    const int size[] = {256};
    const float range[] = {0, 256};
    const float* ranges[] = {range};
    cv::calcHist(&plane, 1, channels, cv::Mat(), hist, 1, size, ranges);
    std::array<std::uint64_t, 256> out{};
    for (int i = 0; i < 256; ++i)
        out[std::size_t(i)] = std::uint64_t(hist.at<float>(i));
    return out;
}

// The 8-bit image with only the first `entries` entries of its colour table.
PackedDib WithShortTable(const PackedDib& image, std::uint32_t entries) {
    const std::size_t rows = image.stride() * std::size_t(image.height());
    // The size is header, shortened table and pixel rows. For 100 entries and a 16 by 16 picture
    // that is 40 + 400 + 256 = 696 bytes.
    PackedDib out = PackedDib::Allocate(sizeof(BITMAPINFOHEADER) + entries * sizeof(RGBQUAD) + rows);
    BITMAPINFOHEADER header = *image.header();
    // The entry count goes into the header before the header is copied, because the start of the
    // pixel rows in the new image depends on the length of its table.
    header.biClrUsed = entries;
    std::memcpy(out.data(), &header, sizeof header);
    std::memcpy(out.colorTable(), image.colorTable(), entries * sizeof(RGBQUAD));
    std::memcpy(out.bits(), image.bits(), rows);
    return out;
}

TEST(ImageHistograms, ColourAndLuminosityTablesEqualOpenCvs) {
    const PackedDib image = testsupport::RandomDib(333, 127, 24, 7);
    const ImageHistograms h = ComputeImageHistograms(image);
    const cv::Mat bgr = testsupport::MatOf(image);
    std::vector<cv::Mat> planes;
    cv::split(bgr, planes);
    // OpenCV splits into blue, green, red, while table 0 is red, hence the reversed plane indices.
    EXPECT_EQ(h.counts[0], CalcHist(planes[2]));
    EXPECT_EQ(h.counts[1], CalcHist(planes[1]));
    EXPECT_EQ(h.counts[2], CalcHist(planes[0]));
    // Luminosity: the weighted sum truncated. Its exact values are whole hundredths, which a tiny
    // nudge keeps from falling one below a whole level through rounding.
    cv::Mat bgr64, weighted;
    bgr.convertTo(bgr64, CV_64F);
    // The weights follow OpenCV's channel order: 0.11 for blue, 0.53 for green and 0.36 for red.
    // They add up to 1, so white stays at 255.
    cv::transform(bgr64, weighted, cv::Matx<double, 1, 3>(0.11, 0.53, 0.36));
    cv::Mat levels(weighted.size(), CV_8U);
    for (int y = 0; y < weighted.rows; ++y)
        for (int x = 0; x < weighted.cols; ++x)
            levels.at<std::uint8_t>(y, x) = std::uint8_t(int(weighted.at<double>(y, x) + 1e-7));
    EXPECT_EQ(h.counts[3], CalcHist(levels));
    EXPECT_EQ(h.pixels, 333u * 127u);
    // The running total at the last level must take in every pixel, 333 * 127 = 42,291.
    EXPECT_EQ(h.cumulative[3][255], h.pixels);
}

TEST(ImageHistograms, UniformPixelsAndPalettes) {
    const ImageHistograms h = ComputeImageHistograms(UniformPicture(7, 5, 200, 100, 50));
    EXPECT_EQ(h.counts[0][200], 35u);
    EXPECT_EQ(h.counts[1][100], 35u);
    EXPECT_EQ(h.counts[2][50], 35u);
    EXPECT_EQ(h.counts[3][130], 35u) << "trunc(53 + 72 + 5.5)";
    // The weights are not exact in binary, so a plain truncation could drop white to 254. Both
    // ends of the scale must be hit exactly.
    EXPECT_EQ(ComputeImageHistograms(UniformPicture(2, 2, 255, 255, 255)).counts[3][255], 4u);
    EXPECT_EQ(ComputeImageHistograms(UniformPicture(2, 2, 0, 0, 0)).counts[3][0], 4u);

    // An 8-bit grey image: four equal tables. Indices past the colour count read black.
    PackedDib grey = PackedDib::Create(16, 16, 8);
    // Writes each index from 0 to 255 exactly once, so every level of a grey palette must be
    // counted once in all four tables.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            grey.row(y)[x] = std::uint8_t(y * 16 + x);
    const ImageHistograms g = ComputeImageHistograms(grey);
    for (int t = 0; t < 4; ++t)
        for (int level = 0; level < 256; ++level)
            ASSERT_EQ(g.counts[std::size_t(t)][std::size_t(level)], 1u) << t << " " << level;
    // With 100 entries, indices 100 to 255 have no colour, which is 156 pixels read as black
    // besides index 0 itself. Level 99 is the last one with an entry of its own and keeps its
    // single pixel.
    const ImageHistograms short_ = ComputeImageHistograms(WithShortTable(grey, 100));
    EXPECT_EQ(short_.counts[0][0], 157u) << "index 0 and the 156 indices past the table";
    EXPECT_EQ(short_.counts[3][99], 1u);

    // Deep colour gives empty tables.
    EXPECT_EQ(ComputeImageHistograms(PackedDib::Create(4, 4, 48)).pixels, 0u);
}

TEST(HistogramDialog, DraggingSelectsARangeAndHoverShowsTheCumulativeShare) {
    PackedDib image = PackedDib::Create(256, 4, 8);
    // Every row runs through all 256 levels, so each level has 4 pixels and the whole picture has
    // 1024.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 256; ++x)
            image.row(y)[x] = std::uint8_t(x);
    CHisDlg dialog(image);
    CHisGraph* graph = dialog.graph();
    graph->resize(257, 120); // 255 inner columns: x is the level
    // Qt names no button as the cause of a move and reports only those held down, so `buttons`
    // alone tells a drag from hovering.
    const auto mouse = [graph](QEvent::Type type, int x, Qt::MouseButtons buttons) {
        const QPointF at(x, 20);
        QMouseEvent event(type, at, graph->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(graph, &event);
    };
    EXPECT_EQ(dialog.pixelsText(), QStringLiteral("1024"));
    // Hovering shows the count of one level but the share of all levels up to it: 64 levels of 4
    // pixels are 256 of 1024, or 25%.
    mouse(QEvent::MouseMove, 63, Qt::NoButton);
    EXPECT_EQ(dialog.levelText(), QStringLiteral("63"));
    EXPECT_EQ(dialog.countText(), QStringLiteral("4"));
    EXPECT_EQ(dialog.shareText(), QStringLiteral("25.00 %")) << "levels 0..63 of 256";
    mouse(QEvent::MouseButtonPress, 100, Qt::LeftButton);
    // The drag runs from right to left, and the range must still read from the lower level to the
    // higher. Both ends count, so 50 to 100 is 51 levels.
    mouse(QEvent::MouseMove, 50, Qt::LeftButton);
    EXPECT_EQ(dialog.levelText(), QStringLiteral("50...100"));
    EXPECT_EQ(dialog.countText(), QStringLiteral("204")) << "51 levels of 4 pixels";
    mouse(QEvent::MouseButtonRelease, 50, Qt::NoButton);
    // The range lasts only as long as the button is held; the release clears the text.
    EXPECT_TRUE(dialog.levelText().isEmpty());
}

} // namespace
