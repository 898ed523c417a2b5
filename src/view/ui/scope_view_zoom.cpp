// The image view's zoom and scrolling: where the picture sits in the window, the zoom commands of
// still and live views, fitting, the zoom menu, and the scroll bars, wheel and resizes that move it.

#include "platform/message_ids.h"
#include "platform/module_host.h"
#include "view/ui/scope_view.h"

#include "platform/app_settings.h"
#include "sdk/capture/vcore.h"
#include "sdk/lngx/ui/lngx_widgets.h"
#include "view/live_geometry.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view_support.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

namespace {} // namespace

// Two command ids can stand for one step. The result is 0 for a command that names no percentage,
// the fit commands among them, so test for 0 before zooming: SetZoom would take it as a ratio and
// go to its smallest one.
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

// The active module host's answer comes first, and cover and extended matter only to it. Without
// one the picture is fitted into the window space and never enlarged: 2048 x 1536 in 1172 x 742
// gives min(1, 0.572, 0.483), cut down to 48/100. At least 1 % goes to ClampZoom.
ZoomRatio CScopeView::ComputeFitZoom(CScopeView& view, int width, int height, bool cover, bool extended) {
    if (ModuleHost* host = ActiveModuleHost())
        if (const auto fit = host->Window().FitZoom(&view, width, height, cover, extended))
            return {fit->first, fit->second};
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
    const int margin = ScaleForDpi(&view, 28);
    const int caption = view.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int w = area.width() - margin, h = area.height() - margin - caption;
    if (w <= 0 || h <= 0)
        return {1, 1};
    const double fit = std::min({1.0, double(w) / width, double(h) / height});
    return ClampZoom({std::max(1, int(fit * 100)), 100});
}

// ---- geometry ------------------------------------------------------------------------------------

QSize CScopeView::displayedSize() const {
    if (IsLiveKind(kind_))
        return {LiveDisplayWidth(), LiveDisplayHeight()};
    if (!Image())
        return {0, 0};
    return ZoomedSize(pictureSize(), zoom_);
}

QSize CScopeView::ClientSize() const {
    return viewport()->size();
}

QPoint CScopeView::ScrollPosition() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

// The rectangle lies in scrolled coordinates: subtract ScrollPosition() to place it in the window,
// or add the scroll position to a client point before testing against it.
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
    // The same half-size as the handles drawSelection paints, so that a handle sticking out over
    // the picture's edge still counts as hit.
    const int h = ScaleForDpi(this, 3);
    return r.adjusted(-h, -h, h, h).contains(client + ScrollPosition());
}

// The point is converted in place even when false comes back, so a caller that still needs the
// client point must keep a copy.
bool CScopeView::ClientToImagePoint(QPoint& point) const {
    point = ClientToImage(point, ScrollPosition(), GetImageRect(), zoom_);
    if (!IsLiveKind(kind_) && !Image())
        return false;
    return InsideImage(point, pictureSize());
}

bool CScopeView::GetVisibleCentre(QPoint& point) const {
    if (!IsLiveKind(kind_) && !Image())
        return false;
    const QRect r = GetImageRect();
    const QSize c = ClientSize();
    const QPoint centre = QPoint(c.width() / 2, c.height() / 2) + ScrollPosition();
    if (r.isEmpty() || !r.contains(centre))
        return false;
    const QSize size = pictureSize();
    // Scales by the shown rectangle instead of zoom_, which serves live and still views alike.
    // With 1000 pixels shown 2000 wide from 0, a scroll of 600 and a client width of 800, the
    // centre is 1000 and the result 500. The product is 64-bit because large zoomed sizes would
    // overflow an int.
    point = {int(std::int64_t(centre.x() - r.left()) * size.width() / r.width()),
             int(std::int64_t(centre.y() - r.top()) * size.height() / r.height())};
    return true;
}

void CScopeView::ScrollToImagePoint(QPoint p) {
    const QRect r = GetImageRect();
    const QSize c = ClientSize();
    // The reverse of GetVisibleCentre: pixel 500 at 2/1 in an 800 wide client gives 1000 - 400 =
    // 600. An axis on which the whole picture fits asks for 0, and the scroll bars cut off a value
    // outside their range.
    const int x = r.width() > c.width() ? MulDiv(p.x(), zoom_.num, zoom_.den) - c.width() / 2 : 0;
    const int y = r.height() > c.height() ? MulDiv(p.y(), zoom_.num, zoom_.den) - c.height() / 2 : 0;
    if (x != 0 || y != 0) {
        scrollTo({x, y});
        UpdateImageOrigin();
    }
}

// The range is the part that does not fit: a 2000 wide picture in an 800 wide client scrolls from
// 0 to 1200. Lowering a maximum can move the bar's value, so read the scroll position after this
// call, not before.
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

// Bit 1 of flags redoes what depends on the shown size (selection, scroll bars, ruler origin, zoom
// text), bit 2 what depends on the calibration (ruler scale, layers); SetZoom passes 3 for both.
// The display copy is dropped whatever the flags.
void CScopeView::UpdateImageLayout(int flags) {
    dropDisplayCopy();
    notifyThumbnailCell();
    if ((flags & 1) && (flags_ & ViewFlags::Selection))
        ClampSelection();
    if (Image() && (flags & 2) && frame_)
        frame_->SetRulerScale(Calibration());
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
    // x is negative once the picture is scrolled past the left edge. Going through the signed
    // pointer-sized type first extends the sign, and SendToFrame turns it back into the same
    // value.
    SendToFrame(frame_, msg::MSG_IMAGE_ORIGIN, std::uintptr_t(std::intptr_t(o.x())), o.y());
}

void CScopeView::sendZoomRatio(int num, int den, bool post) {
    if (!frame_)
        return;
    if (post)
        PostScopeMessage(frame_, msg::MSG_ZOOM_RATIO, num, den);
    else
        SendToFrame(frame_, msg::MSG_ZOOM_RATIO, std::uintptr_t(num), den);
}

// ---- zoom ----------------------------------------------------------------------------------------

void CScopeView::SetZoom(int num, int den) {
    // A fit of less than 1 % arrives as 0: it takes the smallest zoom, not 1:1.
    const ZoomRatio z = (num == 0 && den > 0) ? ZoomRatio{1, 20} : ClampZoom({num, den});
    if (IsLiveKind(kind_)) {
        SetLiveZoom(z.den, z.num, false);
        return;
    }
    if (!Image()) {
        zoom_ = z;
    } else {
        const QSize c = ClientSize();
        const QSize size = pictureSize();
        const QSize oldShown = displayedSize();
        const QPoint scroll = ScrollPosition();
        const ZoomRatio old = zoom_;
        // The picture pixel in the middle of the window, taken with the old ratio before zoom_
        // changes. From 1/1 to 2/1 with a client width of 800, a picture 1000 wide and a scroll of
        // 100, cx is 500 and the new scroll 500 * 2 - 400 = 600. An axis that showed the whole
        // picture takes the picture's own middle.
        const int cx = c.width() < oldShown.width() ? MulDiv(scroll.x() + c.width() / 2, old.den, old.num)
                                                    : size.width() / 2;
        const int cy = c.height() < oldShown.height() ? MulDiv(scroll.y() + c.height() / 2, old.den, old.num)
                                                      : size.height() / 2;
        zoom_ = z;
        const QSize newShown = displayedSize();
        if (newShown != oldShown) {
            UpdateImageLayout(3);
            // Read again, because UpdateImageLayout may have shown or hidden a scroll bar and so
            // changed the client size.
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
    // Subtracting the rectangle's corner makes the window's middle relative to the picture before
    // the old ratio is undone: at 1/2, with a scroll of 200, a client width of 800 and the corner
    // at 0, it is 600 * 2 = 1200.
    if (!centreOnFrame)
        centre = {MulDiv(scroll.x() + c.width() / 2 - r.left(), old.den, old.num),
                  MulDiv(scroll.y() + c.height() / 2 - r.top(), old.den, old.num)};
    // All three copies change together, before the scroll bars are set: ClientToImagePoint reads
    // zoom_, while ZoomStep and the zoom text read the geometry's displayZoom.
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
    // Negative values are fit modes, not percentages: -1 fits the width, -2 the height, any other
    // the window.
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
    // The client size already lacks the room of a visible scroll bar, so the calculation is told
    // which bars show and how thick they are. A result of 0 becomes 1/20 in SetZoom.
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
    if (!Image())
        return;
    QPoint centre;
    // Must be read before SetZoom, which changes the rectangle it is computed from. If the
    // window's middle lies off the picture, the position SetZoom chose stands.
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
    // A positive dx moves the picture right, so the scroll value falls: 300 with dx 50 gives 250.
    // The scroll bar itself caps the value at its maximum.
    const int x = horizontalScrollBar()->maximum() > 0 ? std::max(0, scroll.x() - dx) : 0;
    const int y = verticalScrollBar()->maximum() > 0 ? std::max(0, scroll.y() - dy) : 0;
    if (dx != 0 || dy != 0) {
        scrollTo({x, y});
        UpdateImageOrigin();
    }
}

// ---- window reactions ----------------------------------------------------------------------------

void CScopeView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    SendRulerOrigin(GetImageRect().topLeft() - ScrollPosition());
    syncLayerMapping();
}

// Each changed bar value arrives here, also one set by scrollTo, so moving a bar from code
// refreshes the ruler origin and the layers too.
void CScopeView::scrollContentsBy(int, int) {
    UpdateImageOrigin();
    if (Settings().measuringCursorLines >= 0)
        cursorLinesShown_ = false;
}

void CScopeView::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // With ctrlZoom set the wheel zooms only while Ctrl is held and otherwise goes to the base
    // class; without the setting it zooms by itself. One event is one step whatever its delta, and
    // a purely sideways one, delta 0, goes to the base.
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
