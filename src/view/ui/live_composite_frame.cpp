/*
 * Frames a live stitching or focus-stacking view and keeps a list of such frames, so that the
 * running one can be found by kind. Commands are offered to the live view first and fall through
 * to CScopeFrame when the view does not take them. Closing depends on the run: while it is on, the
 * view asks about its composite; afterwards the base class closes the window like any other.
 */
#include "view/ui/live_composite_frame.h"

#include "platform/message_ids.h"
#include "platform/messages.h"
#include "view/ui/edf_view.h"
#include "view/ui/live_composite_view.h"
#include "view/ui/stitch_view.h"

#include <QCloseEvent>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace {

// Guarded pointers turn null when a frame is destroyed, so no frame has to take itself off the
// list; readers must test each entry before using it.
std::vector<QPointer<LiveCompositeFrame>>& OpenFrames() {
    static std::vector<QPointer<LiveCompositeFrame>> frames;
    return frames;
}

CScopeView* MakeLiveView(CScopeFrame* frame, std::unique_ptr<ImageDocument> document, QWidget* client) {
    if (document->Kind() == FrameKind::Stitch)
        return new CStitchView(frame, std::move(document), client);
    return new CEdfView(frame, std::move(document), client);
}

} // namespace

LiveCompositeFrame::LiveCompositeFrame(FrameKind kind, int resourceId)
    : CScopeFrame(kind, resourceId, &MakeLiveView) {
    setObjectName(kind == FrameKind::Stitch ? "CStitchFrame" : "CEdfFrame");
    // While the run is on the window asks for the live status layout; its view's end of the run asks
    // for the image layout.
    setProperty(msg::kStatusMessageProperty,
                int(kind == FrameKind::Stitch ? msg::MSG_STATUS_STITCH : msg::MSG_STATUS_EDF));
    // After the main window has put up the window's layout (and the image panes were filled).
    connect(this, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                // True only when the active bit is newly set: maximizing a window that is already
                // active has it in both states and refreshes nothing.
                if ((now & ~before) & Qt::WindowActive)
                    QMetaObject::invokeMethod(
                        this,
                        [this] {
                            if (LiveCompositeView* view = LiveView())
                                view->UpdateStatusPanes();
                        },
                        Qt::QueuedConnection);
            });
    auto& frames = OpenFrames();
    // Entries of destroyed frames are dropped whenever a new one is added, which keeps the list
    // from growing with each window opened.
    std::erase_if(frames, [](const QPointer<LiveCompositeFrame>& f) { return f.isNull(); });
    frames.emplace_back(this);
}

LiveCompositeView* LiveCompositeFrame::LiveView() const {
    // Null while the frame has no view or its view is of another class, so callers test the
    // result.
    return qobject_cast<LiveCompositeView*>(View());
}

LiveCompositeFrame* LiveCompositeFrame::Running(LiveCompositeKind kind) {
    for (const QPointer<LiveCompositeFrame>& f : OpenFrames())
        if (f && f->LiveView() && f->LiveView()->CompositeKind() == kind && f->LiveView()->Live())
            return f;
    return nullptr;
}

bool LiveCompositeFrame::AnyRunning() {
    return Running(LiveCompositeKind::Stitch) || Running(LiveCompositeKind::FocusStack);
}

bool LiveCompositeFrame::OnCommand(int id) {
    LiveCompositeView* view = LiveView();
    return (view && view->OnLiveCommand(unsigned(id))) || CScopeFrame::OnCommand(id);
}

bool LiveCompositeFrame::HandlesCommand(int id) const {
    const LiveCompositeView* view = LiveView();
    // A state counts as handling the command even when it is a disabled one: after the run has
    // ended Start/Pause still has a state here, though OnLiveCommand no longer acts on it.
    return (view && view->LiveCommandState(unsigned(id))) || CScopeFrame::HandlesCommand(id);
}

std::optional<CommandState> LiveCompositeFrame::CommandStateOf(unsigned commandId) const {
    if (const LiveCompositeView* view = LiveView())
        if (std::optional<CommandState> state = view->LiveCommandState(commandId))
            return state;
    return CScopeFrame::CommandStateOf(commandId);
}

bool LiveCompositeFrame::event(QEvent* event) {
    // Closed without a question (the program ends): the run ends without keeping first.
    if (event->type() == ScopeMessageEvent::EventType() &&
        static_cast<ScopeMessageEvent*>(event)->message() == msg::MSG_CLOSE_FRAME)
        if (LiveCompositeView* view = LiveView())
            view->Stop(false);
    // The base class sees the message after the run has stopped, so a close event that follows
    // finds the view no longer live.
    return CScopeFrame::event(event);
}

void LiveCompositeFrame::closeEvent(QCloseEvent* event) {
    LiveCompositeView* view = LiveView();
    if (!view || !view->Live()) {
        CScopeFrame::closeEvent(event);
        return;
    }
    // While live the picture is the run's composite, not the document's: the question is about it.
    if (!view->MayClose()) {
        event->ignore();
        return;
    }
    // Passes over CScopeFrame::closeEvent, since the question has already been answered for the
    // composite. The feed is still held at this point: MayClose lets it go on only when the user
    // refuses to close.
    QMdiSubWindow::closeEvent(event);
}
