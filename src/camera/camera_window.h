#pragma once
// The camera session of a live window: the source it shows, opening and starting it through the
// capture library, handing it to the window's view, and ending it when the window goes.

#include "camera/frame_grab.h"
#include "sdk/capture/vcore.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class CScopeFrame;
class CMainFrame;
class QMdiSubWindow;

struct CameraSession {
    QString source;      // device identifier
    QString displayName; // device display name
    int sourceKind = 0;  // CameraSourceKind; 0 while no source was requested
    HVCORE capture = nullptr;
    SimulatedCamera* camera = nullptr; // owned by the capture handle
    QString deviceNameText;            // shown in the title
    bool stillPending = false;
};

class CameraWindowController : public QObject {
    Q_OBJECT
public:
    // Shows a failed start ("%s\n%s" text); the default is a warning box over the main window.
    using FailureHandler = std::function<void(const QString& text)>;
    static void SetFailureHandler(FailureHandler handler);
    // Replaces vcore_start for tests of a failing start; null restores it.
    using Starter = std::function<int(HVCORE h, QObject* frame)>;
    static void SetStarter(Starter starter);

    // The controller of a live window, made on first use; null for other windows.
    static CameraWindowController* Of(QMdiSubWindow* window);

    explicit CameraWindowController(CScopeFrame* frame);
    ~CameraWindowController() override;

    const CameraSession& session() const { return session_; }
    CScopeFrame* frame() const { return frame_; }

    // Requests a camera; the session starts from the event loop. Dropped while the current source is
    // paused or running.
    void OnOpenCamera(std::optional<CameraDeviceInfo> row);
    // Opens, starts and hands over the requested source.
    void OnStartSession();
    void SetSessionTitle(bool open);
    // Ends the session: stops the source and detaches it from the window.
    void CloseSession();

    bool CanGrabFrame() const;
    // Grabs the live frame (or the still at still size) and opens it in a new image window.
    QMdiSubWindow* SnapFromStream(bool still);
    FrameSourceInfo SourceInfo() const;

signals:
    void sessionStarted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReadLiveSizes();
    void FailStart(int result);
    // Stops and forgets the source and detaches it from the main window.
    void StopCapture();

    CScopeFrame* frame_;
    QPointer<QWidget> view_;
    CameraSession session_;
};

// Main-window side of the camera: the camera list in the Camera menu, the commands that open a
// camera and take a snapshot. True when the command was one of them.
bool HandleCameraCommand(CMainFrame& main, unsigned commandId);
// Puts the camera list (commands 31201 and up) at the top of the Camera menu.
void FillCameraMenu(CMainFrame& main);
// Opens the listed camera n in the current camera window or a new one; the window, or null.
QMdiSubWindow* OpenListedCamera(CMainFrame& main, int n);
