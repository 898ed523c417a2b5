#pragma once
// Live windows in the running application (MainAppFixture): the simulated cameras started at their
// smallest preview size, which keeps the frames quick, and SER files opened in SER windows.

#include "camera/ui/camera_commands.h"
#include "camera/ui/camera_window.h"
#include "document/image_window.h"
#include "files/ui/document_open.h"
#include "mainframe/main_host.h"
#include "mainframe/ui/mainframe.h"
#include "platform/child_frame_class.h"
#include "sdk/capture/vcore.h"
#include "support/test_support.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QMdiArea>
#include <QString>

namespace testsupport {

// While it lives, cameras opened start at their smallest preview size (network cameras have no
// interface to set it on); a fixture holds one as a member, so that it outlives TearDown.
class SmallCameras {
public:
    SmallCameras() {
        CameraWindowController::SetStarterForTesting([](HVCORE h, QObject* frame) {
            if (NativeCameraInterface* camera = vcore_get_interface(h))
                camera->PutResolutionIndex(2);
            return vcore_start(h, frame, 2125, 0, 0, 0, 0);
        });
    }
    ~SmallCameras() { CameraWindowController::SetStarterForTesting(nullptr); }
    SmallCameras(const SmallCameras&) = delete;
    SmallCameras& operator=(const SmallCameras&) = delete;
};

// Whether the camera's first frame came in time.
inline bool WaitForFirstFrame(const CameraWindowController& camera) {
    return WaitFor(
        [&] { return camera.session().capture && vcore_frame_count(camera.session().capture) >= 1; });
}

// The camera in row `row` of the camera list (row 0: the simulated microscope camera) opened, its
// first frame come and its window made the active one; null when it did not open or no frame came.
inline CameraWindowController* OpenLiveCamera(CMainFrame& main, int row = 0) {
    QMdiSubWindow* w = OpenListedCamera(TheMainHost(), row);
    CameraWindowController* camera = w ? CameraWindowController::Of(w) : nullptr;
    if (!camera || !WaitForFirstFrame(*camera))
        return nullptr;
    main.mdiArea()->setActiveSubWindow(w);
    return camera;
}

// The SER file at path in a new SER window made the active one; null when none was made.
inline CScopeFrame* OpenSerWindow(CMainFrame& main, const QString& path) {
    ImageWindow* window = OpenFileInNewWindow(path, true);
    CScopeView* view = window ? CScopeView::Showing(window->Document()) : nullptr;
    CScopeFrame* frame = view ? view->Frame() : nullptr;
    if (!frame)
        return nullptr;
    main.mdiArea()->setActiveSubWindow(frame);
    Pump();
    return frame;
}

} // namespace testsupport
