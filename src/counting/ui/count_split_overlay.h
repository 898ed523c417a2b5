#pragma once
// The split line of a count result window: while Split Objects is on, a drag with the left button
// draws a stroke over the picture (painted over it, never into it); the release cuts the objects
// along it. A cancelled drag leaves the picture as it was. Each move repaints only the band of the
// new segment.

#include "document/image_window.h"
#include "sdk/pixwork/pxwk_segm.h"

#include <functional>

struct CountSession;

class CountSplitOverlay final : public ViewOverlay {
public:
    // `cut` runs at a committed release with a stroke of 2 points or more.
    CountSplitOverlay(CountSession& session, std::function<void(ImageWindow&)> cut)
        : session_(session), cut_(std::move(cut)) {}

    bool HasSomethingToDraw(const ImageWindow& view) const override;
    void Draw(QPainter& painter, const ImageWindow& view) override;
    bool MousePress(ImageWindow& view, QPoint client) override;
    void MouseDrag(ImageWindow& view, QPoint client) override;
    void MouseRelease(ImageWindow& view, QPoint client, bool commit) override;
    // The pen while Split Objects is on.
    std::optional<QCursor> MouseHover(ImageWindow& view, QPoint client) override;

    // The client rectangle a segment between two image points covers (with the pen's width).
    static QRect SegmentBand(const ImageWindow& view, SegmPoint a, SegmPoint b);

private:
    SegmPoint imagePoint(const ImageWindow& view, QPoint client) const;

    CountSession& session_;
    std::function<void(ImageWindow&)> cut_;
};
