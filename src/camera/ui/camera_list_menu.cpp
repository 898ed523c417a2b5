/*
 * Puts the listed cameras at the top of the Camera menu and opens one of them by its row index.
 * FillCameraMenu gives row i the command kFirstCameraCommand + i, and a click runs that command
 * through the main window. OpenListedCamera reuses the window held by host.VideoFrame() where it
 * can. Both read the rows of Cameras() afresh at each call, so an index is good only while the
 * list stays the same.
 */
#include "camera/ui/camera_list_menu.h"

#include "camera/camera_list.h"
#include "camera/ui/camera_window.h"
#include "config/app_identity.h"
#include "platform/camera_source_kind.h"
#include "platform/command_ids.h"
#include "platform/module_host.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>

#include <algorithm>

namespace {

constexpr unsigned kFirstCameraCommand = cmd::ID_CAMERA_FIRST;
constexpr unsigned kLastCameraCommand = cmd::ID_CAMERA_LAST;
constexpr int kVideoFrameResource = 407;

} // namespace

QMdiSubWindow* OpenListedCamera(ModuleHost& host, int n) {
    const std::vector<CameraDeviceInfo>& rows = Cameras().rows();
    // An index outside the list becomes null instead of an early return, because a current device
    // window is still activated and returned without a chosen row.
    const CameraDeviceInfo* chosen =
        n >= 0 && static_cast<std::size_t>(n) < rows.size() ? &rows[static_cast<std::size_t>(n)] : nullptr;
    if (QMdiSubWindow* current = host.VideoFrame().Get()) {
        CameraWindowController* camera = CameraWindowController::Of(current);
        const int kind = camera ? camera->session().sourceKind : int(CameraSourceKind::NoSource);
        if (IsDeviceKind(kind)) {
            host.Window().ActivateChild(current);
            // Another camera goes to the camera window, which takes it or says why not.
            if (chosen && chosen->id != camera->session().source)
                camera->OnOpenCamera(*chosen);
            return current;
        }
        if (kind != int(CameraSourceKind::NoSource))
            return nullptr; // a file, broadcast or stream window keeps its source
    }
    if (!chosen)
        return nullptr;
    const CameraDeviceInfo& row = *chosen;
    // A network camera with this mark in its id is refused before a window is created for it.
    if (row.kind == int(CameraSourceKind::NetworkCamera) && row.id.contains(QStringLiteral("(!)")))
        return nullptr;
    // A current window that has no source yet is taken over here.
    QMdiSubWindow* window = host.VideoFrame().Get();
    if (!window) {
        window = host.Window().CreateChildFrame(ChildFrameClass::VideoFrame, kVideoFrameResource);
        if (!window)
            return nullptr;
        host.VideoFrame().Set(window);
    }
    if (CameraWindowController* camera = CameraWindowController::Of(window))
        camera->OnOpenCamera(row);
    return window;
}

void FillCameraMenu(ModuleHost& host) {
    const char* key = Identity().astronomyMode ? "mnu_capture" : "mnu_camera";
    QMenu* menu = host.Window().Menu(QString::fromLatin1(key));
    if (!menu)
        return;
    // actions() returns a copy of the list, so entries can be removed inside the loop.
    for (QAction* old : menu->actions())
        if (old->property("cameraListEntry").toBool()) {
            menu->removeAction(old);
            old->deleteLater();
        }
    // The menu is refilled on later calls; the property keeps the connection from being made
    // twice.
    if (!menu->property("cameraUpdateRules").toBool()) {
        menu->setProperty("cameraUpdateRules", true);
        QObject::connect(menu, &QMenu::aboutToShow, menu, [&host] { host.Window().RefreshCommandStates(); });
    }
    // Read after the old entries are gone. Inserting each entry before this same action keeps the
    // list order, and a null here makes insertAction append.
    QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().front();
    const std::vector<CameraDeviceInfo>& rows = Cameras().rows();
    const std::size_t count =
        std::min<std::size_t>(rows.size(), kLastCameraCommand - kFirstCameraCommand + 1);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned id = kFirstCameraCommand + static_cast<unsigned>(i);
        auto* a = new QAction(rows[i].name, menu);
        a->setObjectName(QString::number(id));
        a->setData(id);
        a->setProperty("cameraListEntry", true);
        QObject::connect(a, &QAction::triggered, menu, [&host, id] { host.Window().RunCommand(id); });
        menu->insertAction(first, a);
    }
    if (count > 0) {
        QAction* separator = new QAction(menu);
        separator->setSeparator(true);
        separator->setProperty("cameraListEntry", true);
        menu->insertAction(first, separator);
    }
}
