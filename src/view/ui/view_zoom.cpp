// The image view's zoom: the zoom commands of still and live views, fitting, the zoom menu, the
// wheel, and the touch gestures (a pinch zooms on a touch screen or touchpad, two fingers moving
// together pan the picture).

#include "view/ui/view_zoom.h"

#include "document/live_geometry.h"
#include "platform/app_settings.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/module_host.h"
#include "sdk/lngx/ui/lngx_widgets.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"
#include "view/ui/scope_view_support.h"
#include "view/view_gestures.h"

#include <QGestureEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QNativeGestureEvent>
#include <QPanGesture>
#include <QPinchGesture>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

// Zero means that the id is no percentage command; OnCommand then goes on to the fit and step
// commands. Several ids may share one percentage.
int ZoomPercentOfCommand(int id) {
    switch (id) {
    case cmd::ID_ZOOM_10:
        return 10;
    case cmd::ID_ZOOM_20:
    case cmd::ID_ZOOM_20B:
        return 20;
    case cmd::ID_ZOOM_25:
    case cmd::ID_ZOOM_25B:
        return 25;
    case cmd::ID_ZOOM_33:
        return 33;
    case cmd::ID_ZOOM_50:
    case cmd::ID_ZOOM_50B:
        return 50;
    case cmd::ID_ZOOM_75:
        return 75;
    case cmd::ID_VIEW_ACTUAL_SIZE:
    case cmd::ID_ZOOM_100:
    case cmd::ID_ZOOM_100B:
        return 100;
    case cmd::ID_ZOOM_150:
        return 150;
    case cmd::ID_ZOOM_200:
        return 200;
    case cmd::ID_ZOOM_300:
        return 300;
    case cmd::ID_ZOOM_400:
        return 400;
    default:
        return 0;
    }
}

std::unique_ptr<QMenu> BuildImageZoomMenu() {
    struct Item {
        int id;
        const char* text;
    };
    static constexpr Item kItems[] = {
        {cmd::ID_ZOOM_10, "10%"},
        {cmd::ID_ZOOM_20, "20%"},
        {cmd::ID_ZOOM_25, "25%"},
        {cmd::ID_ZOOM_50, "50%"},
        {cmd::ID_ZOOM_75, "75%"},
        {cmd::ID_ZOOM_100, "100%"},
        {cmd::ID_ZOOM_150, "150%"},
        {cmd::ID_ZOOM_200, "200%"},
        {cmd::ID_ZOOM_300, "300%"},
        {cmd::ID_ZOOM_400, "400%"},
        {0, nullptr},
        {cmd::ID_ZOOM_FIT_WIDTH, "Fit to W&idth"},
        {cmd::ID_ZOOM_FIT_HEIGHT, "Fit to &Height"},
        {cmd::ID_ZOOM_FIT_WINDOW, "Fit to &Window"},
    };
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(QStringLiteral("IDR_IMAGEZOOM"));
    for (const Item& item : kItems) {
        // The entry without text marks the separator between the percentages and the fits.
        if (!item.text) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(item.text));
        // The action carries its command id, so whoever runs the menu can read from the chosen
        // action what to execute.
        action->setData(item.id);
        action->setObjectName(QString::number(item.id));
    }
    lngx_menu(menu.get());
    return menu;
}

ZoomRatio ViewZoom::ComputeFitZoom(CScopeView& view, int width, int height, bool cover, bool extended) {
    // The main window's answer wins when it has one. The estimate below serves only without a host
    // or without an answer.
    if (ModuleHost* host = ActiveModuleHost())
        if (const auto fit = host->Window().FitZoom(&view, width, height, cover, extended))
            return {fit->first, fit->second};
    if (width <= 0 || height <= 0)
        return {1, 1};
    // The space the window gets: its frame's parent area, else a maximised window.
    QSize area;
    if (view.Frame() && view.Frame()->parentWidget())
        area = view.Frame()->parentWidget()->size();
    if (area.isEmpty()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        area = screen ? screen->availableSize() : QSize(1024, 768);
    }
    const int margin = ScaleForDpi(&view, 28);
    const int caption = view.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int w = area.width() - margin, h = area.height() - margin - caption;
    if (w <= 0 || h <= 0)
        return {1, 1};
    // The 1.0 keeps small pictures from being enlarged. A picture of 2000 x 1000 in a space of
    // 1000 x 800 gives min(1, 0.5, 0.8) = 0.5, so 50/100 goes to ClampZoom. The percentage is cut,
    // not rounded, so that the picture does not outgrow the space, and is at least 1.
    const double fit = std::min({1.0, double(w) / width, double(h) / height});
    return ClampZoom({std::max(1, int(fit * 100)), 100});
}

// ---- zoom ----------------------------------------------------------------------------------------

bool ViewZoom::hasSizedPicture() const {
    // A live view counts as sized by its picture's dimensions, a still view by its document having
    // an image.
    const QSize s = view_.PictureSize();
    if (IsLiveKind(view_.Kind()))
        return s.width() > 0 && s.height() > 0;
    return view_.Document().Image() != nullptr;
}

void ViewZoom::SetZoom(int num, int den) {
    // A fit of less than 1 % arrives as 0: it takes the smallest zoom, not 1:1.
    const ZoomRatio z = (num == 0 && den > 0) ? ZoomRatio{1, 20} : ClampZoom({num, den});
    if (IsLiveKind(view_.Kind())) {
        // SetLiveZoom takes the denominator first, the reverse of SetZoom.
        SetLiveZoom(z.den, z.num, false);
        return;
    }
    // Without an image there is nothing to lay out or scroll, and the ratio is only stored.
    if (!view_.Document().Image()) {
        zoom_ = z;
    } else {
        const QSize c = view_.ClientSize();
        const QSize size = view_.PictureSize();
        const QSize oldShown = view_.displayedSize();
        const QPoint scroll = view_.ScrollPosition();
        const ZoomRatio old = zoom_;
        // The image pixel in the middle of the window, taken while the old zoom still holds. At
        // 1/2 with scroll 300 and a client width of 800 it is (300 + 400) * 2 / 1 = 1400. A
        // picture narrower than the window uses its own middle.
        const int cx = c.width() < oldShown.width() ? MulDiv(scroll.x() + c.width() / 2, old.den, old.num)
                                                    : size.width() / 2;
        const int cy = c.height() < oldShown.height() ? MulDiv(scroll.y() + c.height() / 2, old.den, old.num)
                                                      : size.height() / 2;
        zoom_ = z;
        const QSize newShown = view_.displayedSize();
        if (newShown != oldShown) {
            view_.UpdateImageLayout(3);
            // The client size is read again, because the new layout can show or hide scroll bars.
            const QSize nc = view_.ClientSize();
            // The kept pixel goes back to the middle: pixel 1400 at 1/1 in a client width of 800
            // scrolls to 1400 - 400 = 1000. An axis that fits the window scrolls to 0.
            const QPoint target(
                nc.width() < newShown.width() ? std::max(0, MulDiv(cx, z.num, z.den) - nc.width() / 2) : 0,
                nc.height() < newShown.height() ? std::max(0, MulDiv(cy, z.num, z.den) - nc.height() / 2)
                                                : 0);
            if (target != view_.ScrollPosition()) {
                view_.scrollTo(target);
                view_.UpdateImageOrigin();
            }
        }
    }
    view_.OnZoomChanged();
    sendZoomRatio(zoom_.num, zoom_.den, false);
}

void ViewZoom::SetLiveZoom(int den, int num, bool centreOnFrame) {
    const ZoomRatio z = (num == 0 && den > 0) ? ZoomRatio{1, 20} : ClampZoom({num, den});
    const QSize c = view_.ClientSize();
    const QRect r = view_.GetImageRect();
    const QPoint scroll = view_.ScrollPosition();
    // The old ratio comes from the shared live geometry, not from zoom_, as the live picture is
    // mapped by that one.
    const ZoomRatio old = LiveGeometry().displayZoom;
    QPoint centre(LiveFrameWidth() / 2, LiveFrameHeight() / 2);
    // As in SetZoom, but the picture's offset inside the view is subtracted first, so that the
    // result counts from the frame's own edge.
    if (!centreOnFrame)
        centre = {MulDiv(scroll.x() + c.width() / 2 - r.left(), old.den, old.num),
                  MulDiv(scroll.y() + c.height() / 2 - r.top(), old.den, old.num)};
    // Three places hold the live ratio and must change together: zoom_, liveZoom_ and the shared
    // geometry.
    zoom_ = z;
    liveZoom_ = z;
    LiveGeometry().displayZoom = z;
    // The scroll bars take their new ranges before the scroll position is worked out and set,
    // since a position beyond an old range would be cut.
    view_.updateScrollBars();
    if (!centreOnFrame) {
        const QSize nc = view_.ClientSize();
        const QSize shown = view_.displayedSize();
        view_.scrollTo(
            {nc.width() < shown.width() ? std::max(0, MulDiv(centre.x(), z.num, z.den) - nc.width() / 2) : 0,
             nc.height() < shown.height() ? std::max(0, MulDiv(centre.y(), z.num, z.den) - nc.height() / 2)
                                          : 0});
    }
    view_.SendRulerOrigin(view_.GetImageRect().topLeft() - view_.ScrollPosition());
    view_.viewport()->update();
    // Unlike SetZoom, this posts the message and passes 0, 0 in place of the ratio.
    sendZoomRatio(0, 0, true);
}

void ViewZoom::SetZoomPercent(int percent) {
    if (!hasSizedPicture())
        return;
    // Negative values are fit modes and not percentages: -1 fits the width, -2 the height, and
    // others the whole window.
    if (percent < 0) {
        FitZoom(percent);
        return;
    }
    if (IsLiveKind(view_.Kind()))
        SetLiveZoom(100, percent, false);
    else
        SetZoom(percent, 100);
}

void ViewZoom::FitZoom(int mode) {
    const QSize size = view_.PictureSize();
    if (size.width() <= 0 || size.height() <= 0)
        return;
    const int bar = view_.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &view_);
    const FitMode fit = mode == -1 ? FitMode::Width : mode == -2 ? FitMode::Height : FitMode::Window;
    const int p = FitZoomPercent(fit, size, view_.ClientSize(), view_.horizontalScrollBar()->isVisible(),
                                 view_.verticalScrollBar()->isVisible(), bar, bar);
    // This also serves live views, because SetZoom passes them on to SetLiveZoom.
    SetZoom(p, 100);
}

void ViewZoom::FitLiveVideo() {
    // The fit is measured against the space the window could get, whereas FitZoom uses the present
    // client area.
    const ZoomRatio fit = ComputeFitZoom(view_, LiveFrameWidth(), LiveFrameHeight(), false, false);
    SetLiveZoom(fit.den, fit.num, true);
}

void ViewZoom::ZoomIn() {
    step(true);
}

void ViewZoom::ZoomOut() {
    step(false);
}

// One step along the live or still ladder, keeping the pixel in the middle of the window there.
void ViewZoom::step(bool zoomIn) {
    if (IsLiveKind(view_.Kind())) {
        CScopeFrame* frame = view_.Frame();
        // Live stepping works only for a file source; with a camera, or without a frame, the zoom
        // stays.
        if (!frame || !SourceOrNone(frame->Live()).IsFile())
            return;
        const ZoomRatio d = LiveGeometry().displayZoom;
        // The ladder works in whole percent: 3/4 gives 75 and 1/3 gives 33. A zero denominator
        // counts as 100.
        const int current = d.den ? d.num * 100 / d.den : 100;
        if (auto next = LiveZoomStep(current, zoomIn))
            SetZoomPercent(*next);
        return;
    }
    if (!view_.Document().Image())
        return;
    QPoint centre;
    // The centre is noted before the zoom changes, to be scrolled back to afterwards. False means
    // that there is no image point to hold.
    const bool onImage = view_.GetVisibleCentre(centre);
    const auto next = StillZoomStep(zoom_, zoomIn);
    // With no further step on the ladder, neither zoom nor scroll position changes.
    if (!next)
        return;
    SetZoom(next->num, next->den);
    if (onImage)
        view_.ScrollToImagePoint(centre);
}

void ViewZoom::PanBy(int dx, int dy) {
    const QPoint scroll = view_.ScrollPosition();
    // The picture follows the fingers, so the scroll position moves against the offset: from 100,
    // a dx of 30 gives 70 and a dx of 150 stops at 0. A bar without a range stays at 0.
    const int x = view_.horizontalScrollBar()->maximum() > 0 ? std::max(0, scroll.x() - dx) : 0;
    const int y = view_.verticalScrollBar()->maximum() > 0 ? std::max(0, scroll.y() - dy) : 0;
    if (dx != 0 || dy != 0) {
        view_.scrollTo({x, y});
        view_.UpdateImageOrigin();
    }
}

void ViewZoom::sendZoomRatio(int num, int den, bool post) {
    CScopeFrame* frame = view_.Frame();
    if (!frame)
        return;
    // A posted message is handled later, after the caller has finished; a sent one is handled
    // before this call returns.
    if (post)
        PostScopeMessage(frame, msg::MSG_ZOOM_RATIO, num, den);
    else
        SendToFrame(frame, msg::MSG_ZOOM_RATIO, std::uintptr_t(num), den);
}

bool ViewZoom::OnCommand(int id) {
    if (const int percent = ZoomPercentOfCommand(id)) {
        SetZoomPercent(percent);
        return true;
    }
    switch (id) {
    case cmd::ID_ZOOM_BEST_FIT:
    case cmd::ID_ZOOM_BEST_FIT_2:
        FitZoom(-3);
        return true;
    case cmd::ID_ZOOM_FIT_WIDTH:
    case cmd::ID_ZOOM_FIT_HEIGHT:
    case cmd::ID_ZOOM_FIT_WINDOW:
        // Without a picture the command is still reported as taken, so it does not travel on to
        // another handler.
        if (hasSizedPicture())
            FitZoom(id == cmd::ID_ZOOM_FIT_WIDTH ? -1 : id == cmd::ID_ZOOM_FIT_HEIGHT ? -2 : -3);
        return true;
    case cmd::ID_ZOOM_IN:
        ZoomIn();
        return true;
    case cmd::ID_ZOOM_OUT:
        ZoomOut();
        return true;
    default:
        // False tells the caller that this id is not a zoom command and is free for others.
        return false;
    }
}

// ---- wheel and gestures --------------------------------------------------------------------------

bool ViewZoom::Wheel(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // With ctrlZoom off each vertical wheel turn zooms; with it on, only one made with Ctrl held
    // does.
    const bool zooms = !Settings().ctrlZoom || (event->modifiers() & Qt::ControlModifier);
    // The event is left unaccepted here, so the caller can use it for scrolling.
    if (!zooms || delta == 0)
        return false;
    // Only the sign of the delta matters: a large turn in one event is still a single step.
    if (delta > 0)
        ZoomIn();
    else
        ZoomOut();
    event->accept();
    return true;
}

void ViewZoom::beginPinch() {
    const ZoomRatio z = IsLiveKind(view_.Kind()) ? LiveGeometry().displayZoom : zoom_;
    // Start and last percentage begin equal and the scale at 1, so a pinch that has not moved yet
    // changes nothing.
    pinch_ = {true, GestureZoomPercent(z), GestureZoomPercent(z), 1};
}

void ViewZoom::pinchTo(double totalScale) {
    pinch_.scale = totalScale;
    // The target is always worked out from the starting percentage and the total scale, so
    // rounding errors do not build up from update to update.
    const int target = PinchScalePercent(pinch_.startPercent, totalScale);
    // Repeated percentages are dropped to spare a new layout. Values of 0 or less are dropped too,
    // since SetZoomPercent would read a negative one as a fit mode.
    if (target > 0 && target != pinch_.lastPercent) {
        pinch_.lastPercent = target;
        SetZoomPercent(target);
    }
}

bool ViewZoom::Gesture(QEvent* event) {
    if (event->type() == QEvent::Gesture) {
        auto* gestures = static_cast<QGestureEvent*>(event);
        bool handled = false;
        if (auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture))) {
            // The beginning only takes the reference; the zoom follows the updates.
            if (pinch->state() == Qt::GestureStarted) {
                beginPinch();
            } else if (pinch_.active) {
                pinchTo(pinch->totalScaleFactor());
                // Finished and cancelled both end the pinch, after its last scale has been
                // applied. An update without a new beginning is then ignored.
                if (pinch->state() != Qt::GestureUpdated)
                    pinch_.active = false;
            }
            gestures->accept(pinch);
            handled = true;
        }
        // Two fingers moving together pan the picture by their offset since the last step.
        if (auto* pan = static_cast<QPanGesture*>(gestures->gesture(Qt::PanGesture))) {
            const QPoint offset = pan->delta().toPoint();
            // The starting event only opens the pan. Later deltas that round to (0, 0) move
            // nothing but are still accepted.
            if (pan->state() != Qt::GestureStarted && !offset.isNull())
                PanBy(offset.x(), offset.y());
            gestures->accept(pan);
            handled = true;
        }
        if (handled)
            return true;
    }
    // Touchpads report pinches as native gestures, which take this way; an event of another type
    // gives false.
    return event->type() == QEvent::NativeGesture && nativeGesture(static_cast<QNativeGestureEvent*>(event));
}

// A touchpad pinch: the scale arrives in increments, which multiply up to the gesture's total scale.
bool ViewZoom::nativeGesture(QNativeGestureEvent* event) {
    switch (event->gestureType()) {
    case Qt::BeginNativeGesture:
        beginPinch();
        return true;
    case Qt::ZoomNativeGesture:
        // Increments can arrive without a begin event, and the first of them then sets the
        // reference itself.
        if (!pinch_.active)
            beginPinch();
        // Two increments of 0.1 give 1 * 1.1 * 1.1 = 1.21, not 1.2. pinchTo stores the product for
        // the next increment.
        pinchTo(pinch_.scale * (1 + event->value()));
        return true;
    case Qt::EndNativeGesture:
        // The next increment starts a new pinch from the zoom then shown.
        pinch_.active = false;
        return true;
    default:
        return false;
    }
}
