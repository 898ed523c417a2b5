/*
 * Shows camera notices in a message box and posts messages to the main window, unless a
 * replacement receiver is set in one of the two function-local statics.
 */
#include "camera/ui/camera_notice.h"

#include "camera/ui/camera_host_services.h"
#include "platform/messages.h"

#include <QPointer>
#include <QWidget>

namespace {

CameraNoticeHandler& NoticeHandler() {
    static CameraNoticeHandler handler;
    return handler;
}

QPointer<QObject>& MessageTarget() {
    static QPointer<QObject> target;
    return target;
}

} // namespace

void SetCameraNoticeHandlerForTesting(CameraNoticeHandler handler) {
    NoticeHandler() = std::move(handler);
}

void ShowCameraNotice(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    if (NoticeHandler()) {
        NoticeHandler()(parent, icon, text);
        return;
    }
    // Blocks until the user answers; without a parent the title stays empty.
    QMessageBox box(icon, parent ? parent->window()->windowTitle() : QString(), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

void SetCameraMessageTarget(QObject* target) {
    MessageTarget() = target;
}

void PostToCameraMainWindow(int message, std::intptr_t wParam, std::intptr_t lParam) {
    // The QPointer turns null when its object is destroyed, so a dead receiver gives way to the
    // main window. With neither, the message is dropped.
    QObject* target = MessageTarget() ? MessageTarget().data() : CameraMainWindowWidget();
    if (target)
        PostScopeMessage(target, message, wParam, lParam);
}
