// The measurement layers of an image view: the view's document owns one LayerSet; the view keeps
// its mapping of image pixels to the window, hands it the calibration, and draws it over the picture.

#include "view/ui/view_measurements.h"
#include "image/calibration.h"
#include "platform/settings_keys.h"

#include "config/app_identity.h"
#include "document/image_window.h"
#include "document/live_geometry.h"
#include "measure/model/layer_set.h"
#include "measure/model/measure_events.h"
#include "measure/model/view_layers.h"
#include "measure/objects/geometry.h"
#include "measure/objects/measure_options.h"
#include "platform/profile.h"
#include "sdk/lngx/lngx.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"
#include "view/ui/view_measure_tools.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPainter>

#include <cmath>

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
        shape->Drawing().LayoutLabels(metrics);
}

class MeasurementLayersOverlay final : public ViewOverlay {
public:
    bool HasSomethingToDraw(const ImageWindow& window) const override {
        return !Astronomy() && VisibleObjectCount(window.Document().Layers()) > 0;
    }
    void Draw(QPainter& painter, const ImageWindow& window) override {
        LayerSet& set = window.Document().Layers();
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
    return view_ ? int(view_->Document().Layers().layers().size()) : 0;
}

void InitMeasurementLayers(CScopeView& view, std::shared_ptr<ViewOverlay>& overlaySlot) {
    overlaySlot = std::make_shared<MeasurementLayersOverlay>();
    InstallMeasureInput(view);
    if (CScopeFrame* frame = view.Frame())
        QObject::connect(frame, &CScopeFrame::activationChanged, &view, [&view](bool active) {
            if (active)
                ActivateLayerSet(&view);
        });
    // The events of this view's own layer set.
    QObject::connect(&TheMeasureEvents(), &MeasureEvents::forApplication, &view,
                     [&view](MeasureEvent code, QObject* window, const void*) {
                         if (window == &view)
                             view.OnMeasureEvent(int(code));
                     });
}

void CScopeView::SetImageCalibration(double ppm) {
    document_->SetCalibration(ppm);
    if (frame_ && document_->Image())
        frame_->SetRulerScale(ppm);
    document_->ShareCalibrationWithLayers();
    if (frame_)
        frame_->ShowOwnStatusPanes();
}

void CScopeView::SetResolution(double ppm) {
    if (!document_->Image() || std::abs(ppm - document_->Calibration()) < kDblEpsilon)
        return;
    SetImageCalibration(ppm);
    // The calibration is saved with the picture: without the mark it would be lost on closing.
    SetImageModified();
    viewport()->update();
}

void SyncLayerMapping(const CScopeView& view) {
    LayerSet& layers = view.Document().Layers();
    LayerSelection& mapping = layers.selection();
    ZoomRatio z = view.Zooming().Zoom();
    if (IsLiveKind(view.Kind()) && LiveGeometry().displayZoom.num > 0 && LiveGeometry().displayZoom.den > 0)
        z = LiveGeometry().displayZoom;
    const QPoint origin = view.GetImageRect().topLeft() - view.ScrollPosition();
    if (mapping.r1 != z.num || mapping.r2 != z.den || mapping.originX != origin.x() ||
        mapping.originY != origin.y()) {
        mapping.r1 = z.num;
        mapping.r2 = z.den;
        mapping.originX = origin.x();
        mapping.originY = origin.y();
        // Label rectangles are kept in window coordinates.
        layers.layoutDirty = true;
    }
    const QSize size = view.PictureSize();
    const RECT r = layers.imageRect();
    if (size.width() > 0 && size.height() > 0 && (r.right != size.width() || r.bottom != size.height()))
        layers.SetImageRect({0, 0, size.width(), size.height()});
}

void CScopeView::OnMeasureEvent(int code) {
    constexpr int kCurrentLayerChanged = 8;
    if (code != kCurrentLayerChanged)
        return;
    if (!document_->Layers().currentLayer()) {
        // Without a current layer no tool can take the mouse.
        if (mode_ == ViewMode::Measure)
            mode_ = ViewMode::Track;
        gridMarkers_->ForgetCursorLines();
        viewport()->update();
    } else if (mode_ == ViewMode::ImageSelect) {
        mode_ = ViewMode::Track;
        SetDefaultViewMode(mode_);
        flags_ &= ~ViewFlags::Selection;
        viewport()->update();
        showSelectionText();
    }
}

bool LoadViewMeasurements(CScopeView& view, std::span<const std::uint8_t> image) {
    // A damaged image leaves no layer and no calibration in the set.
    ImageDocument& document = view.Document();
    const bool ok = document.LoadMeasurements(image);
    const LayerSet& layers = document.Layers();
    if (ok && layers.calibration() >= kMinCalibration) {
        view.SetImageCalibration(layers.calibration());
    } else {
        document.ShareCalibrationWithLayers();
    }
    SyncLayerMapping(view);
    view.viewport()->update();
    return ok;
}

int MeasurementObjectCount(const ImageDocument& document) {
    return document.Layers().CountShapes();
}

std::unique_ptr<QByteArray> SerializeMeasurementsForCapture(const ImageDocument& document) {
    const LayerSet& layers = document.Layers();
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
    LayerSet& layers = view.Document().Layers();
    layers.RepaintView();
    // No change mark: a calibration the camera gives is no edit a live view should ask to save.
    BroadcastMeasureEvent(&layers, MeasureEvent::CalibrationChanged, nullptr);
}

void ResetLiveLayers(CScopeView& view, int width, int height) {
    LayerSet& layers = view.Document().Layers();
    // Clearing lets the panes go of the set; the live view's set is theirs again when it was, or
    // when its window is the active one (activated before its first picture came).
    const CScopeFrame* frame = view.Frame();
    const bool shown = ActiveLayerSet() == &layers || (frame && (frame->windowState() & Qt::WindowActive));
    layers.Clear();
    layers.Reset();
    layers.SetImageRect({0, 0, width, height});
    if (shown)
        ActivateLayerSet(&view);
    view.Document().LivePictureChanged();
}
