/*
 * Paints the live camera frame as an inset over a view and lets the user drag it to another
 * corner. An event filter on the view feeds presses, moves, releases and keys to the drag state,
 * and takes only those that concern the inset. The corner and size come from the profile; the
 * corner is written back when the run ends.
 */
#include "view/ui/live_edf_inset_view.h"

#include "document/live_geometry.h"
#include "platform/profile.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace {

// Over the inset the pointer shows that it can be picked up; while carried, that it is held.
constexpr Qt::CursorShape kMovableCursor = Qt::OpenHandCursor;
constexpr Qt::CursorShape kCarriedCursor = Qt::ClosedHandCursor;

} // namespace

LiveEdfInsetView::LiveEdfInsetView(QWidget& view)
    : QObject(nullptr), view_(view), drag_(StoredEdfInsetCorner(AppProfile())),
      liveFrame_(LiveFrameWidth(), LiveFrameHeight()), percent_(StoredEdfInsetPercent(AppProfile())) {
    // Without tracking, moves arrive only while a button is down, and the hover cursor would never
    // change.
    view_.setMouseTracking(true);
    view_.installEventFilter(this);
}

EdfInsetLayout LiveEdfInsetView::Layout() const {
    return {view_.size(), liveFrame_, percent_};
}

QRect LiveEdfInsetView::Rect() const {
    // The empty rectangle contains no point, so once the run is over OnMove finds nothing to
    // hover.
    return live_ ? Layout().Rect(drag_.Corner()) : QRect();
}

void LiveEdfInsetView::Paint(QPainter& painter, const QImage& liveFrame) const {
    if (!live_)
        return;
    if (!liveFrame.isNull())
        painter.drawImage(Rect(), liveFrame);
    if (const std::optional<EdfInsetCorner> target = drag_.DropTarget()) {
        painter.save();
        painter.setPen(QPen(Qt::red, 1));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws a rectangle a pixel larger than its size: keep the line inside.
        painter.drawRect(Layout().Rect(*target).adjusted(0, 0, -1, -1));
        painter.restore();
    }
}

void LiveEdfInsetView::EndRun() {
    if (!live_)
        return;
    // Must come before the hover test below: ending a drag sets the movable cursor and hovering_,
    // which that test then takes back.
    FinishDrag(false);
    live_ = false;
    if (hovering_) {
        view_.unsetCursor();
        hovering_ = false;
    }
    StoreEdfInsetCorner(AppProfile(), drag_.Corner());
    view_.update();
}

void LiveEdfInsetView::FinishDrag(bool drop) {
    // When no drag was ended the grabs and the cursor stay as they are, so EndRun can call this
    // without asking first.
    if (!(drop ? drag_.Release() : drag_.Cancel()))
        return;
    view_.releaseKeyboard();
    view_.releaseMouse();
    view_.setCursor(kMovableCursor);
    // The pointer may be outside the inset by now; the next move then sees hovering_ set without
    // being over it, and removes the cursor.
    hovering_ = true;
    view_.update();
}

bool LiveEdfInsetView::OnPress(const QMouseEvent& event) {
    // Press is tested last, so the drag state hears only of left presses during a run.
    if (!live_ || event.button() != Qt::LeftButton || !drag_.Press(Layout(), event.position().toPoint()))
        return false;
    view_.grabMouse();
    // Any key cancels the drag, wherever the keyboard focus was.
    view_.grabKeyboard();
    view_.setCursor(kCarriedCursor);
    view_.update();
    return true;
}

bool LiveEdfInsetView::OnMove(const QMouseEvent& event) {
    if (drag_.Dragging()) {
        if (drag_.Move(Layout(), event.position().toPoint()))
            view_.update();
        return true;
    }
    // The cursor changes only on crossing the inset's edge, so moves elsewhere leave the view's
    // own cursor alone.
    const bool over = Rect().contains(event.position().toPoint());
    if (over && !hovering_)
        view_.setCursor(kMovableCursor);
    else if (!over && hovering_)
        view_.unsetCursor();
    hovering_ = over;
    return over;
}

bool LiveEdfInsetView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &view_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return OnPress(static_cast<QMouseEvent&>(*event));
    case QEvent::MouseMove:
        return OnMove(static_cast<QMouseEvent&>(*event));
    case QEvent::MouseButtonRelease:
        // Releasing another button during a drag goes on to the view and the inset stays held.
        if (!drag_.Dragging() || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        FinishDrag(true);
        return true;
    case QEvent::KeyPress:
        if (!drag_.Dragging())
            return false;
        FinishDrag(false);
        return true;
    default:
        return false;
    }
}

void LiveEdfInsetView::SizeSettingChanged() {
    // Layout works from this stored copy, so a new size in the profile has no effect until this is
    // called.
    percent_ = StoredEdfInsetPercent(AppProfile());
    view_.update();
}
