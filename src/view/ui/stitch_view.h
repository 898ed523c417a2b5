#pragma once
// The live stitching window's view. While live its picture is the stitcher's canvas: the document
// holds a black image of the canvas size, so that the scroll bars, rulers and status panes see the
// canvas, and the view paints, instead, the part of the canvas around what is visible, read out of
// the stitcher at the window's scale only when it went stale (a zoom, a scroll out of the region read,
// a change of the canvas). The live frame is drawn at its place with a border whose colour tells
// how it matched, and the window scrolls to keep it in view. Stopped with keep, the panorama becomes
// the window's picture.

#include "composite/live_stitch_geometry.h"
#include "view/ui/live_composite_view.h"

#include <QImage>

class CStitchView final : public LiveCompositeView {
    Q_OBJECT
public:
    CStitchView(CScopeFrame* frame, std::unique_ptr<ImageDocument> document, QWidget* parent);
    ~CStitchView() override;

    // The newest outcome's match state (LiveStitchStatus) and match value (below 0: none).
    int Status() const { return status_; }
    double MatchPercent() const { return match_; }
    // The newest frame added nothing: the window asks for the stage to be moved.
    bool ShowsExpandHint() const { return expandHint_; }
    // The canvas (the picture's size while live) and the live frame's place on it.
    QSize CanvasSize() const { return canvas_; }
    QRect FrameOnCanvas() const { return frameOnCanvas_; }
    // The canvas part the window shows, and the region last read around it (canvas pixels).
    QRect VisibleImageRect() const;
    QRect ReadRegion() const { return region_; }
    // The picture read out of the stitcher for that region, at the window's scale.
    const QImage& RegionCopy() const { return regionCopy_; }
    int DisplayPercent() const;

    void UpdateStatusPanes() override;
    bool DrawsStillImage() const override { return !Live(); }
    void OnZoomChanged() override;
    void UpdateImageOrigin() override;
    void DrawLive(QPainter& painter, const QRect& imageRect) override;

protected:
    void BeginRun(ImageWindow& camera) override;
    void TakeOutcome(const LiveCompositeOutcome& outcome) override;
    bool EndRun(bool keep, const cv::Mat& result) override;

private:
    LiveStitchScale Scale() const;
    void SetCanvas(QSize canvas);
    void FollowLiveFrame();
    void PrepareRegion();
    void RefreshPainted();

    QSize frameSize_;
    QSize canvas_;
    QRect frameOnCanvas_;
    QPoint lastFollowed_;
    int status_ = 0;
    double match_ = -1;
    bool expandHint_ = false;
    QRect region_;
    bool regionStale_ = true;
    QRect painted_; // canvas painted since the last read-out, read again alone when nothing else changed
    cv::Mat regionPixels_;
    QImage regionCopy_; // over regionPixels_
    QImage liveFrame_;
};
