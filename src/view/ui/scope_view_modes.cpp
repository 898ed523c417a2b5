// The image view's mouse modes and selection: track (panning), image select and the pipette, the
// selection rectangle, the view's command ids, and the mouse buttons that drive them.

#include "platform/message_ids.h"
#include "view/ui/scope_view.h"

#include "camera/capture_display.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view_support.h"
#include "view/ui/view_measure_tools.h"

#include <QMouseEvent>
#include <QScrollBar>

QRect CScopeView::SelectionToDocRect() const {
    return SelectionToDoc(selection_, GetImageRect(), zooming_->Zoom());
}

void CScopeView::ClampSelection() {
    if (!::ClampSelection(selection_, PictureSize()))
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

// Track (panning), the pipette (still images only) and image select, which also drops the selection.
void CScopeView::setMode(ViewMode mode) {
    if (!HasImage() || (mode == ViewMode::Pipette && IsLiveKind(kind_)))
        return;
    if (mode_ != mode) {
        mode_ = mode;
        gridMarkers_->ForgetCursorLines();
        SetDefaultViewMode(mode_);
        viewport()->update();
    }
    if (mode == ViewMode::ImageSelect && (flags_ & ViewFlags::Selection)) {
        flags_ &= ~ViewFlags::Selection;
        viewport()->update();
    }
}

void CScopeView::selectAll(bool all) {
    if (all && HasImage()) {
        const QSize size = PictureSize();
        selection_ = QRectF(0, 0, size.width(), size.height());
        flags_ &= ~ViewFlags::RubberBand;
        flags_ |= ViewFlags::Selection;
        viewport()->update();
    } else if (!all && (flags_ & ViewFlags::Selection)) {
        flags_ &= ~ViewFlags::Selection;
        viewport()->update();
    }
}

bool CScopeView::OnCommand(int id) {
    if (zooming_->OnCommand(id) || RunMeasureToolCommand(*this, id))
        return true;
    switch (id) {
    case cmd::ID_MODE_TRACK:
        setMode(ViewMode::Track);
        return true;
    case cmd::ID_MODE_PIPETTE:
        setMode(ViewMode::Pipette);
        return true;
    case cmd::ID_MODE_RECT_SELECT:
        setMode(ViewMode::ImageSelect);
        return true;
    case cmd::ID_EDIT_SELECT_ALL:
        selectAll(true);
        return true;
    case cmd::ID_EDIT_SELECT_NONE:
        selectAll(false);
        return true;
    default:
        return false;
    }
}

bool IsViewCommand(int id) {
    if (ZoomPercentOfCommand(id) || IsMeasureToolCommand(id))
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
    if (IsMeasureToolCommand(id))
        return MeasureToolCommandEnabled(*this, id);
    switch (id) {
    case cmd::ID_VIEW_ACTUAL_SIZE:
        if (IsLiveKind(kind_))
            return frame_ && CaptureDisplay(frame_->CaptureHandle()).IsFile();
        return document_->Image() && !(zooming_->Zoom().num == zooming_->Zoom().den);
    case cmd::ID_ZOOM_BEST_FIT:
    case cmd::ID_ZOOM_BEST_FIT_2:
    case cmd::ID_MODE_TRACK:
    case cmd::ID_MODE_RECT_SELECT:
    case cmd::ID_EDIT_SELECT_ALL:
    case cmd::ID_MEASURE_SCALE_BAR:
    case cmd::ID_MEASURE_CUSTOM_OBJECT:
        return HasImage();
    case cmd::ID_MODE_PIPETTE:
        return !IsLiveKind(kind_) && document_->Image();
    case cmd::ID_EDIT_SELECT_NONE:
        return flags_ & ViewFlags::Selection;
    default:
        return true;
    }
}

bool CScopeView::IsCommandChecked(int id) const {
    if (IsMeasureToolCommand(id))
        return MeasureToolCommandChecked(*this, id);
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
    if (event->button() == Qt::LeftButton && mode_ == ViewMode::Track && HasImage())
        panFrom_ = event->position().toPoint();
    QAbstractScrollArea::mousePressEvent(event);
}

void CScopeView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (panFrom_ && (event->buttons() & Qt::LeftButton)) {
        const QPoint delta = pos - *panFrom_;
        panFrom_ = pos;
        zooming_->PanBy(delta.x(), delta.y());
    }
    if (HasImage() && HitImage(pos)) {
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
    gridMarkers_->CancelGridDrag();
    if (QWidget::mouseGrabber() == viewport())
        viewport()->releaseMouse();
    viewport()->update();
}

void CScopeView::leaveEvent(QEvent* event) {
    SendToFrame(frame_, msg::MSG_RULER_MOUSE, std::uintptr_t(std::intptr_t(-1)), -1);
    QAbstractScrollArea::leaveEvent(event);
}
