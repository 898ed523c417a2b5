// The image view's mouse modes and selection: track (panning), image select and the pipette, the
// selection rectangle, the view's command ids, and the mouse buttons that drive them.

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
    using namespace ViewCommand;
    if (const int percent = ZoomPercentOfCommand(id)) {
        SetZoomPercent(percent);
        return true;
    }
    switch (id) {
    case BestFit:
    case BestFit2:
        FitZoom(-3);
        return true;
    case FitWidth:
    case FitHeight:
    case FitWindow:
        if (hasSizedPicture())
            FitZoom(id == FitWidth ? -1 : id == FitHeight ? -2 : -3);
        return true;
    case ZoomIn:
        OnZoomIn();
        return true;
    case ZoomOut:
        OnZoomOut();
        return true;
    case Track:
        OnTrack();
        return true;
    case Pipette:
        OnPipette();
        return true;
    case ImageSelect:
        OnImageSelect();
        return true;
    case SelectAll:
        OnSelectAll();
        return true;
    case SelectNone:
        OnSelectNone();
        return true;
    default:
        return false;
    }
}

bool CScopeView::IsCommandEnabled(int id) const {
    using namespace ViewCommand;
    switch (id) {
    case ActualSize:
        if (IsLiveKind(kind_))
            return frame_ && vcore_fsource(frame_->CaptureHandle());
        return Image() && !(zoom_.num == zoom_.den);
    case BestFit:
    case BestFit2:
    case Track:
    case ImageSelect:
    case SelectAll:
    case ScaleBar:
    case CustomObject:
        return hasContent();
    case Pipette:
        return !IsLiveKind(kind_) && Image();
    case SelectNone:
        return flags_ & ViewFlags::Selection;
    default:
        return true;
    }
}

bool CScopeView::IsCommandChecked(int id) const {
    using namespace ViewCommand;
    switch (id) {
    case Track:
        return mode_ == ViewMode::Track;
    case ImageSelect:
        return mode_ == ViewMode::ImageSelect;
    case Pipette:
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
        OnCommand(actual ? ViewCommand::Zoom100 : ViewCommand::FitWindow);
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
        SendToFrame(frame_, MSG_RULER_MOUSE, std::uintptr_t(std::intptr_t(global.x())), global.y());
    } else {
        SendToFrame(frame_, MSG_RULER_MOUSE, std::uintptr_t(std::intptr_t(-1)), -1);
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void CScopeView::leaveEvent(QEvent* event) {
    SendToFrame(frame_, MSG_RULER_MOUSE, std::uintptr_t(std::intptr_t(-1)), -1);
    QAbstractScrollArea::leaveEvent(event);
}
