/*
 * Shows a running focus composite as the document's picture, with the live frame as an inset on
 * top. BeginRun sets up the inset and a first picture, TakeOutcome brings in each new composite,
 * and EndRun drops the live frame and may take a final result. Composites are copied into the
 * existing picture where possible; otherwise ShowComposite replaces it.
 */
#include "view/ui/edf_view.h"

#include "composite/live_frame_convert.h"
#include "document/live_geometry.h"
#include "document/ui/view_history.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "sdk/lngx/lngx.h"
#include "view/ui/live_edf_inset_view.h"
#include "view/ui/live_view_pictures.h"
#include "view/ui/scope_frame.h"

CEdfView::CEdfView(CScopeFrame* frame, std::unique_ptr<ImageDocument> document, QWidget* parent)
    : LiveCompositeView(frame, std::move(document), parent) {
    setObjectName("CEdfView");
    setAccessibleName(lngx_string("ids_edf"));
}

CEdfView::~CEdfView() {
    // Must run in this destructor: once it has finished, the members are destroyed and virtual
    // calls no longer reach this class's overrides.
    StopForDestruction();
}

void CEdfView::BeginRun(ImageWindow& camera) {
    // Counts across all windows of the program, so each run gets a new number in its title.
    static unsigned windows = 0;
    Document().SetPath(QString(), QStringLiteral("%1%2").arg(lngx_string("ids_edf")).arg(++windows));
    // Mouse and keys reach the window's drawing area; the inset watches them there.
    inset_ = std::make_unique<LiveEdfInsetView>(*viewport());
    PackedDib first = SourceOrNone(camera.Live()).GrabFrame(QRect(), nullptr);
    if (first.empty())
        first = PackedDib::Create(LiveFrameWidth(), LiveFrameHeight(), 24);
    // Without a first picture the run still goes on; ShowComposite makes one from a later
    // composite.
    if (first.empty())
        return;
    // The fit is computed from the frame's size because the picture is not set yet.
    const ZoomRatio fit = ViewZoom::ComputeFitZoom(*this, first.width(), first.height(), true, true);
    Zooming().SetZoom(fit.num, fit.den);
    SetImage(std::make_unique<PackedDib>(std::move(first)), {}, HistoryKind::NotRecorded);
}

void CEdfView::TakeOutcome(const LiveCompositeOutcome& outcome) {
    liveFrame_ = ImageOfMat(outcome.frame);
    if (outcome.contentChanged) {
        // Without a picture, or when the direct copy returns false, ShowComposite takes the
        // composite over and may replace the picture.
        PackedDib* image = Document().ImageForWriting();
        // Copied straight into the picture, once per outcome.
        if (!image || !Feed()->CopyComposite(*image))
            ShowComposite(Feed()->Composite(false));
        else
            RedrawImage();
        SetImageModified();
    }
    // Needed even when the composite did not change, because the inset's live frame did.
    viewport()->update();
}

void CEdfView::ShowComposite(const cv::Mat& composite) {
    PackedDib* image = Document().ImageForWriting();
    // The copy keeps the picture object; when it returns false a new DIB is made, and an empty one
    // leaves the old picture in place.
    if (image && CopyBgrInto(composite, *image)) {
        RedrawImage();
        return;
    }
    PackedDib replaced = DibOfBgr(composite);
    if (!replaced.empty())
        SetImage(std::make_unique<PackedDib>(std::move(replaced)), {}, HistoryKind::NotRecorded);
}

int CEdfView::GetLiveRect(QRect& rect) const {
    rect = Live() && inset_ ? inset_->Rect() : QRect();
    // 0 stands for no inset; otherwise the corner's number is returned and rect holds its place.
    return rect.isEmpty() ? 0 : int(inset_->Corner());
}

void CEdfView::DrawLive(QPainter& painter, const QRect&) {
    // The painter draws onto the window: the inset is placed in window coordinates.
    if (Live() && inset_)
        inset_->Paint(painter, liveFrame_);
}

bool CEdfView::EndRun(bool keep, const cv::Mat& result) {
    if (inset_)
        inset_->EndRun();
    liveFrame_ = QImage();
    // The last composite stays the picture in every case; keeping takes the engine's final one.
    if (keep && !result.empty())
        ShowComposite(result);
    // Keeping succeeds only if there is a picture to keep.
    return keep && Document().Image() != nullptr;
}

bool CEdfView::event(QEvent* event) {
    // The type is compared first because the cast is valid only for this kind of event.
    if (event->type() == ScopeMessageEvent::EventType() &&
        static_cast<ScopeMessageEvent*>(event)->message() == msg::MSG_EDF_INSET_SIZE) {
        if (inset_)
            inset_->SizeSettingChanged();
        // Consumed even before a run, when there is no inset to tell.
        return true;
    }
    return LiveCompositeView::event(event);
}
