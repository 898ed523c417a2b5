// The image view's mouse modes and selection: track (panning), image select and the pipette, the
// selection rectangle, the view's command ids, and the mouse buttons that drive them.

#include "platform/message_ids.h"
#include "view/ui/scope_view.h"

#include "sdk/capture/vcore.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view_support.h"

#include <QMouseEvent>
#include <QScrollBar>

QRect CScopeView::SelectionToDocRect() const {
    return SelectionToDoc(selection_, GetImageRect(), zoom_);
}

void CScopeView::ClampSelection() {
    if (!::ClampSelection(selection_, pictureSize()))
        flags_ &= ~ViewFlags::Selection;
}

void CScopeView::SetSelection(const QRectF& selection) {
    selection_ = selection;
    flags_ |= ViewFlags::Selection;
    flags_ &= ~ViewFlags::RubberBand;
    ClampSelection();
    viewport()->update();
}

// ---- modes ---------------------------------------------------------------------------------------

void CScopeView::OnTrack() {
    if (!hasContent() || mode_ == ViewMode::Track)
        return;
    splitMode_ = false;
    mode_ = ViewMode::Track;
    cursorLinesShown_ = false;
    SetDefaultViewMode(mode_);
    viewport()->update();
}

void CScopeView::OnPipette() {
    if (!hasContent() || mode_ == ViewMode::Pipette || IsLiveKind(kind_))
        return;
    splitMode_ = false;
    mode_ = ViewMode::Pipette;
    cursorLinesShown_ = false;
    SetDefaultViewMode(mode_);
    viewport()->update();
}

void CScopeView::OnImageSelect() {
    if (!hasContent())
        return;
    if (mode_ != ViewMode::ImageSelect) {
        mode_ = ViewMode::ImageSelect;
        splitMode_ = false;
        SetDefaultViewMode(mode_);
        cursorLinesShown_ = false;
        viewport()->update();
    }
    if (flags_ & ViewFlags::Selection) {
        flags_ &= ~ViewFlags::Selection;
        viewport()->update();
    }
}

void CScopeView::OnSelectAll() {
    if (!hasContent())
        return;
    const QSize size = pictureSize();
    selection_ = QRectF(0, 0, size.width(), size.height());
    flags_ &= ~ViewFlags::RubberBand;
    flags_ |= ViewFlags::Selection;
    viewport()->update();
}

void CScopeView::OnSelectNone() {
    if (flags_ & ViewFlags::Selection) {
        flags_ &= ~ViewFlags::Selection;
        viewport()->update();
    }
}

bool CScopeView::OnCommand(int id) {
    if (const int percent = ZoomPercentOfCommand(id)) {
        SetZoomPercent(percent);
        return true;
    }
    switch (id) {
    case cmd::ID_ZOOM_BEST_FIT:
    case cmd::ID_ZOOM_BEST_FIT_2:
        FitZoom(-3);
        return true;
    case cmd::ID_ZOOM_FIT_WIDTH:
    case cmd::ID_ZOOM_FIT_HEIGHT:
    case cmd::ID_ZOOM_FIT_WINDOW:
        if (hasSizedPicture())
            FitZoom(id == cmd::ID_ZOOM_FIT_WIDTH ? -1 : id == cmd::ID_ZOOM_FIT_HEIGHT ? -2 : -3);
        return true;
    case cmd::ID_ZOOM_IN:
        OnZoomIn();
        return true;
    case cmd::ID_ZOOM_OUT:
        OnZoomOut();
        return true;
    case cmd::ID_MODE_TRACK:
        OnTrack();
        return true;
    case cmd::ID_MODE_PIPETTE:
        OnPipette();
        return true;
    case cmd::ID_MODE_RECT_SELECT:
        OnImageSelect();
        return true;
    case cmd::ID_EDIT_SELECT_ALL:
        OnSelectAll();
        return true;
    case cmd::ID_EDIT_SELECT_NONE:
        OnSelectNone();
        return true;
    default:
        return false;
    }
}

bool IsViewCommand(int id) {
    if (ZoomPercentOfCommand(id))
        return true;
    switch (id) {
    case cmd::ID_ZOOM_BEST_FIT:
    case cmd::ID_ZOOM_BEST_FIT_2:
    case cmd::ID_ZOOM_FIT_WIDTH:
    case cmd::ID_ZOOM_FIT_HEIGHT:
    case cmd::ID_ZOOM_FIT_WINDOW:
    case cmd::ID_ZOOM_IN:
    case cmd::ID_ZOOM_OUT:
    case cmd::ID_MODE_TRACK:
    case cmd::ID_MODE_PIPETTE:
    case cmd::ID_MODE_RECT_SELECT:
    case cmd::ID_EDIT_SELECT_ALL:
    case cmd::ID_EDIT_SELECT_NONE:
        return true;
    default:
        return false;
    }
}

bool CScopeView::IsCommandEnabled(int id) const {
    switch (id) {
    case cmd::ID_VIEW_ACTUAL_SIZE:
        if (IsLiveKind(kind_))
            return frame_ && vcore_fsource(frame_->CaptureHandle());
        return Image() && !(zoom_.num == zoom_.den);
    case cmd::ID_ZOOM_BEST_FIT:
    case cmd::ID_ZOOM_BEST_FIT_2:
    case cmd::ID_MODE_TRACK:
    case cmd::ID_MODE_RECT_SELECT:
    case cmd::ID_EDIT_SELECT_ALL:
    case cmd::ID_MEASURE_SCALE_BAR:
    case cmd::ID_MEASURE_CUSTOM_OBJECT:
        return hasContent();
    case cmd::ID_MODE_PIPETTE:
        return !IsLiveKind(kind_) && Image();
    case cmd::ID_EDIT_SELECT_NONE:
        return flags_ & ViewFlags::Selection;
    default:
        return true;
    }
}

bool CScopeView::IsCommandChecked(int id) const {
    switch (id) {
    case cmd::ID_MODE_TRACK:
        return mode_ == ViewMode::Track;
    case cmd::ID_MODE_RECT_SELECT:
        return mode_ == ViewMode::ImageSelect;
    case cmd::ID_MODE_PIPETTE:
        return mode_ == ViewMode::Pipette;
    default:
        return false;
    }
}

// ---- mouse ---------------------------------------------------------------------------------------

void CScopeView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        panFrom_.reset();
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void CScopeView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        const bool actual = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
        OnCommand(actual ? cmd::ID_ZOOM_100 : cmd::ID_ZOOM_FIT_WINDOW);
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        if (mode_ == ViewMode::ImageSelect && (flags_ & ViewFlags::Selection)) {
            flags_ &= ~ViewFlags::Selection;
            viewport()->update();
        } else if (mode_ == ViewMode::Measure) {
            // Without a current measurement layer there is no tool to take the button.
            mode_ = ViewMode::Track;
        }
    }
    if (event->button() == Qt::LeftButton && mode_ == ViewMode::Track && hasContent())
        panFrom_ = event->position().toPoint();
    QAbstractScrollArea::mousePressEvent(event);
}

void CScopeView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (panFrom_ && (event->buttons() & Qt::LeftButton)) {
        const QPoint delta = pos - *panFrom_;
        panFrom_ = pos;
        PanBy(delta.x(), delta.y());
    }
    if (hasContent() && HitImage(pos)) {
        const QPoint global = viewport()->mapToGlobal(pos);
        SendToFrame(frame_, msg::MSG_RULER_MOUSE, std::uintptr_t(std::intptr_t(global.x())), global.y());
    } else {
        SendToFrame(frame_, msg::MSG_RULER_MOUSE, std::uintptr_t(std::intptr_t(-1)), -1);
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void CScopeView::CancelInteraction() {
    panFrom_.reset();
    flags_ &= ~ViewFlags::RubberBand;
    gridDrag_.shown = false;
    if (QWidget::mouseGrabber() == viewport())
        viewport()->releaseMouse();
    viewport()->update();
}

void CScopeView::leaveEvent(QEvent* event) {
    SendToFrame(frame_, msg::MSG_RULER_MOUSE, std::uintptr_t(std::intptr_t(-1)), -1);
    QAbstractScrollArea::leaveEvent(event);
}
