/*
 * Passes the worker's reports on to the UI thread and hands folder and window requests to the pane
 * and the frame for as long as those exist.
 */
#include "files/browser/ui/browser_context.h"

#include "files/browser/ui/folders_pane.h"
#include "platform/child_frame_class.h"
#include "platform/module_host.h"

#include <QMdiSubWindow>

void BrowserContext::SetModel(std::unique_ptr<BrowseModel> model) {
    model_ = std::move(model);
    if (!model_)
        return;
    // The worker's reports travel to the UI thread as queued signals.
    model_->SetNotifications(
        [this] { QMetaObject::invokeMethod(this, &BrowserContext::itemLoaded, Qt::QueuedConnection); },
        [this] { QMetaObject::invokeMethod(this, &BrowserContext::allLoaded, Qt::QueuedConnection); });
}

QString BrowserContext::CurrentFolder() const {
    return folders ? folders->CurrentFolder() : QString();
}

bool BrowserContext::ShowBrowser() {
    if (frame) {
        if (host_.Window().ActiveChild() != frame)
            host_.Window().ActivateChild(frame);
        return true;
    }
    // frame is a QPointer: it turns null when the window is destroyed, and the next call then
    // makes a new one. A window that could not be made leaves it null.
    frame = host_.Window().CreateChildFrame(ChildFrameClass::BrowseFrame, 131);
    if (frame)
        frame->showMaximized();
    return frame != nullptr;
}

void BrowserContext::SelectFolder(const QString& folder) {
    if (folders)
        folders->SelectFolder(folder);
}
