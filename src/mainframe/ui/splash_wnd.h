#pragma once
// The borderless splash window of start-up. At most one exists; start-up shows it, makes it topmost
// with a two-second timer once the main window is up, and ends it at the end of start-up when it
// has been up long enough. Any key or mouse-button press in the application closes it.

#include "image/packed_dib.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QWidget>

class CSplashWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTimerMs = 2000;

    // Creates and paints the window centred on its screen's available area; false (bitmap freed)
    // when the picture cannot be shown. Replaces a splash that already exists.
    static bool ShowSplash(PackedDib bitmap);
    // After the main window is shown: stays on top and closes itself after kTimerMs.
    static void OnMainWindowShown();
    // End of start-up: closes the splash when it has been up for at least kTimerMs.
    static void FinishStartup();
    // Closes the splash at once (nothing when there is none).
    static void CloseSplash();
    static bool Exists();
    static CSplashWnd* Instance();
    // For an application-wide input filter: a key or mouse-button press closes the splash. Never
    // consumes the event.
    static void HandleInputEvent(const QEvent* event);

    ~CSplashWnd() override;
    bool TimerRunning() const { return timer_ != 0; }
    // Test hook: pretends the window was made the given number of milliseconds earlier.
    void AgeForTesting(qint64 ms) { ageOffsetMs_ += ms; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    explicit CSplashWnd(PackedDib bitmap, QImage picture);
    qint64 AgeMs() const { return created_.elapsed() + ageOffsetMs_; }
    void CenterOnScreen();

    PackedDib bitmap_;
    QImage picture_;
    QElapsedTimer created_;
    qint64 ageOffsetMs_ = 0;
    int timer_ = 0;
};

// Installed on the application, it closes the splash on the first key or mouse-button press.
class SplashInputFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
