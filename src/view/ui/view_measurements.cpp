// The measurement layers of an image view: the view owns one LayerSet, keeps its mapping of image
// pixels to the window, hands it the image and the calibration, and draws it over the picture.

#include "view/ui/view_measurements.h"
#include "image/calibration.h"

#include "config/app_identity.h"
#include "view/live_geometry.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"
#include "measure/model/burn_in.h"
#include "measure/model/layer_set.h"
#include "measure/model/measure_events.h"
#include "measure/model/view_layers.h"
#include "measure/objects/measure_options.h"
#include "platform/profile.h"
#include "sdk/lngx/lngx.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPainter>

namespace {

bool Astronomy() {
    return Identity().astronomyMode;
}

int VisibleObjectCount(const LayerSet& set) {
    int n = 0;
    for (const auto& layer : set.layers())
        if (layer->visible)
            n += int(layer->shapes().size());
    return n;
}

// Recomputes the label rectangles of the current layer's objects, which label hit tests read, once
// the mapping or the objects changed.
void RelayoutLabels(LayerSet& set) {
    if (!set.layoutDirty)
        return;
    set.layoutDirty = false;
    CLayer* layer = set.currentLayer();
    if (!layer)
        return;
    const QFontMetrics metrics(Options().labelFont);
    for (const auto& shape : layer->shapes())
        shape->LayoutLabels(metrics);
}

class MeasurementLayersOverlay final : public ViewOverlay {
public:
    bool HasSomethingToDraw(const CScopeView& view) const override {
        return !Astronomy() && VisibleObjectCount(view.Layers()) > 0;
    }
    void Draw(QPainter& painter, const CScopeView& view) override {
        LayerSet& set = view.Layers();
        painter.setBackgroundMode(Qt::TransparentMode);
        set.DrawScreen(&painter);
        RelayoutLabels(set);
    }
};

} // namespace

void InstallMeasurementViewHooks() {
    LayerSetHooks& hooks = LayerHooks();
    hooks.repaintView = [](QObject* view) {
        if (auto* scope = qobject_cast<CScopeView*>(view))
            scope->viewport()->update();
        else if (auto* widget = qobject_cast<QWidget*>(view))
            widget->update();
    };
    hooks.showError = [](const char* key) {
        QMessageBox::warning(QApplication::activeWindow(), QString(), lngx_string(key));
    };
    hooks.askYesNo = [](const char* key) {
        return QMessageBox::question(QApplication::activeWindow(), QString(), lngx_string(key),
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
}

int CScopeFrame::LayerCount() const {
    return view_ ? int(view_->Layers().layers().size()) : 0;
}

void CScopeView::initMeasurementLayers() {
    layers_ = std::make_unique<LayerSet>(this, [this](QObject*) { OnMeasurementsModified(); });
    overlays_[std::size_t(ViewOverlay::MeasurementLayers)] = std::make_shared<MeasurementLayersOverlay>();
    if (frame_)
        connect(frame_, &CScopeFrame::activationChanged, this, [this](bool active) {
            if (active)
                ActivateLayerSet(this);
        });
}

void CScopeView::attachImageToLayers() {
    // The layers read the view's own image (mean intensities) and never outlive it: every change of
    // the image passes through here, and the set is destroyed after the image is dropped.
    layers_->SetImage(image_ ? SharedDib(SharedDib(), image_.get()) : SharedDib());
}

void CScopeView::passCalibrationToLayers() {
    if (layers_->calibration() != calibration_)
        layers_->SetCalibration(calibration_);
}

void CScopeView::SetImageCalibration(double ppm) {
    calibration_ = ppm;
    if (frame_ && image_)
        frame_->SetRulerScale(calibration_);
    passCalibrationToLayers();
}

void CScopeView::syncLayerMapping() {
    if (!layers_)
        return;
    LayerSelection& mapping = layers_->selection();
    ZoomRatio z = zoom_;
    if (IsLiveKind(kind_) && LiveGeometry().displayZoom.num > 0 && LiveGeometry().displayZoom.den > 0)
        z = LiveGeometry().displayZoom;
    const QPoint origin = GetImageRect().topLeft() - ScrollPosition();
    if (mapping.r1 != z.num || mapping.r2 != z.den || mapping.originX != origin.x() ||
        mapping.originY != origin.y()) {
        mapping.r1 = z.num;
        mapping.r2 = z.den;
        mapping.originX = origin.x();
        mapping.originY = origin.y();
        // Label rectangles are kept in window coordinates.
        layers_->layoutDirty = true;
    }
    const QSize size = pictureSize();
    const RECT r = layers_->imageRect();
    if (size.width() > 0 && size.height() > 0 && (r.right != size.width() || r.bottom != size.height()))
        layers_->SetImageRect({0, 0, size.width(), size.height()});
}

std::uint32_t CScopeView::GetMeasurementDataSize() const {
    if (layers_->layers().empty() && !(layers_->calibration() > kMinCalibration))
        return 0;
    return layers_->GetSerializedSize();
}

bool CScopeView::IsMeasurementModified() const {
    if (Astronomy() || !(flags_ & ViewFlags::MeasurementsModified))
        return false;
    return !(flags_ & ViewFlags::FromFile) || !layers_->layers().empty();
}

void CScopeView::ClearMeasurementsModified() {
    if (!(flags_ & ViewFlags::MeasurementsModified))
        return;
    flags_ &= ~ViewFlags::MeasurementsModified;
    retitle();
}

void CScopeView::OnMeasureEvent(int code) {
    constexpr int kCurrentLayerChanged = 8;
    if (code != kCurrentLayerChanged)
        return;
    if (!layers_->currentLayer()) {
        // Without a current layer no tool can take the mouse.
        if (mode_ == ViewMode::Measure) {
            mode_ = ViewMode::Track;
            splitMode_ = false;
        }
        cursorLinesShown_ = false;
        viewport()->update();
    } else if (mode_ == ViewMode::ImageSelect) {
        mode_ = ViewMode::Track;
        splitMode_ = false;
        SetDefaultViewMode(mode_);
        flags_ &= ~ViewFlags::Selection;
        viewport()->update();
    }
}

bool CScopeView::LoadMeasurements(std::span<const std::uint8_t> image) {
    const bool ok = layers_->Parse(image);
    if (!ok) {
        // Nothing of a damaged image stays, not even a calibration it may have set.
        layers_->Clear();
        passCalibrationToLayers();
    } else if (layers_->calibration() >= kMinCalibration) {
        SetImageCalibration(layers_->calibration());
    } else {
        passCalibrationToLayers();
    }
    syncLayerMapping();
    viewport()->update();
    return ok;
}

PackedDib RenderMeasurementsInto(const CScopeView& view, const PackedDib& picture, int pointSize,
                                 int weight) {
    return BurnMeasurementsInto(view.Layers(), picture, BurnInOptions{pointSize, weight});
}

int DefaultExportPointSize(int width) {
    const int zoom =
        AppProfile().GetIntClamped(QStringLiteral("ExportOptions"), QStringLiteral("fontzoom"), 100, 25, 400);
    return width * 16 / 1024 * zoom / 100;
}

int DefaultExportWeight() {
    return AppProfile().GetIntClamped(QStringLiteral("ExportOptions"), QStringLiteral("fontweight"), 1, 0, 2);
}

int MeasurementObjectCount(const CScopeView& view) {
    return view.Layers().CountShapes();
}

std::unique_ptr<QByteArray> SerializeMeasurementsForCapture(const CScopeView& view) {
    const LayerSet& layers = view.Layers();
    if (layers.CountShapes() <= 0)
        return nullptr;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(std::size_t(layers.GetSerializedSize()) + 1024);
    if (!layers.Serialize(&bytes) || bytes.empty())
        return nullptr;
    return std::make_unique<QByteArray>(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

void SetLiveLayerCalibration(CScopeView& view, double pixelsPerMetre) {
    view.SetImageCalibration(pixelsPerMetre);
    LayerSet& layers = view.Layers();
    layers.RepaintView();
    // No change mark: a calibration the camera gives is no edit a live view should ask to save.
    BroadcastMeasureEvent(&layers, MeasureEvent::CalibrationChanged, nullptr);
}

void ResetLiveLayers(CScopeView& view, int width, int height) {
    LayerSet& layers = view.Layers();
    layers.Clear();
    layers.Reset();
    layers.SetImageRect({0, 0, width, height});
}
