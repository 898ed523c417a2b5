/*
 * Checks the splash window from showing to deletion. ShowSplash takes a picture and makes the one
 * shared window, which the tests reach through Instance and Exists. OnMainWindowShown starts its
 * timer, and FinishStartup, a key or mouse press, or a newer splash ends it. Closing takes effect
 * in two steps: Exists turns false at once, while the object itself goes when its deferred delete
 * is delivered, so tests that watch the object call flushDeletes first.
 */
#include "image/dib_convert.h"
#include "mainframe/ui/splash_wnd.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// Blue grows with x and green with y, so a shifted, flipped or scaled picture differs from the
// original. At 40 by 30 the largest values are 195 and 203, which still fit a byte.
PackedDib picture(int w, int h) {
    PackedDib dib = PackedDib::Create(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            dib.row(y)[3 * x + 0] = std::uint8_t(5 * x);
            dib.row(y)[3 * x + 1] = std::uint8_t(7 * y);
            dib.row(y)[3 * x + 2] = 200;
        }
    return dib;
}

// No event loop runs between the steps of a test, so pending deleteLater calls are delivered by
// hand, for all objects.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The splash is shared by the whole process, so each test closes its own, even after a failed
// assertion, before the next one starts.
class Splash : public testing::Test {
protected:
    void TearDown() override {
        CSplashWnd::CloseSplash();
        flushDeletes();
    }
};

TEST_F(Splash, ShowsThePictureUnscaledAndCentred) {
    PackedDib dib = picture(40, 30);
    // Converted before the call because the picture is moved into ShowSplash.
    const QImage expected = PackedDibToQImage(dib);
    ASSERT_TRUE(CSplashWnd::ShowSplash(std::move(dib)));
    ASSERT_TRUE(CSplashWnd::Exists());
    CSplashWnd* wnd = CSplashWnd::Instance();
    EXPECT_TRUE(wnd->isVisible());
    EXPECT_EQ(wnd->size(), QSize(40, 30));
    EXPECT_TRUE(wnd->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(wnd->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_FALSE(wnd->windowFlags() & Qt::WindowStaysOnTopHint);
    const QRect area = wnd->screen()->availableGeometry();
    // One pixel of tolerance covers the rounding of centres when sizes are odd or even.
    EXPECT_LE(std::abs(wnd->geometry().center().x() - area.center().x()), 1);
    EXPECT_LE(std::abs(wnd->geometry().center().y() - area.center().y()), 1);
    // QImage comparison also looks at the format, so both sides are brought to RGB32.
    const QImage shown = wnd->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, expected.convertToFormat(QImage::Format_RGB32));
}

TEST_F(Splash, PictureThatCannotBeShownMakesNoWindow) {
    EXPECT_FALSE(CSplashWnd::ShowSplash(PackedDib::Create(8, 8, 8)));
    EXPECT_FALSE(CSplashWnd::ShowSplash(PackedDib{}));
    EXPECT_FALSE(CSplashWnd::Exists());
}

TEST_F(Splash, TimerStartsWhenTheMainWindowIsShownAndStartUpEndsItLate) {
    ASSERT_TRUE(CSplashWnd::ShowSplash(picture(10, 10)));
    CSplashWnd* wnd = CSplashWnd::Instance();
    EXPECT_FALSE(wnd->TimerRunning());
    CSplashWnd::OnMainWindowShown();
    EXPECT_TRUE(wnd->TimerRunning());
    EXPECT_TRUE(wnd->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(wnd->isVisible());
    CSplashWnd::FinishStartup(); // made just now: stays
    EXPECT_TRUE(CSplashWnd::Exists());
    // Makes the window count as older by the full timer period without waiting for it.
    wnd->AgeForTesting(CSplashWnd::kTimerMs);
    QPointer<CSplashWnd> watch(wnd);
    CSplashWnd::FinishStartup();
    EXPECT_FALSE(CSplashWnd::Exists());
    flushDeletes();
    EXPECT_TRUE(watch.isNull());
}

TEST_F(Splash, AnyKeyOrMouseButtonPressInTheApplicationClosesIt) {
    // Installed on the application, the filter sees events sent to any widget, so a press on the
    // unrelated widget is enough. Round 0 sends a mouse press and round 1 a key press; the key
    // release before each must leave the splash open.
    SplashInputFilter filter;
    qApp->installEventFilter(&filter);
    QWidget other;
    const auto press = [] {
        return std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1),
                                             Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    };
    const auto key = [] { return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier); };
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(CSplashWnd::ShowSplash(picture(10, 10)));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
        QCoreApplication::sendEvent(&other, &release);
        EXPECT_TRUE(CSplashWnd::Exists());
        if (round == 0) {
            auto event = press();
            QCoreApplication::sendEvent(&other, event.get());
        } else {
            auto event = key();
            QCoreApplication::sendEvent(&other, event.get());
        }
        EXPECT_FALSE(CSplashWnd::Exists());
        flushDeletes();
    }
    qApp->removeEventFilter(&filter);
}

TEST_F(Splash, ANewSplashReplacesTheOldOne) {
    ASSERT_TRUE(CSplashWnd::ShowSplash(picture(10, 10)));
    QPointer<CSplashWnd> first(CSplashWnd::Instance());
    ASSERT_TRUE(CSplashWnd::ShowSplash(picture(12, 10)));
    flushDeletes();
    EXPECT_TRUE(first.isNull());
    ASSERT_TRUE(CSplashWnd::Exists());
    // The widths differ, 10 and 12, to tell the new window from the old.
    EXPECT_EQ(CSplashWnd::Instance()->width(), 12);
}

} // namespace
