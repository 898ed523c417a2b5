// Screen capture: a window captured from the screen has the pixels it draws, and the part of it past
// the screen's edge is left out. On the offscreen platform (no screen to read) the window renders
// itself; ctest runs this suite once more under Xvfb, where the screen is read back.

#include "processing/ui/window_capture.h"

#include "image/dib_convert.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Coloured stripes and squares, so that a shift or a swapped channel shows.
class Pattern : public QWidget {
public:
    Pattern() {
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        resize(160, 120);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        for (int x = 0; x < width(); x += 10)
            painter.fillRect(x, 0, 10, height(), QColor::fromHsv((x * 7) % 360, 200, 230));
        painter.fillRect(20, 30, 40, 20, QColor(255, 0, 0));
        painter.fillRect(100, 70, 30, 30, QColor(0, 0, 255));
    }
};

bool OnAScreen() {
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

// The window's own drawing, left `columns` wide.
QImage Drawn(QWidget& widget, int columns) {
    return widget.grab()
        .toImage()
        .convertToFormat(QImage::Format_BGR888)
        .copy(0, 0, columns, widget.height());
}

void ExpectSamePixels(const PackedDib& captured, const QImage& expected) {
    ASSERT_FALSE(captured.empty());
    EXPECT_EQ(captured.bitCount(), 24);
    ASSERT_EQ(captured.width(), expected.width());
    ASSERT_EQ(std::abs(captured.height()), expected.height());
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y)
        differing += std::memcmp(captured.topRow(y), expected.constScanLine(y),
                                 std::size_t(expected.width()) * 3) != 0;
    EXPECT_EQ(differing, 0) << "rows differing";
}

} // namespace

TEST(WindowCapture, ACapturedWindowHasThePixelsItDraws) {
    Pattern widget;
    widget.move(100, 80);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QTest::qWait(200); // the server has the frame
    ExpectSamePixels(capture_window_dib(&widget), Drawn(widget, widget.width()));
    EXPECT_TRUE(capture_window_dib(nullptr).empty());
}

TEST(WindowCapture, ThePartPastTheScreensEdgeIsLeftOut) {
    if (!OnAScreen())
        GTEST_SKIP() << "no screen to read back on the offscreen platform";
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    Pattern widget;
    widget.move(screen.right() + 1 - 50, 60); // 50 columns on the screen
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QTest::qWait(200);
    ASSERT_EQ(widget.mapToGlobal(QPoint(0, 0)).x(), screen.right() + 1 - 50)
        << "placed as asked (no window manager)";
    ExpectSamePixels(capture_window_dib(&widget), Drawn(widget, 50));

    const PackedDib corner = capture_screen_rect_dib(QRect(-10, -20, 40, 50));
    ASSERT_FALSE(corner.empty());
    EXPECT_EQ(corner.width(), 30);
    EXPECT_EQ(std::abs(corner.height()), 30);
    EXPECT_TRUE(capture_screen_rect_dib(QRect(-100, -100, 50, 50)).empty()) << "wholly off the screen";
}
