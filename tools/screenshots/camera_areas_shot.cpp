// The camera areas over live video: the program started as it starts, the simulated microscope camera
// opened from the Camera menu, the side bar's exposure, white-balance and black-balance groups
// expanded (the side bar then asks for their areas), and the white-balance area dragged by its
// corner with the mouse; the ROI group expanded too, and the ROI area dragged by its corner while the
// group's buttons follow.
#include "shots.h"

#include "camera/ui/camera_area_editor.h"
#include "camera/ui/camera_window.h"
#include "main/scope_app.h"
#include "mainframe/ui/mainframe.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "sdk/capture/vcore.h"
#include "sdk/lngx/lngx.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QTest>
#include <QToolButton>

#include <cstdio>

bool ShootCameraAreas(const QString& path) {
    ScopeAppCore core;
    if (!StartProgram(core))
        return false;
    CMainFrame& frame = ShowMainWindow(core, {1200, 860});
    frame.RunCommand(cmd::ID_CAMERA_FIRST); // Camera > Simulated Microscope Camera
    CameraWindowController* camera = nullptr;
    WaitUntil([&] {
        camera = CameraWindowController::Current();
        return camera && camera->session().capture && vcore_frame_count(camera->session().capture) >= 3;
    });
    if (!camera || !camera->session().camera || !camera->areaEditor()) {
        std::fprintf(stderr, "screenshots: no live camera window\n");
        return false;
    }
    camera->subWindow()->showMaximized();
    NativeCameraInterface& native = *camera->session().camera;
    native.areas().PutWhiteBalanceArea({300, 250, 1000, 750});
    native.areas().PutExposureArea({1300, 500, 2100, 1200});
    native.areas().PutBlackBalanceArea({500, 1200, 1100, 1700});
    camera->ReloadCameraAreas();
    // The user's road: the side bar's groups are expanded, and the side bar asks for their areas.
    const QStringList groups = {lngx_string("ids_expandgain"), lngx_string("ids_whitebalance"),
                                lngx_string("ids_blackbalance"), lngx_string("ids_roi")};
    for (QToolButton* caption : frame.findChildren<QToolButton*>(QStringLiteral("caption")))
        if (groups.contains(caption->text()) && caption->isVisible())
            caption->click();
    WaitUntil([] { return false; }, 300);
    // The exposure group asks only while its Auto Exposure box is ticked; the shot asks as it would.
    if (!camera->areaEditor()->areas()[CameraArea::Exposure].shown)
        PostScopeMessage(&frame, msg::MSG_SHOW_CAMERA_AREA, 1, int(CameraArea::Exposure));
    WaitUntil([] { return false; }, 600);
    const LiveCameraAreas& areas = camera->areaEditor()->areas();
    std::printf("shown: exposure %d, white balance %d, black balance %d\n", areas[CameraArea::Exposure].shown,
                areas[CameraArea::WhiteBalance].shown, areas[CameraArea::BlackBalance].shown);
    // A drag of the white-balance area's bottom-right handle.
    CScopeView* view = qobject_cast<CScopeFrame*>(camera->subWindow())->View();
    const AreaBox box = camera->areaEditor()->DocumentBox(CameraArea::WhiteBalance);
    const QPoint corner = QPoint(box.right, box.bottom) - view->ScrollPosition();
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, corner);
    QTest::mouseMove(view->viewport(), corner + QPoint(40, 30));
    QMouseEvent move(QEvent::MouseMove, QPointF(corner + QPoint(60, 40)),
                     view->viewport()->mapToGlobal(QPointF(corner + QPoint(60, 40))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, corner + QPoint(60, 40));
    // The ROI area drawn over the lower right part and its corner dragged further.
    camera->areaEditor()->SetRoiRect({1200, 900, 2300, 1700});
    const AreaBox roi = camera->areaEditor()->DocumentBox(CameraArea::Roi);
    const QPoint roiCorner = QPoint(roi.right, roi.bottom) - view->ScrollPosition();
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, roiCorner);
    QMouseEvent roiMove(QEvent::MouseMove, QPointF(roiCorner + QPoint(30, 20)),
                        view->viewport()->mapToGlobal(QPointF(roiCorner + QPoint(30, 20))), Qt::NoButton,
                        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &roiMove);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, roiCorner + QPoint(30, 20));
    WaitUntil([] { return false; }, 800);
    const bool written = frame.grab().save(path);
    if (!written)
        std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
    CameraAreaRect wb;
    native.areas().GetWhiteBalanceArea(&wb);
    std::printf("white-balance area in the camera: %d %d %d %d\n", wb.left, wb.top, wb.right, wb.bottom);
    CloseProgram(core);
    return written;
}
