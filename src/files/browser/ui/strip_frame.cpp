/*
 * Hosts the strip view in an MDI child window and, on activation, brings its cells and the status
 * bar up to date.
 */
#include "files/browser/ui/strip_frame.h"

#include "files/browser/ui/strip_view.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/module_host.h"
#include "sdk/lngx/lngx.h"

#include <QIcon>

StripFrame::StripFrame(ModuleHost& host, int resourceId) {
    setObjectName(QStringLiteral("StripFrame%1").arg(resourceId));
    setWindowTitle(lngx_string("ids_thumbnail"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("view-preview")));
    auto* view = new StripView(host, this);
    setWidget(view);
    connect(this, &QMdiSubWindow::aboutToActivate, this, [&host, view] {
        view->Synchronize();
        if (QWidget* main = host.Window().Widget())
            PostScopeMessage(main, msg::MSG_STATUS_THUMBNAIL, 1, 0);
        // Queued because aboutToActivate comes before the window is active; called directly,
        // UpdateStatusText would find another active child and return.
        QMetaObject::invokeMethod(view, &StripView::UpdateStatusText, Qt::QueuedConnection);
    });
}
