/*
 * Draws labels into small black 24-bit images and compares the pixels that light up with what the
 * label's box, colour and clipping should give. The placement tests go through one helper that
 * opens a writer, draws white text, closes it and returns the lit pixels. The clipping tests draw
 * a text once with room around it and once at an edge, then shift the first result to predict the
 * second. Memory row 0 is the bottom of the picture, so a larger y lies higher up.
 */
#include "image/dib_label_writer.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <utility>

namespace {

using Pixels = std::set<std::pair<int, int>>; // (column, memory row)

PackedDib blackImage(int w, int h) {
    return PackedDib::Create(w, h, 24);
}

// A pixel is lit when one of its three bytes is non-zero, so a label shows up only on a black
// background and in a colour other than black. The 3-byte step ties this to 24-bit images.
Pixels litPixels(const PackedDib& dib) {
    Pixels lit;
    for (int y = 0; y < dib.height(); ++y)
        for (int x = 0; x < dib.width(); ++x) {
            const std::uint8_t* p = dib.row(y) + 3 * x;
            if (p[0] || p[1] || p[2])
                lit.insert({x, y});
        }
    return lit;
}

Pixels stamp(int w, int h, const QString& text, int x, int y) {
    PackedDib image = blackImage(w, h);
    DibLabelWriter writer;
    EXPECT_TRUE(writer.Open(image));
    writer.DrawLabel(text, x, y, RGB(255, 255, 255), false);
    writer.Close();
    return litPixels(image);
}

TEST(DibLabelWriter, OpensOnlyOnUncompressed24BitImages) {
    DibLabelWriter writer;
    PackedDib grey = PackedDib::Create(10, 10, 8);
    EXPECT_FALSE(writer.Open(grey));
    PackedDib empty;
    EXPECT_FALSE(writer.Open(empty));
    PackedDib colour = blackImage(10, 10);
    EXPECT_TRUE(writer.Open(colour));
    EXPECT_TRUE(writer.IsOpen());
    writer.Close();
    EXPECT_FALSE(writer.IsOpen());
    writer.DrawLabel(QStringLiteral("1"), 5, 5, 0, true); // closed: nothing, no crash
    // Inverting would have brightened black pixels, so an all-black image proves that the closed
    // writer drew nothing.
    EXPECT_TRUE(litPixels(colour).empty());
}

TEST(DibLabelWriter, LitPixelsTakeTheColourAndNothingElseChanges) {
    PackedDib image = blackImage(60, 40);
    DibLabelWriter writer;
    ASSERT_TRUE(writer.Open(image));
    writer.DrawLabel(QStringLiteral("47"), 30, 20, RGB(10, 20, 30), false);
    const Pixels lit = litPixels(image);
    ASSERT_FALSE(lit.empty());
    for (const auto& [x, y] : lit) {
        const std::uint8_t* p = image.row(y) + 3 * x;
        EXPECT_EQ(p[0], 30); // blue
        EXPECT_EQ(p[1], 20);
        EXPECT_EQ(p[2], 10); // red
    }
    // The label lies in the box centred on (30, 20).
    const QFontMetrics metrics(DibLabelWriter::LabelFont());
    // Halves round down: a text 15 wide would cover columns 23 to 37, since 30 - 7 = 23 and 23 +
    // 15 = 38 is excluded.
    const int w = metrics.horizontalAdvance(QStringLiteral("47")), h = metrics.height();
    for (const auto& [x, y] : lit) {
        EXPECT_GE(x, 30 - w / 2);
        EXPECT_LT(x, 30 - w / 2 + w);
        EXPECT_GE(y, 20 - h / 2);
        EXPECT_LT(y, 20 - h / 2 + h);
    }
}

TEST(DibLabelWriter, TextIsUprightInThePicture) {
    // "T" has its bar at the top: in memory order the bar is on the highest lit row.
    const Pixels lit = stamp(40, 40, QStringLiteral("T"), 20, 20);
    ASSERT_FALSE(lit.empty());
    int top = -1;
    for (const auto& p : lit)
        top = std::max(top, p.second);
    int bottom = 1000;
    for (const auto& p : lit)
        bottom = std::min(bottom, p.second);
    auto width = [&](int row) {
        int n = 0;
        for (const auto& p : lit)
            n += p.second == row;
        return n;
    };
    EXPECT_GT(width(top), width(bottom));
}

TEST(DibLabelWriter, LabelOnTheBottomRowKeepsOnlyItsUpperHalf) {
    const int h = QFontMetrics(DibLabelWriter::LabelFont()).height();
    const Pixels whole = stamp(40, 60, QStringLiteral("88"), 20, 30);
    const Pixels cut = stamp(40, 60, QStringLiteral("88"), 20, 0);
    // Moving the centre from row 30 to row 0 shifts each pixel down by 30; those that would land
    // below row 0 are lost.
    Pixels expected;
    for (const auto& [x, y] : whole)
        if (y - 30 >= 0)
            expected.insert({x, y - 30});
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(cut, expected);
    // The box starts h / 2 rows below its centre. With h = 15 and the centre on row 0 it spans
    // rows -7 to 7, so lit rows stay under 15 - 7 = 8.
    for (const auto& p : cut)
        EXPECT_LT(p.second, h - h / 2);
}

TEST(DibLabelWriter, LabelWiderThanTheImageIsCutAtBothSides) {
    const QString text = QStringLiteral("8888888888");
    const Pixels wide = stamp(300, 40, text, 150, 20);
    const Pixels narrow = stamp(10, 40, text, 5, 20);
    // The centres differ by 150 - 5 = 145, so columns 145 to 154 of the wide image become columns
    // 0 to 9 of the narrow one.
    Pixels expected;
    for (const auto& [x, y] : wide)
        if (x - 145 >= 0 && x - 145 < 10)
            expected.insert({x - 145, y});
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(narrow, expected);
}

TEST(DibLabelWriter, LabelAboveTheTopOrLeftOfTheImageDrawsNothing) {
    EXPECT_TRUE(stamp(30, 30, QStringLiteral("5"), 15, 200).empty());
    EXPECT_TRUE(stamp(30, 30, QStringLiteral("5"), -200, 15).empty());
    EXPECT_TRUE(stamp(30, 30, QStringLiteral("5"), 15, -200).empty());
    EXPECT_TRUE(stamp(30, 30, QString(), 15, 15).empty());
}

TEST(DibLabelWriter, InvertingTwiceRestoresTheImage) {
    PackedDib image = blackImage(50, 30);
    std::mt19937 random(3);
    for (int y = 0; y < 30; ++y)
        for (std::size_t i = 0; i < image.stride(); ++i)
            image.row(y)[i] = std::uint8_t(random());
    const PackedDib original = image.Clone();
    DibLabelWriter writer;
    ASSERT_TRUE(writer.Open(image));
    // Centred on row 1, the label is cut by the bottom edge, so clipping has to be the same in
    // both passes. The comparisons span the whole block, including the header and the two padding
    // bytes of each 152-byte row.
    writer.DrawLabel(QStringLiteral("123"), 25, 1, 0, true);
    EXPECT_NE(std::memcmp(image.data(), original.data(), image.size()), 0);
    writer.DrawLabel(QStringLiteral("123"), 25, 1, 0, true);
    EXPECT_EQ(std::memcmp(image.data(), original.data(), image.size()), 0);
}

} // namespace
