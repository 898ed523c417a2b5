// The image view and the document it shows: construction, the list of open still views, and the
// image operations that change the document and then the showing (attach, replace, clear).

#include "view/ui/scope_view.h"
#include "image/calibration.h"

#include "config/app_identity.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"
#include "view/live_geometry.h"
#include "view/ui/scope_frame.h"

#include <QScrollBar>

#include <algorithm>

namespace {

std::vector<CScopeView*>& openViews() {
    static std::vector<CScopeView*> views;
    return views;
}

} // namespace

const std::vector<CScopeView*>& CScopeView::OpenViewList() {
    return openViews();
}

CScopeView::CScopeView(CScopeFrame* frame, FrameKind kind, QWidget* parent)
    : QAbstractScrollArea(parent),
      // The layers report to the view, which shows a change of them in its title.
      document_(std::make_unique<ImageDocument>(this, [this] { retitle(); })), kind_(kind), frame_(frame),
      mode_(InitialViewMode(kind, DefaultViewMode())) {
    setFrameShape(QFrame::NoFrame);
    setObjectName(QString::number(cmd::ID_FRAME_VIEW));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // The view paints its whole background itself and never under the picture.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    if (IsStillKind(kind_) && std::find(openViews().begin(), openViews().end(), this) == openViews().end())
        openViews().push_back(this);
    horizontalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setRange(0, 0);
    // Out-of-range values are clamped; a missing one means no grid.
    gridMode_ = settings::Get(AppProfile(), settings::kGridMode);
    initMeasurementLayers();
}

CScopeView::~CScopeView() {
    ClearImage();
    notifyClosing();
    writeCrossCircleCentre();
    auto& views = openViews();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

std::uint32_t CScopeView::Flags() const {
    std::uint32_t flags = flags_;
    if (document_->OpenedFromFile())
        flags |= ViewFlags::FromFile;
    if (document_->ImageModified())
        flags |= ViewFlags::ImageModified;
    if (document_->MeasurementsModified())
        flags |= ViewFlags::MeasurementsModified;
    return flags;
}

// ---- image ---------------------------------------------------------------------------------------

const PackedDib* CScopeView::AttachImage(std::unique_ptr<PackedDib> image,
                                         std::vector<std::uint8_t> measurementBlob, int zoomDen, int zoomNum,
                                         bool captured, double calibration) {
    ImageDocument& document = *document_;
    document.SetUntitledNumber(NextUntitledNumber());
    retitle();
    document.SetCaptured(captured);
    if (calibration >= kMinCalibration)
        document.SetCalibration(calibration);
    if (image && !*image)
        image.reset();
    if (zoomNum != 0 && zoomDen != 0) {
        SetZoom(zoomNum, zoomDen);
    } else if (image) {
        // The first zoom shows the whole picture: the fit ladder, never the cover ladder that fills the
        // window with one side and cuts the other.
        const ZoomRatio fit = ComputeFitZoom(*this, image->width(), std::abs(image->height()), false, false);
        SetZoom(fit.num, fit.den);
    }
    document.SetImage(std::move(image));
    if (document.Image())
        recordHistory(lngx_string("ids_open"), HistoryKind::WholeImage);
    UpdateImageLayout(3);
    SetImageModified();
    viewport()->update();
    if (!measurementBlob.empty() && !Identity().astronomyMode)
        LoadMeasurements(measurementBlob);
    if (const PackedDib* shown = document.Image()) {
        const float w = float(shown->width()), h = float(std::abs(shown->height()));
        greyArea_ = QRectF(QPointF(w / 3, h / 3), QPointF(w - w / 3, h - h / 3));
    }
    return document.Image();
}

void CScopeView::SetImage(std::unique_ptr<PackedDib> image, const QString& historyLabel, int historyKind) {
    document_->SetImage(std::move(image));
    if (document_->Image() && historyKind != HistoryKind::NotRecorded)
        recordHistory(historyKind == HistoryKind::WholeImage ? lngx_string("ids_open") : historyLabel,
                      historyKind);
    UpdateImageLayout(3);
    SetImageModified();
    viewport()->update();
}

void CScopeView::ClearImage() {
    flags_ = 0;
    document_->Clear();
    dropDisplayCopy();
}

bool CScopeView::HasImage() const {
    if (IsLiveKind(kind_))
        return frame_ && frame_->CaptureHandle();
    return document_->Image() != nullptr;
}

bool CScopeView::IsHighDepthColor() const {
    return document_->Image() && dib_is_deep_color(document_->Image()->bitCount());
}

bool CScopeView::CanEditImage() const {
    return document_->Image() && kind_ != FrameKind::Ser;
}

bool CScopeView::hasContent() const {
    return HasImage();
}

QSize CScopeView::pictureSize() const {
    if (IsLiveKind(kind_))
        return {LiveFrameWidth(), LiveFrameHeight()};
    const PackedDib* image = document_->Image();
    if (!image)
        return {0, 0};
    return {image->width(), std::abs(image->height())};
}

bool CScopeView::hasSizedPicture() const {
    const QSize s = pictureSize();
    if (IsLiveKind(kind_))
        return s.width() > 0 && s.height() > 0;
    return document_->Image() != nullptr;
}
