/*
 * Draws the calibration line with its label over the view and lets the user move it by mouse or
 * keyboard. The ends are kept in image pixels; Shown converts them to zoomed pixels for painting
 * and hit testing, and MouseDrag converts pointer movement back. MousePress picks the part to
 * move, MouseDrag moves it and MouseRelease lets it go. Mouse and key moves both finish in
 * moved(), which reports the new ends through moved_ and then asks for a repaint.
 */
#include "camera/ui/calibration_line_overlay.h"

#include "camera/calibration_end_lines.h"
#include "platform/app_settings.h"
#include "platform/win32_math.h"
#include "view/calibration_line_drag.h"

#include <cmath>

#include <QPainter>

namespace {

constexpr int kHandleHalfSize = 5; // at 96 dots per inch
constexpr int kLabelHalfWidth = 400;
constexpr int kLabelHeight = 80;

// The fraction is dropped before scaling: x 10.7 at zoom 3/2 becomes 10 and then 15. Painting and
// hit testing share this function, so the line is grabbed where it is drawn.
QPoint Shown(QPointF p, ZoomRatio zoom) {
    return {MulDiv(int(p.x()), zoom.num, zoom.den), MulDiv(int(p.y()), zoom.num, zoom.den)};
}

} // namespace

std::shared_ptr<CalibrationLineOverlay> CalibrationLineOverlay::Install(ImageWindow& view) {
    auto overlay = std::make_shared<CalibrationLineOverlay>();
    // The end style is copied from the settings here; a later change reaches the overlay only
    // through SetEndLines.
    overlay->SetEndLines(Settings().endPoint == 1);
    view.SetOverlay(ViewOverlay::CalibrationLine, overlay);
    return overlay;
}

void CalibrationLineOverlay::Remove(ImageWindow& view) {
    view.SetOverlay(ViewOverlay::CalibrationLine, nullptr);
}

void CalibrationLineOverlay::Show(QPointF first, QPointF second) {
    shown_ = true;
    first_ = first;
    second_ = second;
    Changed();
}

void CalibrationLineOverlay::Hide() {
    shown_ = false;
    Changed();
}

bool CalibrationLineOverlay::HasSomethingToDraw(const ImageWindow&) const {
    return shown_;
}

void CalibrationLineOverlay::Draw(QPainter& painter, const ImageWindow& view) {
    if (!shown_)
        return;
    const ZoomRatio zoom = view.Zoom();
    const QPoint a = Shown(first_, zoom), b = Shown(second_, zoom);
    // The picture's rectangle with its origin at 0, 0, since the painted points are relative to
    // the picture's top-left.
    const QRect picture(QPoint(0, 0), view.ImageRect().size());
    const QColor red(255, 0, 0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(red, 1));
    painter.drawLine(a, b);
    // The two end styles exclude each other: dotted lines at the ends, or a small square around
    // each end.
    if (endLines_) {
        painter.setPen(QPen(red, 1, Qt::DotLine));
        for (const QLine& line : CalibrationEndLines(a, b, picture))
            painter.drawLine(line);
    } else {
        const int s = view.ScaleForDpi(kHandleHalfSize);
        for (QPoint end : {a, b})
            painter.drawRect(QRect(end.x() - s, end.y() - s, 2 * s, 2 * s));
    }
    if (!text_.isEmpty()) {
        const QPoint middle = (a + b) / 2;
        // The label's rectangle ends at the middle of the line and the text is aligned to its
        // bottom, so it sits just above. At 96 dots per inch and a middle at y 200 it spans 120 to
        // 200.
        const int half = view.ScaleForDpi(kLabelHalfWidth), height = view.ScaleForDpi(kLabelHeight);
        painter.setPen(red);
        painter.drawText(QRect(middle.x() - half, middle.y() - height, 2 * half, height),
                         Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, text_);
    }
    painter.restore();
}

// ---- dragging ------------------------------------------------------------------------------------

int CalibrationLineOverlay::partAt(const ImageWindow& view, QPoint client) const {
    if (!shown_)
        return CalibrationPart::None;
    const ZoomRatio zoom = view.Zoom();
    // Both in shown pixels relative to the picture's top-left.
    const QPointF at(client + view.ScrollPosition() - view.ImageRect().topLeft());
    // One more than kHandleHalfSize, so the reach used for hit testing is slightly larger than the
    // square drawn.
    const double half = view.ScaleForDpi(6);
    return HitCalibrationLine(at, Shown(first_, zoom), Shown(second_, zoom), half);
}

namespace {
// Anything but the whole line gets the end cursor, so callers must deal with None first.
QCursor cursorForPart(int part) {
    return part == CalibrationPart::WholeLine ? Qt::SizeAllCursor : Qt::SizeFDiagCursor;
}
} // namespace

bool CalibrationLineOverlay::MousePress(ImageWindow& view, QPoint client) {
    dragPart_ = partAt(view, client);
    if (dragPart_ == CalibrationPart::None)
        return false;
    // Kept with the scroll position added, so scrolling during a drag counts as movement. The
    // picture's offset is left out because only differences between such points are used.
    dragPoint_ = client + view.ScrollPosition();
    view.SetCursor(cursorForPart(dragPart_));
    return true;
}

std::optional<QCursor> CalibrationLineOverlay::MouseHover(ImageWindow& view, QPoint client) {
    const int part = partAt(view, client);
    if (part == CalibrationPart::None)
        return std::nullopt;
    return cursorForPart(part);
}

// The step goes to MoveCalibrationLine without zoom conversion, so it is in image pixels at any
// zoom. False leaves a key unhandled when the line is hidden, the held modifiers select no part or
// the key gives no step.
bool CalibrationLineOverlay::KeyPress(ImageWindow& view, int key, HeldModifierSides held) {
    const int part = CalibrationKeyPart(held);
    const std::optional<QPointF> step = CalibrationKeyStep(key);
    if (!shown_ || part == CalibrationPart::None || !step)
        return false;
    MoveCalibrationLine(part, step->x(), step->y(), first_, second_, QSizeF(view.PictureSize()));
    moved();
    return true;
}

void CalibrationLineOverlay::moved() {
    if (moved_)
        moved_(first_, second_);
    Changed();
}

void CalibrationLineOverlay::MouseDrag(ImageWindow& view, QPoint client) {
    const QPoint doc = client + view.ScrollPosition();
    if (dragPart_ == CalibrationPart::None || doc == dragPoint_)
        return;
    const ZoomRatio zoom = view.Zoom();
    // Undoes the zoom: 30 pixels of pointer movement at zoom 3/2 move the line by 20 image pixels.
    const double dx = double(doc.x() - dragPoint_.x()) * zoom.den / zoom.num;
    const double dy = double(doc.y() - dragPoint_.y()) * zoom.den / zoom.num;
    if (std::abs(dx) < 0.01 && std::abs(dy) < 0.01)
        return;
    // Advanced only when a move is applied. Movements below the threshold return earlier and keep
    // the old point, so they add up instead of being lost.
    dragPoint_ = doc;
    MoveCalibrationLine(dragPart_, dx, dy, first_, second_, QSizeF(view.PictureSize()));
    moved();
}

// With commit the release point is applied as a last drag step. Without it that step is skipped,
// but moves made earlier in the drag stay.
void CalibrationLineOverlay::MouseRelease(ImageWindow& view, QPoint client, bool commit) {
    if (commit)
        MouseDrag(view, client);
    dragPart_ = CalibrationPart::None;
    view.UnsetCursor();
}
