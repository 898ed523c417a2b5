#include "mainframe/ui/splash_wnd.h"

#include "image/dib_convert.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QTimerEvent>
#include <QWindow>

#include <memory>

namespace {
// Input and timer events reach the window inside its own handlers, so it is deleted once they
// have returned (at once when no event loop will run again).
struct DeleteWhenIdle {
    void operator()(CSplashWnd* wnd) const {
        if (QCoreApplication::instance() && !QCoreApplication::closingDown())
            wnd->deleteLater();
        else
            delete wnd;
    }
};

std::unique_ptr<CSplashWnd, DeleteWhenIdle>& current() {
    static std::unique_ptr<CSplashWnd, DeleteWhenIdle> wnd;
    return wnd;
}

constexpr int kExposeWaitMs = 1000;

// The window system maps a new window on its own time: a paint before the window is exposed is
// lost, and start-up keeps the event loop busy for a while after the splash appears, so the
// window would stay black until then. Wait (bounded) for the exposure, paint, and hand the
// picture to the window system before start-up goes on.
void PaintOnceExposed(QWidget& wnd) {
    QElapsedTimer waited;
    waited.start();
    while (wnd.windowHandle() && !wnd.windowHandle()->isExposed() && waited.elapsed() < kExposeWaitMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(2);
    }
    wnd.repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QGuiApplication::sync();
}
} // namespace

CSplashWnd::CSplashWnd(PackedDib bitmap, QImage picture)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      bitmap_(std::move(bitmap)), picture_(std::move(picture)) {
    created_.start();
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::ArrowCursor);
    setFixedSize(picture_.size());
    move(0, 0);
}

CSplashWnd::~CSplashWnd() {
    if (current().get() == this)
        (void)current().release();
}

bool CSplashWnd::ShowSplash(PackedDib bitmap) {
    CloseSplash();
    QImage picture = PackedDibToQImage(bitmap);
    if (picture.isNull())
        return false;
    current().reset(new CSplashWnd(std::move(bitmap), std::move(picture)));
    CSplashWnd* wnd = current().get();
    wnd->CenterOnScreen();
    wnd->show();
    PaintOnceExposed(*wnd);
    return true;
}

void CSplashWnd::CenterOnScreen() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void CSplashWnd::OnMainWindowShown() {
    CSplashWnd* wnd = current().get();
    if (!wnd)
        return;
    const QPoint where = wnd->pos();
    wnd->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    wnd->move(where);
    wnd->show();
    if (wnd->timer_ == 0)
        wnd->timer_ = wnd->startTimer(kTimerMs);
}

void CSplashWnd::FinishStartup() {
    CSplashWnd* wnd = current().get();
    if (wnd && wnd->AgeMs() >= kTimerMs)
        CloseSplash();
}

void CSplashWnd::CloseSplash() {
    if (!current())
        return;
    current()->hide();
    current().reset();
}

bool CSplashWnd::Exists() {
    return current() != nullptr;
}

CSplashWnd* CSplashWnd::Instance() {
    return current().get();
}

void CSplashWnd::HandleInputEvent(const QEvent* event) {
    if (!event || !Exists())
        return;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::TabletPress:
    case QEvent::TouchBegin:
        CloseSplash();
        break;
    default:
        break;
    }
}

void CSplashWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), picture_);
}

void CSplashWnd::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timer_)
        return QWidget::timerEvent(event);
    killTimer(timer_);
    timer_ = 0;
    CloseSplash();
}

bool SplashInputFilter::eventFilter(QObject* watched, QEvent* event) {
    CSplashWnd::HandleInputEvent(event);
    return QObject::eventFilter(watched, event);
}
