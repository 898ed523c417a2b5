/*
 * Shows a stitched panorama while it grows and keeps the result when the run ends. BeginRun sets
 * the first zoom and a black canvas; TakeOutcome then stores each step's frame place, status and
 * changed area, scrolls after the frame when due and asks for a repaint. Canvas pixels are read
 * only while painting: DrawLive calls PrepareRegion, which reads the whole region again when
 * regionStale_ is set and otherwise just the part noted in painted_. EndRun drops this live state
 * and puts the panorama in the canvas's place.
 */
#include "view/ui/stitch_view.h"

#include "composite/live_frame_convert.h"
#include "document/image_pane_texts.h"
#include "document/live_geometry.h"
#include "document/ui/screen_scale.h"
#include "document/ui/view_history.h"
#include "platform/module_host.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "platform/status_pane_ids.h"
#include "platform/win32_math.h"
#include "sdk/lngx/lngx.h"
#include "view/ui/live_view_pictures.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

// Status panes of the live stitching layout.
constexpr unsigned kZoomPane = status_pane::Zoom;
constexpr unsigned kCanvasSizePane = status_pane::Size;

// The invalid colour for None, and for a value not listed, makes DrawLive stop before the border
// and the texts.
QColor StatusColour(int status) {
    switch (LiveStitchStatus(status)) {
    case LiveStitchStatus::Placed:
        return QColor(0, 255, 0);
    case LiveStitchStatus::Lost:
        return QColor(255, 0, 0);
    case LiveStitchStatus::Uncertain:
        return QColor(255, 255, 0);
    case LiveStitchStatus::None:
        break;
    }
    return {};
}

StitchScrollMode ScrollMode() {
    return settings::Get(AppProfile(), settings::kStitchScrollMode) ? StitchScrollMode::Centred
                                                                    : StitchScrollMode::Passive;
}

cv::Rect CvRect(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

} // namespace

CStitchView::CStitchView(CScopeFrame* frame, std::unique_ptr<ImageDocument> document, QWidget* parent)
    : LiveCompositeView(frame, std::move(document), parent) {
    setObjectName("CStitchView");
    setAccessibleName(lngx_string("ids_stitch"));
}

// Stopped here and not left to the base destructor, in which virtual calls would no longer reach
// this class's EndRun.
CStitchView::~CStitchView() {
    StopForDestruction();
}

LiveStitchScale CStitchView::Scale() const {
    const ZoomRatio z = Zooming().Zoom();
    return {std::max(1, z.num), std::max(1, z.den)};
}

QRect CStitchView::VisibleImageRect() const {
    return StitchVisibleRect(ScrollPosition(), ClientSize(), canvas_, Scale());
}

int CStitchView::DisplayPercent() const {
    const ZoomRatio z = Zooming().Zoom();
    return z.den > 0 ? MulDiv(z.num, 100, z.den) : 0;
}

void CStitchView::BeginRun(ImageWindow&) {
    // Shared by all stitch windows, so that each run gets its own number.
    static unsigned windows = 0;
    Document().SetPath(QString(), QStringLiteral("%1%2").arg(lngx_string("ids_stitch")).arg(++windows));
    frameSize_ = QSize(LiveFrameWidth(), LiveFrameHeight());
    // The canvas starts at four frames a side with the first frame in its middle; the window first
    // shows two frames a side of it.
    const ZoomRatio fit =
        ViewZoom::ComputeFitZoom(*this, 2 * frameSize_.width(), 2 * frameSize_.height(), true, true);
    Zooming().SetZoom(fit.num, fit.den);
    // A 640 x 480 frame sits at (960, 720) on a 2560 x 1920 canvas, leaving 960 free on the left
    // and on the right.
    frameOnCanvas_ = QRect(QPoint(frameSize_.width() * 3 / 2, frameSize_.height() * 3 / 2), frameSize_);
    lastFollowed_ = frameOnCanvas_.topLeft();
    SetCanvas(frameSize_ * 4);
    // Queued so that it runs after BeginRun has returned: FollowLiveFrame does nothing while
    // Running() is false.
    QMetaObject::invokeMethod(
        this, [this] { FollowLiveFrame(); }, Qt::QueuedConnection);
}

// The document holds a black picture of the canvas size: untouched pages of a fresh block, which the
// view never paints while live. It is no picture to save: the document is not marked modified, so that
// closing all windows or a batch save leaves it alone, and the window's own question on closing is
// about the panorama.
void CStitchView::SetCanvas(QSize canvas) {
    canvas_ = canvas;
    regionStale_ = true;
    PackedDib black = PackedDib::Create(canvas.width(), canvas.height(), 24);
    if (black.empty()) {
        ClearImage();
        return;
    }
    SetImage(std::make_unique<PackedDib>(std::move(black)), {}, HistoryKind::NotRecorded);
    Document().SetImageModified(false);
}

void CStitchView::TakeOutcome(const LiveCompositeOutcome& outcome) {
    const cv::Rect& place = outcome.frameOnCanvas;
    if (!place.empty()) {
        frameOnCanvas_ = QRect(place.x, place.y, place.width, place.height);
        frameSize_ = frameOnCanvas_.size();
    }
    status_ = int(outcome.status);
    match_ = outcome.matchPercent;
    expandHint_ = outcome.expandHint;
    liveFrame_ = ImageOfMat(outcome.frame);
    const QSize canvas(outcome.composite.width, outcome.composite.height);
    const bool resized = outcome.sizeChanged && !canvas.isEmpty() && canvas != canvas_;
    if (resized) {
        SetCanvas(canvas);
    } else if (outcome.contentChanged) {
        const cv::Rect& p = outcome.painted;
        // Added up, because several outcomes can arrive before one paint. An empty rectangle with
        // changed content means the whole canvas. A resize needs no entry here, since SetCanvas
        // marks the whole region stale.
        painted_ |= p.empty() ? QRect(QPoint(0, 0), canvas_) : QRect(p.x, p.y, p.width, p.height);
    }
    if (resized || StitchFollowDue(frameOnCanvas_.topLeft(), lastFollowed_, ScrollMode()))
        FollowLiveFrame();
    UpdateStatusPanes();
    viewport()->update();
}

void CStitchView::FollowLiveFrame() {
    if (!Live() || !Running())
        return;
    const QPoint scroll = ScrollPosition();
    const QPoint target = StitchFollowScroll(
        {scroll, ClientSize(), canvas_, frameOnCanvas_.topLeft(), frameSize_, Scale(), ScrollMode()});
    if (target == scroll)
        return;
    // Noted only when there is a move to make, so StitchFollowDue compares with the place last
    // scrolled to.
    lastFollowed_ = frameOnCanvas_.topLeft();
    // The scroll bars' moves reach UpdateImageOrigin, which marks the region stale when it left it.
    horizontalScrollBar()->setValue(target.x());
    verticalScrollBar()->setValue(target.y());
}

void CStitchView::UpdateImageOrigin() {
    LiveCompositeView::UpdateImageOrigin();
    // Scrolling inside the region already read costs no new read.
    if (Live() && !StitchRegionCovers(region_, VisibleImageRect()))
        regionStale_ = true;
}

// The copy is held at display scale, so a new zoom makes it useless even where the region still
// covers the window.
void CStitchView::OnZoomChanged() {
    regionStale_ = true;
    viewport()->update();
}

void CStitchView::PrepareRegion() {
    if (regionStale_)
        region_ = StitchReadRegion(VisibleImageRect(), frameSize_, canvas_);
    const QSize shown = StitchShownRect(region_, Scale()).size();
    if (regionCopy_.size() != shown)
        regionStale_ = true;
    if (!Feed() || shown.isEmpty())
        return;
    if (!regionStale_) {
        RefreshPainted();
        return;
    }
    const cv::Mat copy = Feed()->ReadRegion(CvRect(region_), cv::Size(shown.width(), shown.height()));
    // The old copy and the stale flag both stay, so the next paint tries again.
    if (copy.empty())
        return;
    regionPixels_ = copy;
    // RefreshPainted writes new pixels only into regionPixels_, so their showing up depends on
    // this image sharing the matrix's memory.
    regionCopy_ = ImageOfMat(regionPixels_);
    regionStale_ = false;
    painted_ = QRect();
}

// A new frame changes a frame's place on the canvas: only the shown pixels over it are read again,
// with a pixel more on each side for the averaging's reach.
void CStitchView::RefreshPainted() {
    const QRect part = painted_.intersected(region_);
    painted_ = QRect();
    if (part.isEmpty() || regionPixels_.empty())
        return;
    const QSize shown(regionPixels_.cols, regionPixels_.rows);
    // At 1/2, with an 800 x 600 region at (1000, 500) shown 400 x 300, a painted square of 100 at
    // (1200, 700) becomes 50 x 50 at (100, 100), and 52 x 52 at (99, 99) with the extra pixels.
    const QRect target = StitchShownRect(part.translated(-region_.topLeft()), Scale())
                             .adjusted(-1, -1, 1, 1)
                             .intersected(QRect(QPoint(0, 0), shown));
    if (target.isEmpty())
        return;
    // The canvas pixels those shown pixels cover, at the ratio of the whole read-out.
    const auto from = [](int shownAt, int regionSize, int shownSize) {
        return int(std::int64_t(shownAt) * regionSize / shownSize);
    };
    // right() and bottom() name the last pixel inside, so the end is computed one past it and
    // moved back by one. The example above reads canvas columns 1198 to 1301, two for each of the
    // 52 shown.
    const QRect source(QPoint(region_.x() + from(target.left(), region_.width(), shown.width()),
                              region_.y() + from(target.top(), region_.height(), shown.height())),
                       QPoint(region_.x() + from(target.right() + 1, region_.width(), shown.width()) - 1,
                              region_.y() + from(target.bottom() + 1, region_.height(), shown.height()) - 1));
    const cv::Mat copy = Feed()->ReadRegion(CvRect(source), cv::Size(target.width(), target.height()));
    // copyTo into a part of a matrix writes in place only if the sizes agree; on a mismatch the
    // next paint reads the whole region.
    if (copy.size() == cv::Size(target.width(), target.height()))
        copy.copyTo(regionPixels_(CvRect(target)));
    else
        regionStale_ = true;
}

void CStitchView::DrawLive(QPainter& painter, const QRect& imageRect) {
    if (!Live())
        return;
    painter.fillRect(imageRect, Qt::black);
    PrepareRegion();
    const LiveStitchScale scale = Scale();
    if (!regionCopy_.isNull())
        painter.drawImage(StitchShownRect(region_, scale).translated(imageRect.topLeft()), regionCopy_);
    const QRect frame = StitchShownRect(frameOnCanvas_, scale).translated(imageRect.topLeft());
    if (!liveFrame_.isNull())
        painter.drawImage(frame, liveFrame_);
    const QColor colour = StatusColour(status_);
    if (!colour.isValid())
        return;
    painter.save();
    const int pen = ScaleForDpi(this, 2);
    painter.setPen(QPen(colour, pen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    // The border lies around the frame, not over its edge pixels.
    const int half = pen / 2;
    // With a pen of 2 the rectangle grows by 1 on each side, so the stroke's inner edge meets the
    // frame's edge.
    painter.drawRect(QRectF(frame).adjusted(-half, -half, half, half));
    painter.setFont(font());
    // The text area reaches from the window's top down to the border, and right to the end of the
    // clip, so that a text wider than a narrow frame is not cut.
    const QRect above(
        QPoint(frame.left(), 0),
        QPoint(std::max(frame.right(), painter.clipBoundingRect().toRect().right()), frame.top() - half - 1));
    if (match_ > 0)
        painter.drawText(above, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                         QStringLiteral("%1: %2%").arg(lngx_string("ids_srp")).arg(match_, 0, 'f', 1));
    // The hint stands one line above the match value, in red.
    if (expandHint_) {
        painter.setPen(Qt::red);
        painter.drawText(above.adjusted(0, 0, 0, -painter.fontMetrics().height()),
                         Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                         lngx_string("ids_stitchexpand"));
    }
    painter.restore();
}

bool CStitchView::EndRun(bool keep, const cv::Mat& result) {
    // The image goes before the matrix whose memory it may use.
    regionCopy_ = QImage();
    regionPixels_ = cv::Mat();
    liveFrame_ = QImage();
    region_ = QRect();
    painted_ = QRect();
    status_ = int(LiveStitchStatus::None);
    match_ = -1;
    expandHint_ = false;
    // The black canvas stood for the picture while live: it is no image to keep.
    PackedDib panorama = keep ? DibOfBgr(result) : PackedDib();
    // Empty means either a run not kept or a result that gave no picture; only the second brings
    // the warning, and in both the black canvas must go.
    if (panorama.empty()) {
        ClearImage();
        if (keep)
            Warn(lngx_string("ids_memory"));
        return false;
    }
    const int dpi = settings::Get(AppProfile(), settings::kCaptureDpi);
    panorama.header()->biXPelsPerMeter = dpi;
    panorama.header()->biYPelsPerMeter = dpi;
    SetImage(std::make_unique<PackedDib>(std::move(panorama)), {}, HistoryKind::WholeImage);
    return true;
}

void CStitchView::UpdateStatusPanes() {
    ModuleHost* host = ActiveModuleHost();
    // The panes belong to the host, not to this window, so a stitch window in the background must
    // leave them alone.
    if (!Live() || !host || !IsActiveChild())
        return;
    StatusPaneTexts& panes = host->StatusPanes();
    panes.SetStitchStatusIcon(status_);
    panes.SetText(
        kCanvasSizePane,
        QStringLiteral("%1 %2 %3").arg(canvas_.width()).arg(lngx_string("ids_mul")).arg(canvas_.height()));
    const ZoomRatio z = Zooming().Zoom();
    panes.SetText(kZoomPane, ZoomPaneText(z.num, z.den));
}
