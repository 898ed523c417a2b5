/*
 * Puts a new BrowseView into an MDI child and asks the main window for the browser's status panes
 * when that child is about to become active.
 */
#include "files/browser/ui/browse_frame.h"

#include "files/browser/ui/browse_view.h"
#include "files/browser/ui/browser_context.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/module_host.h"
#include "sdk/lngx/lngx.h"

#include <QIcon>

BrowseFrame::BrowseFrame(BrowserContext& context, int resourceId) {
    setObjectName(QStringLiteral("BrowseFrame%1").arg(resourceId));
    setWindowTitle(lngx_string("ids_browse"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("folder-open")));
    auto* view = new BrowseView(context, this);
    setWidget(view);
    connect(this, &QMdiSubWindow::aboutToActivate, this, [&context, view] {
        if (QWidget* main = context.Host().Window().Widget())
            PostScopeMessage(main, msg::MSG_STATUS_BROWSE, 1, 0);
        // Queued, since UpdateStatusTexts does nothing until this frame is the active child.
        QMetaObject::invokeMethod(view, &BrowseView::UpdateStatusTexts, Qt::QueuedConnection);
    });
}
