// The image view and the document it shows: construction, the list of open still views, and the
// image operations that change the document and then the showing (attach, replace, clear).

#include "view/ui/scope_view.h"
#include "image/calibration.h"

#include "config/app_identity.h"
#include "document/document_views.h"
#include "document/live_geometry.h"
#include "document/ui/view_notifications.h"
#include "document/ui/window_history_steps.h"
#include "files/image_open.h"
#include "measure/model/view_layers.h"
#include "platform/counting_attachment.h"
#include "platform/module_host.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"
#include "view/ui/full_screen.h"
#include "view/ui/scope_frame.h"
#include "view/ui/view_measurements.h"

#include <QScrollBar>

#include <algorithm>

namespace {

std::vector<CScopeView*>& openViews() {
    static std::vector<CScopeView*> views;
    return views;
}

// Every view with the document it shows, live ones too.
std::vector<CScopeView*>& allViews() {
    static std::vector<CScopeView*> views;
    return views;
}

} // namespace

const std::vector<CScopeView*>& CScopeView::OpenViewList() {
    return openViews();
}

CScopeView* CScopeView::Showing(const ImageDocument& document) {
    for (CScopeView* view : allViews())
        if (&view->Document() == &document)
            return view;
    return nullptr;
}

CScopeView::CScopeView(CScopeFrame* frame, std::unique_ptr<ImageDocument> document, QWidget* parent)
    : QAbstractScrollArea(parent), document_(std::move(document)), kind_(document_->Kind()), frame_(frame),
      mode_(InitialViewMode(kind_, DefaultViewMode())), zooming_(std::make_unique<ViewZoom>(*this)),
      gridMarkers_(std::make_unique<ViewGridMarkers>(*this)) {
    document_->AttachWindow(this);
    // The title shows the document's name and unsaved state; a change of its layers may change
    // whether the measurements count as unsaved.
    const ImageDocument* shown = document_.get();
    connect(shown, &ImageDocument::nameChanged, this, [this] { retitle(); });
    connect(shown, &ImageDocument::modifiedChanged, this, [this] { retitle(); });
    connect(shown, &ImageDocument::layersChanged, this, [this] { retitle(); });
    connect(shown, &ImageDocument::layersRepaintRequested, this, [this] { viewport()->update(); });
    // The view follows its document: a new picture (an edit, an undo, a frame) or a preview over it.
    connect(shown, &ImageDocument::imageChanged, this, [this] { followPicture(); });
    connect(shown, &ImageDocument::previewChanged, this, [this] {
        displayCopy_.Drop();
        viewport()->update();
    });
    setFrameShape(QFrame::NoFrame);
    setObjectName(QString::number(cmd::ID_FRAME_VIEW));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // The view paints its whole background itself and never under the picture.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    if (IsStillKind(kind_) && std::find(openViews().begin(), openViews().end(), this) == openViews().end())
        openViews().push_back(this);
    allViews().push_back(this);
    horizontalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setRange(0, 0);
    InitMeasurementLayers(*this, overlays_[std::size_t(ViewOverlay::MeasurementLayers)]);
}

CScopeView::~CScopeView() {
    ForgetFullScreen(*this);
    // Nothing listens to a view that goes, nor to its document, which goes with it: its tools go too.
    blockSignals(true);
    document_->blockSignals(true);
    document_->disconnect(this);
    ClearImage();
    ForgetWindowHistory(AsImageWindow());
    emit ViewNotify().viewClosing(AsImageWindow());
    gridMarkers_->WriteCrossCircleCentre();
    auto& views = openViews();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
    auto& all = allViews();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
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
    document.NameUntitled(); // retitles
    document.SetCaptured(captured);
    if (calibration >= kMinCalibration)
        document.SetCalibration(calibration);
    if (image && !*image)
        image.reset();
    SetFirstZoom(image.get(), zoomNum, zoomDen);
    document.SetImage(std::move(image));
    if (document.Image())
        RecordWindowHistory(AsImageWindow(), lngx_string("ids_open"), HistoryKind::WholeImage);
    UpdateImageLayout(3);
    SetImageModified();
    viewport()->update();
    if (!measurementBlob.empty() && !Identity().astronomyMode)
        LoadViewMeasurements(*this, measurementBlob);
    ResetGreyArea();
    return document.Image();
}

void CScopeView::SetFirstZoom(const PackedDib* image, int zoomNum, int zoomDen) {
    if (zoomNum != 0 && zoomDen != 0) {
        zooming_->SetZoom(zoomNum, zoomDen);
    } else if (image) {
        // The first zoom shows the whole picture: the fit ladder, never the cover ladder that fills the
        // window with one side and cuts the other.
        const ZoomRatio fit =
            ViewZoom::ComputeFitZoom(*this, image->width(), std::abs(image->height()), false, false);
        zooming_->SetZoom(fit.num, fit.den);
    }
}

void CScopeView::ResetGreyArea() {
    if (const PackedDib* shown = document_->Image()) {
        const ::GreyArea middle = MiddleThird(shown->width(), std::abs(shown->height()));
        greyArea_ = QRectF(QPointF(middle.left, middle.top), QPointF(middle.right, middle.bottom));
    }
}

void CScopeView::FollowNewDocument(const ShowDocumentArgs& args) {
    SetFirstZoom(document_->Image(), args.zoomNumerator, args.zoomDenominator);
    retitle(); // the document was named before the window listened
    UpdateImageLayout(3);
    ShowWindowHistory(AsImageWindow());
    SetImageCalibration(document_->Calibration());
    SyncLayerMapping(*this);
    ResetGreyArea();
    ActivateLayerSet(this);
    viewport()->update();
}

void CScopeView::SetImage(std::unique_ptr<PackedDib> image, const QString& historyLabel, int historyKind) {
    document_->SetImage(std::move(image));
    if (document_->Image() && historyKind != HistoryKind::NotRecorded)
        RecordWindowHistory(AsImageWindow(),
                            historyKind == HistoryKind::WholeImage ? lngx_string("ids_open") : historyLabel,
                            historyKind);
    UpdateImageLayout(3);
    SetImageModified();
    viewport()->update();
}

void CScopeView::ClearImage() {
    flags_ = 0;
    document_->Clear();
    displayCopy_.Drop();
}

// Whatever changed the picture (an edit on the document's history, an undo, a frame read in place),
// the window lays it out again when its size changed and draws it.
void CScopeView::followPicture() {
    displayCopy_.Drop();
    if (IsStillKind(kind_)) {
        if (PictureSize() != laidOutSize_)
            UpdateImageLayout(3);
        NotifyThumbnailCell(AsImageWindow());
    }
    viewport()->update();
}

bool CScopeView::HasImage() const {
    if (IsLiveKind(kind_))
        return frame_ && frame_->CaptureHandle();
    return document_->Image() != nullptr;
}

bool CScopeView::CanEditImage() const {
    if (!document_->Image() || kind_ == FrameKind::Ser)
        return false;
    const ModuleHost* host = ActiveModuleHost();
    const CountingAttachment* counting = host ? host->Find<CountingAttachment>() : nullptr;
    return !counting || !counting->HoldsPicture(this);
}

QSize CScopeView::PictureSize() const {
    if (IsLiveKind(kind_))
        return {LiveFrameWidth(), LiveFrameHeight()};
    const PackedDib* image = document_->Image();
    if (!image)
        return {0, 0};
    return {image->width(), std::abs(image->height())};
}
