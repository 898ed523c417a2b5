#pragma once
// The live preview of a threshold dialog: the source picture with the pixels in range painted in
// the preview colour, drawn over the view and never into its image, so that nothing the dialog
// shows can reach a saved file. A colour-cube dialog also picks colours with clicks on the picture.

#include "document/image_window.h"

#include <QImage>

#include <functional>
#include <memory>

// Ends a threshold dialog's preview the first time only (`ended` remembers it): puts back in the
// view's counting slot what it held before. False when the preview had ended already.
bool EndCountPreview(bool& ended, ImageWindow* view, const std::shared_ptr<ViewOverlay>& replaced);

class CountPreviewOverlay final : public ViewOverlay {
public:
    void SetPreview(QImage preview) { preview_ = std::move(preview); }
    // Clicks on the picture go to `pick` and the pointer's image point (or none off the picture)
    // to `hover`; image points count rows from the top.
    void SetPicker(std::function<void(QPoint)> pick, std::function<void(std::optional<QPoint>)> hover) {
        pick_ = std::move(pick);
        hover_ = std::move(hover);
    }
    // Picking takes clicks before the first pick has anything to show.
    bool HasSomethingToDraw(const ImageWindow&) const override { return !preview_.isNull() || pick_; }
    void Draw(QPainter& painter, const ImageWindow& view) override;
    // While the preview shows (or picking is on), the pipette over the picture; clicks do nothing
    // else in the view.
    std::optional<QCursor> MouseHover(ImageWindow& view, QPoint client) override;
    bool MousePress(ImageWindow& view, QPoint client) override;

private:
    QImage preview_;
    std::function<void(QPoint)> pick_;
    std::function<void(std::optional<QPoint>)> hover_;
};
