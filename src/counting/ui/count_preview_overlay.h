#pragma once
// The live preview of a threshold dialog: the source picture with the pixels in range painted in
// the preview colour, drawn over the view and never into its image, so that nothing the dialog
// shows can reach a saved file.

#include "view/ui/scope_view.h"

#include <QImage>

class CountPreviewOverlay final : public ViewOverlay {
public:
    void SetPreview(QImage preview) { preview_ = std::move(preview); }
    bool HasSomethingToDraw(const CScopeView&) const override { return !preview_.isNull(); }
    void Draw(QPainter& painter, const CScopeView& view) override;
    // While the preview shows, the pipette over the picture and clicks do nothing in the view.
    std::optional<QCursor> MouseHover(CScopeView& view, QPoint client) override;
    bool MousePress(CScopeView&, QPoint) override { return !preview_.isNull(); }

private:
    QImage preview_;
};
