#pragma once
// The split line of a count result window: while Split Objects is on, a drag with the left button
// draws a stroke over the picture (painted over it, never into it); the release cuts the objects
// along it. A cancelled drag leaves the picture as it was. Each move repaints only the band of the
// new segment.

#include "sdk/pixwork/pxwk_segm.h"
#include "view/ui/scope_view.h"

#include <functional>

struct CountSession;

class CountSplitOverlay final : public ViewOverlay {
public:
    // `cut` runs at a committed release with a stroke of 2 points or more.
    CountSplitOverlay(CountSession& session, std::function<void(CScopeView&)> cut)
        : session_(session), cut_(std::move(cut)) {}

    bool HasSomethingToDraw(const CScopeView& view) const override;
    void Draw(QPainter& painter, const CScopeView& view) override;
    bool MousePress(CScopeView& view, QPoint client) override;
    void MouseDrag(CScopeView& view, QPoint client) override;
    void MouseRelease(CScopeView& view, QPoint client, bool commit) override;
    // The pen while Split Objects is on.
    std::optional<QCursor> MouseHover(CScopeView& view, QPoint client) override;

    // The client rectangle a segment between two image points covers (with the pen's width).
    static QRect SegmentBand(const CScopeView& view, SegmPoint a, SegmPoint b);

private:
    SegmPoint imagePoint(const CScopeView& view, QPoint client) const;

    CountSession& session_;
    std::function<void(CScopeView&)> cut_;
};
