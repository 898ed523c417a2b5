#include "counting/polygon_scan_fill.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <random>

namespace {

// Pixels set in the picture (anything not white).
int Painted(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) != qRgb(255, 255, 255);
    return n;
}

// Random triangles and quads, some reaching past the picture, filled by the scanlines and by
// QPainter's own fill (no pen, no antialiasing): the same pixels, bar a few along the edges where
// the two rasterisers round a crossing differently.
TEST(PolygonScanFill, FillsThePixelsQPaintersFillDoes) {
    std::mt19937 random(4);
    std::uniform_real_distribution<double> coordinate(-20.0, 120.0);
    int total = 0, differing = 0;
    for (int round = 0; round < 200; ++round) {
        const int count = 3 + round % 2;
        QPointF points[4];
        for (int i = 0; i < count; ++i)
            points[i] = QPointF(coordinate(random), coordinate(random));
        QImage ours(100, 100, QImage::Format_RGB32), reference(100, 100, QImage::Format_RGB32);
        ours.fill(Qt::white);
        reference.fill(Qt::white);
        ScanFillPolygon(ours, points, count, qRgb(200, 10, 10));
        {
            QPainter painter(&reference);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(200, 10, 10));
            painter.drawPolygon(points, count);
        }
        total += Painted(reference);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                differing += ours.pixel(x, y) != reference.pixel(x, y);
    }
    ASSERT_GT(total, 50000);
    EXPECT_LT(differing, total / 100) << differing << " of " << total;
}

// Two quads sharing an edge cover their union once: no pixel is left out between them.
TEST(PolygonScanFill, NeighboursShareTheirEdgeWithoutAGap) {
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QPointF left[4] = {{5.3, 4.1}, {30.7, 9.2}, {28.1, 50.6}, {7.2, 44.9}};
    const QPointF right[4] = {{30.7, 9.2}, {55.2, 6.3}, {52.8, 47.7}, {28.1, 50.6}};
    ScanFillPolygon(image, left, 4, qRgb(0, 0, 255));
    ScanFillPolygon(image, right, 4, qRgb(0, 0, 255));
    // Along the shared edge every row between its ends is filled on both sides of it.
    for (int y = 12; y < 46; ++y) {
        const double t = (y + 0.5 - 9.2) / (50.6 - 9.2);
        const int x = int(30.7 + t * (28.1 - 30.7));
        EXPECT_EQ(image.pixel(x, y), qRgb(0, 0, 255)) << y;
        EXPECT_EQ(image.pixel(x + 1, y), qRgb(0, 0, 255)) << y;
        EXPECT_EQ(image.pixel(x - 1, y), qRgb(0, 0, 255)) << y;
    }
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255));
}

TEST(PolygonScanFill, RefusesWhatItCannotFill) {
    QImage grey(10, 10, QImage::Format_Grayscale8);
    grey.fill(0);
    const QPointF points[3] = {{0, 0}, {10, 0}, {0, 10}};
    ScanFillPolygon(grey, points, 3, qRgb(255, 255, 255));
    EXPECT_EQ(grey.pixelColor(1, 1), QColor(0, 0, 0)) << "8-bit pictures are left alone";
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    ScanFillPolygon(image, points, 2, qRgb(0, 0, 0));
    EXPECT_EQ(Painted(image), 0);
}

} // namespace
