#pragma once
// The magnification calibration line over a view's picture, while the calibration dialog is open:
// the line between its two ends in red, at each end either a hollow square handle or, with the
// end-line setting, a dotted line across the picture at a right angle to it, and the dialog's
// distance text above the line's middle. Everything is drawn while the view paints.

#include "document/image_window.h"

#include <QPointF>
#include <QString>

#include <functional>
#include <memory>

class CalibrationLineOverlay final : public ViewOverlay {
public:
    // Puts a new line overlay in the view's slot (the calibration dialog keeps it while it is open)
    // with the end-line setting of the settings; Remove takes it out again.
    static std::shared_ptr<CalibrationLineOverlay> Install(ImageWindow& view);
    static void Remove(ImageWindow& view);

    // The ends in image pixels; the line shows until Hide.
    void Show(QPointF first, QPointF second);
    void Hide();
    void SetDistanceText(const QString& text) { text_ = text; }
    // The end-line setting: true for lines across the picture, false for handles.
    void SetEndLines(bool on) { endLines_ = on; }

    bool HasSomethingToDraw(const ImageWindow& view) const override;
    void Draw(QPainter& painter, const ImageWindow& view) override;

    // The ends and the line move by dragging; the handler hears the ends after every step.
    void SetMovedHandler(std::function<void(QPointF first, QPointF second)> moved) {
        moved_ = std::move(moved);
    }
    QPointF First() const { return first_; }
    QPointF Second() const { return second_; }
    bool MousePress(ImageWindow& view, QPoint client) override;
    void MouseDrag(ImageWindow& view, QPoint client) override;
    void MouseRelease(ImageWindow& view, QPoint client, bool commit) override;
    // Over an end the diagonal sizing cursor, over the line the move cursor.
    std::optional<QCursor> MouseHover(ImageWindow& view, QPoint client) override;
    // Arrow keys move the first end with a left Ctrl or Shift held, the second with a right one,
    // by one image pixel.
    bool KeyPress(ImageWindow& view, int key, HeldModifierSides held) override;

private:
    int partAt(const ImageWindow& view, QPoint client) const;
    void moved();

    int dragPart_ = -1;
    QPoint dragPoint_; // document pixels of the last step
    std::function<void(QPointF, QPointF)> moved_;
    bool shown_ = false;
    QPointF first_, second_;
    QString text_;
    bool endLines_ = false;
};
