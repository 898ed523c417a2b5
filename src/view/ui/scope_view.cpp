#include "view/ui/scope_view.h"
#include "image/calibration.h"

#include "config/app_identity.h"
#include "platform/app_settings.h"
#include "view/display_policy.h"
#include "view/live_geometry.h"
#include "view/ui/scope_frame.h"
#include "view/ui/view_display.h"
#include "measure/model/layer_set.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "sdk/capture/vcore.h"
#include "sdk/lngx/lngx.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

namespace {

CScopeView::FitZoomProvider& fitZoomProvider() {
    static CScopeView::FitZoomProvider provider;
    return provider;
}

CScopeView::SaveModifiedPrompt& saveModifiedPrompt() {
    static CScopeView::SaveModifiedPrompt prompt;
    return prompt;
}

std::vector<CScopeView*>& openViews() {
    static std::vector<CScopeView*> views;
    return views;
}

// The workspace colour behind pictures.
QColor workspaceColour() {
    return QColor(0xAB, 0xAB, 0xAB);
}

int scaleForDpi(const QWidget* w, int px) {
    return MulDiv(px, w->logicalDpiY(), 96);
}

void sendToFrame(CScopeFrame* frame, int message, std::uintptr_t wparam, std::intptr_t lparam) {
    if (!frame)
        return;
    SendScopeMessage(frame, message, std::intptr_t(wparam), lparam);
}

} // namespace

int ZoomPercentOfCommand(int id) {
    using namespace ViewCommand;
    switch (id) {
    case Zoom10:
        return 10;
    case Zoom20:
    case Zoom20b:
        return 20;
    case Zoom25:
    case Zoom25b:
        return 25;
    case Zoom33:
        return 33;
    case Zoom50:
    case Zoom50b:
        return 50;
    case Zoom75:
        return 75;
    case ActualSize:
    case Zoom100:
    case Zoom100b:
        return 100;
    case Zoom150:
        return 150;
    case Zoom200:
        return 200;
    case Zoom300:
        return 300;
    case Zoom400:
        return 400;
    default:
        return 0;
    }
}

std::unique_ptr<QMenu> BuildImageZoomMenu() {
    using namespace ViewCommand;
    struct Item {
        int id;
        const char* text;
    };
    static constexpr Item kItems[] = {
        {Zoom10, "10%"},
        {Zoom20, "20%"},
        {Zoom25, "25%"},
        {Zoom50, "50%"},
        {Zoom75, "75%"},
        {Zoom100, "100%"},
        {Zoom150, "150%"},
        {Zoom200, "200%"},
        {Zoom300, "300%"},
        {Zoom400, "400%"},
        {0, nullptr},
        {FitWidth, "Fit to W&idth"},
        {FitHeight, "Fit to &Height"},
        {FitWindow, "Fit to &Window"},
    };
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(QStringLiteral("IDR_IMAGEZOOM"));
    for (const Item& item : kItems) {
        if (!item.text) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(item.text));
        action->setData(item.id);
        action->setObjectName(QString::number(item.id));
    }
    lngx_menu(menu.get());
    return menu;
}

void CScopeView::SetComputeFitZoom(FitZoomProvider provider) {
    fitZoomProvider() = std::move(provider);
}

ZoomRatio CScopeView::ComputeFitZoom(CScopeView& view, int width, int height, bool cover, bool extended) {
    if (fitZoomProvider())
        return fitZoomProvider()(view, width, height, cover, extended);
    if (width <= 0 || height <= 0)
        return {1, 1};
    // The space the window gets: its frame's parent area, else a maximised window.
    QSize area;
    if (view.frame_ && view.frame_->parentWidget())
        area = view.frame_->parentWidget()->size();
    if (area.isEmpty()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        area = screen ? screen->availableSize() : QSize(1024, 768);
    }
    const int margin = scaleForDpi(&view, 28);
    const int caption = view.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int w = area.width() - margin, h = area.height() - margin - caption;
    if (w <= 0 || h <= 0)
        return {1, 1};
    const double fit = std::min({1.0, double(w) / width, double(h) / height});
    return ClampZoom({std::max(1, int(fit * 100)), 100});
}

void CScopeView::SetSaveModifiedPrompt(SaveModifiedPrompt prompt) {
    saveModifiedPrompt() = std::move(prompt);
}

const std::vector<CScopeView*>& CScopeView::OpenViewList() {
    return openViews();
}

CScopeView::CScopeView(CScopeFrame* frame, FrameKind kind, QWidget* parent)
    : QAbstractScrollArea(parent), kind_(kind), frame_(frame),
      mode_(InitialViewMode(kind, DefaultViewMode())) {
    setFrameShape(QFrame::NoFrame);
    setObjectName(QString::number(FrameControlId::View));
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
    gridMode_ = AppProfile().GetIntClamped(QStringLiteral("Ruler"), QStringLiteral("Grid"), 0, 0, 3);
    // Opening a TFT file sets the variant again; until then the TFT save options decide.
    tftCompress_ =
        AppProfile().GetIntClamped(QStringLiteral("Settings"), QStringLiteral("TftCompress"), 1, 0, 2);
    initMeasurementLayers();
}

CScopeView::~CScopeView() {
    ClearImage();
    notifyClosing();
    writeCrossCircleCentre();
    auto& views = openViews();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

// ---- image ---------------------------------------------------------------------------------------

const PackedDib* CScopeView::AttachImage(std::unique_ptr<PackedDib> image,
                                         std::vector<std::uint8_t> measurementBlob, int zoomDen, int zoomNum,
                                         bool captured, double calibration) {
    untitledNumber_ = NextUntitledNumber();
    title_ = QString::asprintf("%04u", untitledNumber_);
    retitle();
    captured_ = captured;
    if (calibration >= kMinCalibration)
        calibration_ = calibration;
    if (image && !*image)
        image.reset();
    if (zoomNum != 0 && zoomDen != 0) {
        SetZoom(zoomNum, zoomDen);
    } else if (image) {
        const ZoomRatio fit = ComputeFitZoom(*this, image->width(), std::abs(image->height()), true, false);
        SetZoom(fit.num, fit.den);
    }
    if (image.get() != image_.get())
        image_ = std::move(image);
    if (image_)
        recordHistory(lngx_string("ids_open"), 0);
    attachImageToLayers();
    UpdateImageLayout(3);
    SetImageModified();
    viewport()->update();
    if (!measurementBlob.empty() && !Identity().astronomyMode)
        LoadMeasurements(measurementBlob);
    if (image_) {
        const float w = float(image_->width()), h = float(std::abs(image_->height()));
        greyArea_ = QRectF(QPointF(w / 3, h / 3), QPointF(w - w / 3, h - h / 3));
    }
    return image_.get();
}

void CScopeView::SetImage(std::unique_ptr<PackedDib> image, const QString& historyLabel, int historyKind) {
    if (image && !*image)
        image.reset();
    if (image.get() != image_.get())
        image_ = std::move(image);
    if (image_ && historyKind != -1)
        recordHistory(historyKind == 0 ? lngx_string("ids_open") : historyLabel, historyKind);
    attachImageToLayers();
    UpdateImageLayout(3);
    SetImageModified();
    viewport()->update();
}

void CScopeView::ClearImage() {
    title_.clear();
    flags_ = 0;
    calibration_ = 0;
    image_.reset();
    attachImageToLayers();
    dropDisplayCopy();
}

bool CScopeView::HasImage() const {
    if (IsLiveKind(kind_))
        return frame_ && frame_->CaptureHandle();
    return image_ != nullptr;
}

bool CScopeView::IsHighDepthColor() const {
    return image_ && dib_is_deep_color(image_->bitCount());
}

bool CScopeView::CanEditImage() const {
    return image_ && kind_ != FrameKind::Ser;
}

void CScopeView::SetImageModified() {
    if (!CanBeModifiedKind(kind_))
        return;
    const bool was = flags_ & ViewFlags::ImageModified;
    flags_ |= ViewFlags::ImageModified;
    if (!was)
        retitle();
}

void CScopeView::SetFilePath(const QString& path, const QString& title) {
    filePath_ = path;
    isUrl_ = IsUrl(path);
    // The image now is what the file holds (just opened or just saved): nothing unsaved.
    flags_ &= ~std::uint32_t(ViewFlags::ImageModified);
    const int slash = path.lastIndexOf(u'/');
    title_ = !title.isEmpty() ? title : slash >= 0 ? path.mid(slash + 1) : path;
    retitle();
}

void CScopeView::retitle() {
    const bool modified = (flags_ & ViewFlags::ImageModified) || IsMeasurementModified();
    const QString text = modified ? title_ + QLatin1Char('*') : title_;
    if (frame_)
        frame_->setWindowTitle(text);
    emit titleChanged(text);
}

void CScopeView::OnMeasurementsModified() {
    flags_ |= ViewFlags::MeasurementsModified;
    // Whether the change shows also depends on the layer count, which this change may have moved.
    retitle();
}

bool CScopeView::SaveModified() {
    if (!(flags_ & (ViewFlags::ImageModified | ViewFlags::MeasurementsModified)))
        return true;
    return saveModifiedPrompt() ? saveModifiedPrompt()(*this) : true;
}

// ---- geometry ------------------------------------------------------------------------------------

bool CScopeView::hasContent() const {
    return HasImage();
}

QSize CScopeView::pictureSize() const {
    if (IsLiveKind(kind_))
        return {LiveFrameWidth(), LiveFrameHeight()};
    if (!image_)
        return {0, 0};
    return {image_->width(), std::abs(image_->height())};
}

bool CScopeView::hasSizedPicture() const {
    const QSize s = pictureSize();
    if (IsLiveKind(kind_))
        return s.width() > 0 && s.height() > 0;
    return image_ != nullptr;
}

QSize CScopeView::displayedSize() const {
    if (IsLiveKind(kind_))
        return {LiveDisplayWidth(), LiveDisplayHeight()};
    if (!image_)
        return {0, 0};
    return ZoomedSize(pictureSize(), zoom_);
}

QSize CScopeView::ClientSize() const {
    return viewport()->size();
}

QPoint CScopeView::ScrollPosition() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

QRect CScopeView::GetImageRect() const {
    return ImageRectFor(displayedSize(), ClientSize());
}

bool CScopeView::HitImage(QPoint client) const {
    return GetImageRect().contains(client + ScrollPosition());
}

bool CScopeView::HitImageOrHandles(QPoint client) const {
    const QRect r = GetImageRect();
    if (r.isEmpty())
        return false;
    const int h = scaleForDpi(this, 3);
    return r.adjusted(-h, -h, h, h).contains(client + ScrollPosition());
}

bool CScopeView::ClientToImagePoint(QPoint& point) const {
    point = ClientToImage(point, ScrollPosition(), GetImageRect(), zoom_);
    if (!IsLiveKind(kind_) && !image_)
        return false;
    return InsideImage(point, pictureSize());
}

QRect CScopeView::SelectionToDocRect() const {
    return SelectionToDoc(selection_, GetImageRect(), zoom_);
}

void CScopeView::ClampSelection() {
    if (!::ClampSelection(selection_, pictureSize()))
        flags_ &= ~ViewFlags::Selection;
}

void CScopeView::SetSelection(const QRectF& selection) {
    selection_ = selection;
    flags_ |= ViewFlags::Selection;
    flags_ &= ~ViewFlags::RubberBand;
    ClampSelection();
    viewport()->update();
}

bool CScopeView::GetVisibleCentre(QPoint& point) const {
    if (!IsLiveKind(kind_) && !image_)
        return false;
    const QRect r = GetImageRect();
    const QSize c = ClientSize();
    const QPoint centre = QPoint(c.width() / 2, c.height() / 2) + ScrollPosition();
    if (r.isEmpty() || !r.contains(centre))
        return false;
    const QSize size = pictureSize();
    point = {int(std::int64_t(centre.x() - r.left()) * size.width() / r.width()),
             int(std::int64_t(centre.y() - r.top()) * size.height() / r.height())};
    return true;
}

void CScopeView::ScrollToImagePoint(QPoint p) {
    const QRect r = GetImageRect();
    const QSize c = ClientSize();
    const int x = r.width() > c.width() ? MulDiv(p.x(), zoom_.num, zoom_.den) - c.width() / 2 : 0;
    const int y = r.height() > c.height() ? MulDiv(p.y(), zoom_.num, zoom_.den) - c.height() / 2 : 0;
    if (x != 0 || y != 0) {
        scrollTo({x, y});
        UpdateImageOrigin();
    }
}

void CScopeView::updateScrollBars() {
    const QSize shown = displayedSize();
    const QSize c = ClientSize();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    h->setPageStep(std::max(1, c.width()));
    v->setPageStep(std::max(1, c.height()));
    h->setSingleStep(std::max(1, c.width() / 10));
    v->setSingleStep(std::max(1, c.height() / 10));
    h->setRange(0, std::max(0, shown.width() - c.width()));
    v->setRange(0, std::max(0, shown.height() - c.height()));
    // Scroll bars come and go through a queued call; run it now so that the client size that the
    // zoom and scroll computations read next is the final one.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void CScopeView::scrollTo(QPoint position) {
    horizontalScrollBar()->setValue(position.x());
    verticalScrollBar()->setValue(position.y());
}

void CScopeView::UpdateImageLayout(int flags) {
    dropDisplayCopy();
    notifyThumbnailCell();
    if ((flags & 1) && (flags_ & ViewFlags::Selection))
        ClampSelection();
    if (image_ && (flags & 2) && frame_)
        frame_->SetRulerScale(calibration_);
    if (flags & 2)
        passCalibrationToLayers();
    if (flags & 1) {
        updateScrollBars();
        SendRulerOrigin(GetImageRect().topLeft() - ScrollPosition());
        if (frame_) {
            const ZoomRatio shown = IsLiveKind(kind_) ? LiveGeometry().displayZoom : zoom_;
            frame_->ShowZoomText(shown.num, shown.den);
        }
    }
    syncLayerMapping();
    cursorLinesShown_ = false;
    viewport()->update();
}

void CScopeView::UpdateImageOrigin() {
    SendRulerOrigin(GetImageRect().topLeft() - ScrollPosition());
    syncLayerMapping();
    viewport()->update();
}

void CScopeView::SendRulerOrigin(QPoint origin) {
    // The rulers measure from the view window's outer corner; the client area sits inside it.
    const QPoint o = origin + viewport()->geometry().topLeft();
    sendToFrame(frame_, MSG_IMAGE_ORIGIN, std::uintptr_t(std::intptr_t(o.x())), o.y());
}

void CScopeView::sendZoomRatio(int num, int den, bool post) {
    if (!frame_)
        return;
    if (post)
        PostScopeMessage(frame_, MSG_ZOOM_RATIO, num, den);
    else
        sendToFrame(frame_, MSG_ZOOM_RATIO, std::uintptr_t(num), den);
}

// ---- zoom ----------------------------------------------------------------------------------------

void CScopeView::SetZoom(int num, int den) {
    // A fit of less than 1 % arrives as 0: it takes the smallest zoom, not 1:1.
    const ZoomRatio z = (num == 0 && den > 0) ? ZoomRatio{1, 20} : ClampZoom({num, den});
    if (IsLiveKind(kind_)) {
        SetLiveZoom(z.den, z.num, false);
        return;
    }
    if (!image_) {
        zoom_ = z;
    } else {
        const QSize c = ClientSize();
        const QSize size = pictureSize();
        const QSize oldShown = displayedSize();
        const QPoint scroll = ScrollPosition();
        const ZoomRatio old = zoom_;
        const int cx = c.width() < oldShown.width() ? MulDiv(scroll.x() + c.width() / 2, old.den, old.num)
                                                    : size.width() / 2;
        const int cy = c.height() < oldShown.height() ? MulDiv(scroll.y() + c.height() / 2, old.den, old.num)
                                                      : size.height() / 2;
        zoom_ = z;
        const QSize newShown = displayedSize();
        if (newShown != oldShown) {
            UpdateImageLayout(3);
            const QSize nc = ClientSize();
            const QPoint target(
                nc.width() < newShown.width() ? std::max(0, MulDiv(cx, z.num, z.den) - nc.width() / 2) : 0,
                nc.height() < newShown.height() ? std::max(0, MulDiv(cy, z.num, z.den) - nc.height() / 2)
                                                : 0);
            if (target != ScrollPosition()) {
                scrollTo(target);
                UpdateImageOrigin();
            }
        }
    }
    OnZoomChanged();
    sendZoomRatio(zoom_.num, zoom_.den, false);
}

void CScopeView::SetLiveZoom(int den, int num, bool centreOnFrame) {
    const ZoomRatio z = (num == 0 && den > 0) ? ZoomRatio{1, 20} : ClampZoom({num, den});
    const QSize c = ClientSize();
    const QRect r = GetImageRect();
    const QPoint scroll = ScrollPosition();
    const ZoomRatio old = LiveGeometry().displayZoom;
    QPoint centre(LiveFrameWidth() / 2, LiveFrameHeight() / 2);
    if (!centreOnFrame)
        centre = {MulDiv(scroll.x() + c.width() / 2 - r.left(), old.den, old.num),
                  MulDiv(scroll.y() + c.height() / 2 - r.top(), old.den, old.num)};
    zoom_ = z;
    liveZoom_ = z;
    LiveGeometry().displayZoom = z;
    updateScrollBars();
    if (!centreOnFrame) {
        const QSize nc = ClientSize();
        const QSize shown = displayedSize();
        scrollTo(
            {nc.width() < shown.width() ? std::max(0, MulDiv(centre.x(), z.num, z.den) - nc.width() / 2) : 0,
             nc.height() < shown.height() ? std::max(0, MulDiv(centre.y(), z.num, z.den) - nc.height() / 2)
                                          : 0});
    }
    SendRulerOrigin(GetImageRect().topLeft() - ScrollPosition());
    viewport()->update();
    sendZoomRatio(0, 0, true);
}

void CScopeView::SetZoomPercent(int percent) {
    if (!hasSizedPicture())
        return;
    if (percent < 0) {
        FitZoom(percent);
        return;
    }
    if (IsLiveKind(kind_))
        SetLiveZoom(100, percent, false);
    else
        SetZoom(percent, 100);
}

void CScopeView::FitZoom(int mode) {
    const QSize size = pictureSize();
    if (size.width() <= 0 || size.height() <= 0)
        return;
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const FitMode fit = mode == -1 ? FitMode::Width : mode == -2 ? FitMode::Height : FitMode::Window;
    const int p = FitZoomPercent(fit, size, ClientSize(), horizontalScrollBar()->isVisible(),
                                 verticalScrollBar()->isVisible(), bar, bar);
    SetZoom(p, 100);
}

void CScopeView::FitLiveVideo() {
    const ZoomRatio fit = ComputeFitZoom(*this, LiveFrameWidth(), LiveFrameHeight(), false, false);
    SetLiveZoom(fit.den, fit.num, true);
}

void CScopeView::OnZoomIn() {
    ZoomStep(true);
}

void CScopeView::OnZoomOut() {
    ZoomStep(false);
}

// One step along the live or still ladder, keeping the pixel in the middle of the window there.
void CScopeView::ZoomStep(bool zoomIn) {
    if (IsLiveKind(kind_)) {
        if (!frame_ || !vcore_fsource(frame_->CaptureHandle()))
            return;
        const ZoomRatio d = LiveGeometry().displayZoom;
        const int current = d.den ? d.num * 100 / d.den : 100;
        if (auto next = LiveZoomStep(current, zoomIn))
            SetZoomPercent(*next);
        return;
    }
    if (!image_)
        return;
    QPoint centre;
    const bool onImage = GetVisibleCentre(centre);
    const auto next = StillZoomStep(zoom_, zoomIn);
    if (!next)
        return;
    SetZoom(next->num, next->den);
    if (onImage)
        ScrollToImagePoint(centre);
}

void CScopeView::PanBy(int dx, int dy) {
    const QPoint scroll = ScrollPosition();
    const int x = horizontalScrollBar()->maximum() > 0 ? std::max(0, scroll.x() - dx) : 0;
    const int y = verticalScrollBar()->maximum() > 0 ? std::max(0, scroll.y() - dy) : 0;
    if (dx != 0 || dy != 0) {
        scrollTo({x, y});
        UpdateImageOrigin();
    }
}

// ---- modes and selection -------------------------------------------------------------------------

void CScopeView::OnTrack() {
    if (!hasContent() || mode_ == ViewMode::Track)
        return;
    splitMode_ = false;
    mode_ = ViewMode::Track;
    cursorLinesShown_ = false;
    SetDefaultViewMode(mode_);
    viewport()->update();
}

void CScopeView::OnPipette() {
    if (!hasContent() || mode_ == ViewMode::Pipette || IsLiveKind(kind_))
        return;
    splitMode_ = false;
    mode_ = ViewMode::Pipette;
    cursorLinesShown_ = false;
    SetDefaultViewMode(mode_);
    viewport()->update();
}

void CScopeView::OnImageSelect() {
    if (!hasContent())
        return;
    if (mode_ != ViewMode::ImageSelect) {
        mode_ = ViewMode::ImageSelect;
        splitMode_ = false;
        SetDefaultViewMode(mode_);
        cursorLinesShown_ = false;
        viewport()->update();
    }
    if (flags_ & ViewFlags::Selection) {
        flags_ &= ~ViewFlags::Selection;
        viewport()->update();
    }
}

void CScopeView::OnSelectAll() {
    if (!hasContent())
        return;
    const QSize size = pictureSize();
    selection_ = QRectF(0, 0, size.width(), size.height());
    flags_ &= ~ViewFlags::RubberBand;
    flags_ |= ViewFlags::Selection;
    viewport()->update();
}

void CScopeView::OnSelectNone() {
    if (flags_ & ViewFlags::Selection) {
        flags_ &= ~ViewFlags::Selection;
        viewport()->update();
    }
}

bool CScopeView::OnCommand(int id) {
    using namespace ViewCommand;
    if (const int percent = ZoomPercentOfCommand(id)) {
        SetZoomPercent(percent);
        return true;
    }
    switch (id) {
    case BestFit:
    case BestFit2:
        FitZoom(-3);
        return true;
    case FitWidth:
    case FitHeight:
    case FitWindow:
        if (hasSizedPicture())
            FitZoom(id == FitWidth ? -1 : id == FitHeight ? -2 : -3);
        return true;
    case ZoomIn:
        OnZoomIn();
        return true;
    case ZoomOut:
        OnZoomOut();
        return true;
    case Track:
        OnTrack();
        return true;
    case Pipette:
        OnPipette();
        return true;
    case ImageSelect:
        OnImageSelect();
        return true;
    case SelectAll:
        OnSelectAll();
        return true;
    case SelectNone:
        OnSelectNone();
        return true;
    default:
        return false;
    }
}

bool CScopeView::IsCommandEnabled(int id) const {
    using namespace ViewCommand;
    switch (id) {
    case ActualSize:
        if (IsLiveKind(kind_))
            return frame_ && vcore_fsource(frame_->CaptureHandle());
        return image_ && !(zoom_.num == zoom_.den);
    case BestFit:
    case BestFit2:
    case Track:
    case ImageSelect:
    case SelectAll:
    case ScaleBar:
    case CustomObject:
        return hasContent();
    case Pipette:
        return !IsLiveKind(kind_) && image_;
    case SelectNone:
        return flags_ & ViewFlags::Selection;
    default:
        return true;
    }
}

bool CScopeView::IsCommandChecked(int id) const {
    using namespace ViewCommand;
    switch (id) {
    case Track:
        return mode_ == ViewMode::Track;
    case ImageSelect:
        return mode_ == ViewMode::ImageSelect;
    case Pipette:
        return mode_ == ViewMode::Pipette;
    default:
        return false;
    }
}

// ---- painting ------------------------------------------------------------------------------------

bool CScopeView::HasOverlay() const {
    if (flags_ & (ViewFlags::Selection | ViewFlags::RubberBand))
        return true;
    if (gridMode_ == 1)
        return true;
    if ((gridMode_ == 2 || gridMode_ == 3) && (!gridLines_.empty() || gridDrag_.shown))
        return true;
    if ((kind_ == FrameKind::Video && markerMode_ != 0) || AfZoneShown())
        return true;
    for (const auto& overlay : overlays_)
        if (overlay && overlay->HasSomethingToDraw(*this))
            return true;
    return false;
}

void CScopeView::SetOverlay(ViewOverlay::Slot slot, std::shared_ptr<ViewOverlay> overlay) {
    overlays_[std::size_t(slot)] = std::move(overlay);
    viewport()->update();
}

void CScopeView::drawOverlays(QPainter& painter, const QRect& rc, int fromSlot, int toSlot) {
    for (int slot = fromSlot; slot <= toSlot; ++slot) {
        const auto& overlay = overlays_[std::size_t(slot)];
        if (!overlay || !overlay->HasSomethingToDraw(*this))
            continue;
        painter.save();
        painter.translate(rc.topLeft());
        overlay->Draw(painter, *this);
        painter.restore();
    }
}

void CScopeView::ShowCursorLines(QPoint client) {
    cursorPoint_ = client;
    cursorLinesShown_ = Settings().measuringCursorLines >= 0;
    viewport()->update();
}

void CScopeView::HideCursorLines() {
    cursorLinesShown_ = false;
    viewport()->update();
}

void CScopeView::drawCursorLines(QPainter& painter) const {
    const int style = Settings().measuringCursorLines;
    if (style < 0)
        return;
    const QRect client(QPoint(0, 0), ClientSize());
    painter.save();
    // Inverted, so the lines show on any picture.
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    painter.setPen(QPen(Qt::black, 0));
    const int x = cursorPoint_.x(), y = cursorPoint_.y();
    const int offsets[] = {style == 0 ? 0 : -style, style == 0 ? 0 : style};
    for (int i = 0; i < (style == 0 ? 1 : 2); ++i) {
        painter.drawLine(x + offsets[i], 0, x + offsets[i], client.bottom());
        painter.drawLine(0, y + offsets[i], client.right(), y + offsets[i]);
    }
    painter.restore();
}

void CScopeView::dropDisplayCopy() {
    scaledCopy_ = QImage();
    conversion_ = PackedDib();
}

void CScopeView::RedrawImage() {
    dropDisplayCopy();
    notifyThumbnailCell();
    viewport()->update();
}

void CScopeView::fillBackground(QPainter& painter, const QRect& imageRectClient, const QRect& exposed) const {
    const QRegion outside = QRegion(exposed).subtracted(QRegion(imageRectClient));
    for (const QRect& r : outside)
        painter.fillRect(r, workspaceColour());
}

void CScopeView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect exposed = event->rect();
    const QRect rc = GetImageRect().translated(-ScrollPosition());
    fillBackground(painter, hasContent() ? rc : QRect(), exposed);
    if (!hasContent() || rc.isEmpty())
        return;
    syncLayerMapping();
    if (HasOverlay())
        composeOverlay(painter, rc, exposed);
    else
        paintPicture(painter, rc, exposed.intersected(rc));
    // The paint covered the lines; drawing them again keeps the shown state true.
    if (cursorLinesShown_)
        drawCursorLines(painter);
}

void CScopeView::paintPicture(QPainter& painter, const QRect& rc, const QRect& exposed) {
    if (exposed.isEmpty())
        return;
    if (IsLiveKind(kind_)) {
        HVCORE capture = frame_ ? frame_->CaptureHandle() : nullptr;
        // The capture thread makes the next pictures at the shown size, so they paint 1:1.
        vcore_set_display_size(capture, rc.size());
        painter.save();
        painter.setClipRect(exposed);
        vcore_draw_gdi(capture, &painter, rc, LiveFrameWidth(), LiveFrameHeight());
        painter.restore();
        return;
    }
    paintStill(painter, rc, exposed);
}

void CScopeView::paintStill(QPainter& painter, const QRect& rc, const QRect& exposed) {
    const PackedDib& image = *image_;
    const QSize shown = rc.size();
    const DisplayCopyPlan plan =
        ChooseDisplayCopy(image.bitCount(), pictureSize(), shown, DisplayCopyBudget());
    const PackedDib* source = &image;
    displaySource_ = DisplaySource::Image;
    if (plan == DisplayCopyPlan::ScaledCopy) {
        conversion_ = PackedDib();
        if (scaledCopy_.size() != shown) {
            scaledCopy_ = ScaledDisplayCopy(image, shown);
            ++copyBuilds_;
        }
        if (!scaledCopy_.isNull()) {
            displaySource_ = DisplaySource::ScaledCopy;
            painter.drawImage(exposed.topLeft(), scaledCopy_, exposed.translated(-rc.topLeft()));
            return;
        }
    } else if (plan == DisplayCopyPlan::FullConversion) {
        scaledCopy_ = QImage();
        if (!conversion_) {
            conversion_ = ConvertForDisplay(image);
            ++copyBuilds_;
        }
        if (conversion_) {
            source = &conversion_;
            displaySource_ = DisplaySource::FullConversion;
        }
    } else if (!scaledCopy_.isNull() || conversion_) {
        dropDisplayCopy();
        notifyThumbnailCell();
    }
    const QImage part = StretchRegion(*source, zoom_, exposed.translated(-rc.topLeft()));
    if (!part.isNull())
        painter.drawImage(exposed.topLeft(), part);
}

void CScopeView::composeOverlay(QPainter& painter, const QRect& rc, const QRect& exposed) {
    // Only the visible part of the picture is composed, never the whole zoomed image.
    const QRect visible = viewport()->rect().intersected(rc).intersected(exposed);
    if (visible.isEmpty())
        return;
    QImage buffer(visible.size(), QImage::Format_RGB32);
    if (buffer.isNull())
        return;
    {
        QPainter bp(&buffer);
        bp.translate(-visible.topLeft());
        if (IsLiveKind(kind_) || DrawsStillImage())
            paintPicture(bp, rc, visible);
        else
            DrawLive(bp, rc);
        drawOverlays(bp, rc, ViewOverlay::MeasurementLayers, ViewOverlay::Grid);
        drawManualGrid(bp, rc);
        drawSelection(bp, rc);
        drawOverlays(bp, rc, ViewOverlay::CameraAreas, ViewOverlay::AutofocusZone);
    }
    painter.drawImage(visible.topLeft(), buffer);
    // A live frame inside a still picture goes over the composition, as it would onto the window.
    if (!IsLiveKind(kind_) && DrawsStillImage())
        DrawLive(painter, rc);
}

void CScopeView::drawSelection(QPainter& painter, const QRect& rc) const {
    QRect r;
    if (flags_ & ViewFlags::Selection)
        r = SelectionToDocRect();
    else if (flags_ & ViewFlags::RubberBand)
        r = NormaliseDragRect(dragStart_, dragPoint_, GetImageRect());
    if (r.isEmpty())
        return;
    r.translate(-ScrollPosition());
    (void)rc;
    painter.save();
    QPen pen(palette().color(QPalette::Highlight), 0, Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    // Handles are inverted so they show on any picture.
    const int h = scaleForDpi(this, 3);
    const int mx = r.left() + r.width() / 2, my = r.top() + r.height() / 2;
    const QPoint handles[] = {{r.left(), r.top()},    {mx, r.top()},           {r.right(), r.top()},
                              {r.right(), my},        {r.right(), r.bottom()}, {mx, r.bottom()},
                              {r.left(), r.bottom()}, {r.left(), my}};
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setPen(QPen(Qt::black, 0));
    for (const QPoint& p : handles)
        painter.drawRect(QRect(p.x() - h, p.y() - h, 2 * h + 1, 2 * h + 1));
    painter.restore();
}

// ---- window reactions ----------------------------------------------------------------------------

bool CScopeView::event(QEvent* event) {
    if (event->type() == ScopeMessageEvent::EventType()) {
        // Frames arrive coalesced: one notice stands for every frame since the last paint.
        if (static_cast<ScopeMessageEvent*>(event)->message() == MSG_LIVE_FRAME && IsLiveKind(kind_))
            viewport()->update();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void CScopeView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        panFrom_.reset();
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void CScopeView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    SendRulerOrigin(GetImageRect().topLeft() - ScrollPosition());
    syncLayerMapping();
}

void CScopeView::scrollContentsBy(int, int) {
    UpdateImageOrigin();
    if (Settings().measuringCursorLines >= 0)
        cursorLinesShown_ = false;
}

void CScopeView::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    const bool zooms = !Settings().ctrlZoom || (event->modifiers() & Qt::ControlModifier);
    if (zooms && delta != 0) {
        if (delta > 0)
            OnZoomIn();
        else
            OnZoomOut();
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void CScopeView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        const bool actual = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
        OnCommand(actual ? ViewCommand::Zoom100 : ViewCommand::FitWindow);
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        if (mode_ == ViewMode::ImageSelect && (flags_ & ViewFlags::Selection)) {
            flags_ &= ~ViewFlags::Selection;
            viewport()->update();
        } else if (mode_ == ViewMode::Measure) {
            // Without a current measurement layer there is no tool to take the button.
            mode_ = ViewMode::Track;
        }
    }
    if (event->button() == Qt::LeftButton && mode_ == ViewMode::Track && hasContent())
        panFrom_ = event->position().toPoint();
    QAbstractScrollArea::mousePressEvent(event);
}

void CScopeView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (panFrom_ && (event->buttons() & Qt::LeftButton)) {
        const QPoint delta = pos - *panFrom_;
        panFrom_ = pos;
        PanBy(delta.x(), delta.y());
    }
    if (hasContent() && HitImage(pos)) {
        const QPoint global = viewport()->mapToGlobal(pos);
        sendToFrame(frame_, MSG_RULER_MOUSE, std::uintptr_t(std::intptr_t(global.x())), global.y());
    } else {
        sendToFrame(frame_, MSG_RULER_MOUSE, std::uintptr_t(std::intptr_t(-1)), -1);
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void CScopeView::leaveEvent(QEvent* event) {
    sendToFrame(frame_, MSG_RULER_MOUSE, std::uintptr_t(std::intptr_t(-1)), -1);
    QAbstractScrollArea::leaveEvent(event);
}
