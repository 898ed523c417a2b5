// State of an image view that other subsystems set for the window's lifetime (composite output,
// live markers, autofocus zone), and the touch gestures that zoom and pan the picture.

#include "config/app_identity.h"
#include "view/live_geometry.h"
#include "view/ui/scope_view.h"
#include "view/ui/view_history.h"
#include "view/ui/view_notifications.h"
#include "view/view_gestures.h"
#include "platform/profile.h"

#include <QDateTime>
#include <QGestureEvent>
#include <QNativeGestureEvent>
#include <QPanGesture>
#include <QPinchGesture>
#include <QShowEvent>
#include <QTimer>

namespace {
constexpr std::uint32_t kAfZoneShownMs = 3000;

std::uint32_t tickCount() {
    return std::uint32_t(QDateTime::currentMSecsSinceEpoch());
}
} // namespace

namespace {
ImageHistoryService& historyService() {
    static ImageHistoryService service;
    return service;
}
} // namespace

void SetImageHistoryService(ImageHistoryService service) {
    historyService() = std::move(service);
}

const ImageHistoryService& ImageHistory() {
    return historyService();
}

// The document is registered under the title and shown, then the state recorded: kind 0 with the
// image itself, other kinds with the label alone.
void CScopeView::recordHistory(const QString& label, int kind) {
    const ImageHistoryService& history = ImageHistory();
    if (history.registerDocument)
        history.registerDocument(title_, this);
    if (history.showDocument)
        history.showDocument(this);
    if (history.pushItem)
        history.pushItem(this, label, kind == 0 ? image_.get() : nullptr, kind);
}

namespace {
ViewNotifications& notifications() {
    static ViewNotifications n;
    return n;
}
} // namespace

void SetViewNotifications(ViewNotifications n) {
    notifications() = std::move(n);
}

const ViewNotifications& ViewNotify() {
    return notifications();
}

// Only image windows have a cell in the strip of open images.
void CScopeView::notifyThumbnailCell() {
    if (kind_ == FrameKind::Image && ViewNotify().thumbnailCellChanged)
        ViewNotify().thumbnailCellChanged(*this);
}

void CScopeView::notifyClosing() {
    if (ViewNotify().viewClosing)
        ViewNotify().viewClosing(*this);
}

void CScopeView::SetMarkerMode(int mode) {
    markerMode_ = mode;
    viewport()->update();
}

void CScopeView::SetAfZone(int zone) {
    afZone_ = zone;
    afZoneShownAt_ = tickCount();
    viewport()->update();
    // Once the zone is no longer shown the picture goes back to the plain path.
    QTimer::singleShot(kAfZoneShownMs + 10, this, [this] { viewport()->update(); });
}

bool CScopeView::AfZoneShown() const {
    // Unsigned subtraction keeps the test right across a wrap of the tick count.
    return afZone_ >= 0 && tickCount() - afZoneShownAt_ < kAfZoneShownMs;
}

// The next live view in astronomy mode starts its markers where this one left them.
void CScopeView::writeCrossCircleCentre() const {
    if (kind_ != FrameKind::Video || !Identity().astronomyMode)
        return;
    if (crossCircleCentre_.x() < 0 || crossCircleCentre_.y() < 0)
        return;
    Profile& profile = AppProfile();
    profile.WriteInt(QStringLiteral("Settings"), QStringLiteral("ptxDrawCrossCircle"),
                     crossCircleCentre_.x());
    profile.WriteInt(QStringLiteral("Settings"), QStringLiteral("ptyDrawCrossCircle"),
                     crossCircleCentre_.y());
}

void CScopeView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    if (gridLinesLoaded_)
        return;
    LoadGridLines();
    viewport()->grabGesture(Qt::PinchGesture);
    viewport()->grabGesture(Qt::PanGesture);
}

void CScopeView::beginPinch() {
    const ZoomRatio z = IsLiveKind(kind_) ? LiveGeometry().displayZoom : zoom_;
    pinch_ = {true, GestureZoomPercent(z), GestureZoomPercent(z), 1};
}

void CScopeView::pinchTo(double totalScale) {
    pinch_.scale = totalScale;
    const int target = PinchScalePercent(pinch_.startPercent, totalScale);
    if (target > 0 && target != pinch_.lastPercent) {
        pinch_.lastPercent = target;
        SetZoomPercent(target);
    }
}

bool CScopeView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Gesture) {
        auto* gestures = static_cast<QGestureEvent*>(event);
        bool handled = false;
        if (auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture))) {
            // The beginning only takes the reference; the zoom follows the updates.
            if (pinch->state() == Qt::GestureStarted) {
                beginPinch();
            } else if (pinch_.active) {
                pinchTo(pinch->totalScaleFactor());
                if (pinch->state() != Qt::GestureUpdated)
                    pinch_.active = false;
            }
            gestures->accept(pinch);
            handled = true;
        }
        // Two fingers moving together pan the picture by their offset since the last step.
        if (auto* pan = static_cast<QPanGesture*>(gestures->gesture(Qt::PanGesture))) {
            const QPoint offset = pan->delta().toPoint();
            if (pan->state() != Qt::GestureStarted && !offset.isNull())
                PanBy(offset.x(), offset.y());
            gestures->accept(pan);
            handled = true;
        }
        if (handled)
            return true;
    }
    if (event->type() == QEvent::NativeGesture && nativeGesture(static_cast<QNativeGestureEvent*>(event)))
        return true;
    return QAbstractScrollArea::viewportEvent(event);
}

// A touchpad pinch: the scale arrives in increments, which multiply up to the gesture's total scale.
bool CScopeView::nativeGesture(QNativeGestureEvent* event) {
    switch (event->gestureType()) {
    case Qt::BeginNativeGesture:
        beginPinch();
        return true;
    case Qt::ZoomNativeGesture:
        if (!pinch_.active)
            beginPinch();
        pinchTo(pinch_.scale * (1 + event->value()));
        return true;
    case Qt::EndNativeGesture:
        pinch_.active = false;
        return true;
    default:
        return false;
    }
}
