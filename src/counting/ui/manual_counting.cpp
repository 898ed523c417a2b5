#include "counting/ui/manual_counting.h"

#include "counting/ui/manual_count_dialog.h"
#include "counting/ui/manual_count_overlay.h"
#include "document/image_window.h"
#include "document/live_source.h"
#include "platform/frame_kind.h"
#include "platform/module_host.h"

#include <QMdiSubWindow>

ManualCounting::ManualCounting(ModuleHost& host, std::function<bool(const ImageWindow&)> blocked)
    : host_(host), blocked_(std::move(blocked)) {}

// The window area exists once the main window is up; the first opening starts following it.
void ManualCounting::followActivation() {
    QWidget* main = host_.Window().Widget();
    if (!main || following_)
        return;
    following_ = true;
    // A new window is activated before its picture arrives: follow once the activation is done.
    host_.Window().FollowActiveChild(main, [this, main](QMdiSubWindow*) {
        QMetaObject::invokeMethod(
            main,
            [this] {
                auto* windows = host_.Find<ImageWindows>();
                if (ImageWindow* window = windows ? windows->Of(host_.Window().ActiveChild()) : nullptr)
                    Follow(*window);
            },
            Qt::QueuedConnection);
    });
}

ManualCounting::~ManualCounting() {
    delete dialog_.data();
}

CCountManualDlg* ManualCounting::Dialog() const {
    return dialog_;
}

bool ManualCounting::canOpen(const ImageWindow& view) const {
    if (blocked_(view))
        return false;
    // Live camera and playback windows are counted on their frames, in live-frame pixels.
    if (IsLiveKind(view.Kind()))
        return view.Live() != nullptr;
    // Marks never change the picture: a SER window, which is not edited, is counted frame by frame.
    const PackedDib* image = view.Document().Image();
    return image && !image->empty() && (view.CanEditImage() || view.Kind() == FrameKind::Ser);
}

bool ManualCounting::AttachedTo(const ImageWindow* view) const {
    return view && dialog_ && dialog_->View() == view;
}

CommandState ManualCounting::State(const ImageWindow* view) const {
    CommandState state;
    state.enabled = view && (AttachedTo(view) || canOpen(*view));
    return state;
}

std::shared_ptr<ManualCountOverlay> ManualCounting::overlayOf(ImageWindow& view) {
    auto& overlay = overlays_[&view];
    if (!overlay) {
        overlay = std::make_shared<ManualCountOverlay>();
        // The marks live as long as their view.
        QObject::connect(&view, &QObject::destroyed, [this, key = &view] {
            if (dialog_ && dialog_->View() == nullptr)
                dialog_->Detach();
            overlays_.erase(key);
        });
    }
    // Put back each time: a threshold preview borrows the slot while the window is elsewhere.
    view.SetOverlay(ViewOverlay::CountingMarks, overlay);
    return overlay;
}

void ManualCounting::Open(ImageWindow& view) {
    if (AttachedTo(&view)) {
        dialog_->raise();
        return;
    }
    if (!canOpen(view))
        return;
    followActivation();
    if (!dialog_) {
        dialog_ = new CCountManualDlg(host_.Window().Widget());
        dialog_->setAttribute(Qt::WA_DeleteOnClose);
    }
    dialog_->Attach(view, overlayOf(view));
    dialog_->show();
    dialog_->raise();
}

void ManualCounting::Follow(ImageWindow& view) {
    if (!dialog_ || AttachedTo(&view) || !canOpen(view))
        return;
    dialog_->Attach(view, overlayOf(view));
}
