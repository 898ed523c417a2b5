/*
 * Turns mouse input on a live view into moves of the camera areas and paints those areas over the
 * picture. The event filter hit-tests a press against the shown areas and starts a drag in areas_;
 * the moves and the release then go through DragCameraArea, which converts document pixels to
 * video pixels and passes the step on with a fresh context. Painting comes from the view through
 * an overlay that forwards to Draw. Draw and the hit test both start from DocumentBox, so the
 * frame that is seen is the one that can be grabbed.
 */
#include "camera/ui/camera_area_editor.h"

#include "camera/bridge_chip_access.h"
#include "camera/camera_session.h"
#include "camera/roi_shown_size.h"
#include "camera/ui/autofocus_zone_overlay.h"
#include "camera/ui/camera_pane_state.h"
#include "document/live_geometry.h"
#include "sdk/lngx/lngx.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Half the side of a handle square. Drawing and hit testing both scale this one value, so a handle
// reacts where it is seen.
constexpr int kHandleHalfSize = 5; // at 96 dots per inch
// How far a label's text box runs past the area's right edge, so that a narrow area does not cut
// its label short.
constexpr int kLabelReach = 512;   // at 96 dots per inch

// The areas in the order a press looks for them (and they are drawn).
constexpr CameraArea kOrder[] = {CameraArea::WhiteBalance, CameraArea::BlackBalance, CameraArea::Exposure,
                                 CameraArea::Roi};

QColor ColourOf(CameraArea area) {
    switch (area) {
    case CameraArea::WhiteBalance:
        return QColor(255, 0, 0);
    case CameraArea::BlackBalance:
        return QColor(255, 0, 128);
    case CameraArea::Exposure:
        return QColor(0, 255, 0);
    default:
        return QColor(0, 0, 255);
    }
}

QString LabelOf(CameraArea area, const AreaRect& rect, const LiveFrameGeometry& g) {
    switch (area) {
    case CameraArea::WhiteBalance:
        return lngx_string("ids_whitebalance");
    case CameraArea::BlackBalance:
        return lngx_string("ids_blackbalance");
    case CameraArea::Exposure:
        return lngx_string("ids_exposure");
    default: {
        // The size the ROI switch would give the camera; flips and offsets do not change a size.
        CameraAreaRect sensor;
        // Only the rotation matters for the size here, because a quarter turn swaps width and
        // height.
        LiveCameraAreas::SelectionToSensorRect(rect, {false, false, g.rotation}, g, &sensor);
        const RoiShownSize size = ShownRoiSize(sensor, g.rotation, g.binningDivisor);
        return QStringLiteral("%1 (%2%3%4)")
            .arg(lngx_string("ids_roi"))
            .arg(size.width)
            .arg(lngx_string("ids_mul"))
            .arg(size.height);
    }
    }
}

// The right and bottom edges are exclusive: a rectangle at 10 with width 100 gives 110, while
// QRect::right() would give 109.
AreaBox BoxOf(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// The view shares ownership of this overlay, so it may outlive the editor. After Forget it reports
// nothing to draw and ignores paint calls.
class AreaOverlay : public ViewOverlay {
public:
    explicit AreaOverlay(CameraAreaEditor* editor) : editor_(editor) {}
    void Forget() { editor_ = nullptr; }
    bool HasSomethingToDraw(const ImageWindow&) const override {
        return editor_ && editor_->HasSomethingToDraw();
    }
    void Draw(QPainter& painter, const ImageWindow&) override {
        if (editor_)
            editor_->Draw(painter);
    }

private:
    CameraAreaEditor* editor_;
};

} // namespace

// The members are initialised in their declared order, so session_ already holds the moved source
// when zone_ copies it. The parameter itself is empty by then and must not be used. Without a view
// nothing is installed or connected.
CameraAreaEditor::CameraAreaEditor(ImageWindow* view, ViewGridMarkers& markers, SessionSource session,
                                   QObject* parent)
    : QObject(parent), view_(view), session_(std::move(session)),
      overlay_(std::make_shared<AreaOverlay>(this)),
      zone_(std::make_shared<AutofocusZoneOverlay>(session_, markers)) {
    if (!view_)
        return;
    // A resize by dragging, a reload and a typed size all end in the same signal, so this one
    // connection keeps the side bar's size current.
    areas_.onRoiResized = [this] { emit roiAreaChanged(); };
    connect(this, &CameraAreaEditor::roiAreaChanged, this, [] { ShowRoiSizeInSideBar(); });
    view_->SetOverlay(ViewOverlay::CameraAreas, overlay_);
    view_->SetOverlay(ViewOverlay::AutofocusZone, zone_);
    view_->WatchMouse(this);
}

CameraAreaEditor::~CameraAreaEditor() {
    // The back pointers are cut before the overlays are taken off, so a paint in between cannot
    // reach a half-destroyed editor. The cast holds because the constructor put an AreaOverlay
    // there. view_ is null if the window went first.
    static_cast<AreaOverlay*>(overlay_.get())->Forget();
    zone_->Forget();
    if (view_) {
        view_->SetOverlay(ViewOverlay::CameraAreas, nullptr);
        view_->SetOverlay(ViewOverlay::AutofocusZone, nullptr);
    }
}

// Built anew for each call, so a drag step or reload works with the present capture and geometry,
// not those from when the editor was made.
CameraAreaContext CameraAreaEditor::Context() const {
    const CameraSession& s = session_();
    return {s, BridgeChipAccessOf(s.capture), LiveGeometry()};
}

bool CameraAreaEditor::SetShown(CameraArea area, bool show) {
    if (!areas_.SetShown(area, show, session_()))
        return false;
    Repaint();
    return true;
}

void CameraAreaEditor::Reload() {
    areas_.Load(Context());
    Repaint();
    if (LiveGeometry().roiSupported)
        emit roiAreaChanged();
}

void CameraAreaEditor::SetRoiRect(const AreaRect& rect) {
    areas_[CameraArea::Roi].rect = rect;
    Repaint();
    emit roiAreaChanged();
}

void CameraAreaEditor::Repaint() const {
    overlay_->Changed();
    zone_->Changed();
}

// An empty box means "not shown" to the callers, and it also covers a missing view and an ROI the
// live source does not support. ViewBox places the area relative to the picture, so the picture's
// own origin is added to reach document coordinates.
AreaBox CameraAreaEditor::DocumentBox(CameraArea area) const {
    const std::optional<AreaRect> rect = areas_.ShownRect(area, session_());
    if (!view_ || !rect || (area == CameraArea::Roi && !LiveGeometry().roiSupported))
        return {};
    const LiveFrameGeometry& g = LiveGeometry();
    AreaBox b = LiveCameraAreas::ViewBox(*rect, g.displayZoom, g.binningDivisor);
    const QPoint origin = view_->ImageRect().topLeft();
    b = {b.left + origin.x(), b.top + origin.y(), b.right + origin.x(), b.bottom + origin.y()};
    return b;
}

int CameraAreaEditor::HitArea(CameraArea area, QPoint client) const {
    const AreaBox box = DocumentBox(area);
    // DocumentBox gives an empty box without a view, so view_ can be used below this test.
    if (box == AreaBox{})
        return AreaHandle::None;
    const QPoint doc = client + view_->ScrollPosition();
    const std::optional<AreaRect> rect = areas_.ShownRect(area, session_());
    const bool covers = rect && CoversBounds(*rect, LiveCameraAreas::Bounds(LiveGeometry()));
    return HitTestAreaHandles(doc.x(), doc.y(), box, BoxOf(view_->ImageRect()),
                              view_->ScaleForDpi(kHandleHalfSize), covers);
}

// The first hit in kOrder wins. The ROI comes last, so a balance or exposure area lying inside it
// can still be grabbed. The outputs are written only on a hit.
bool CameraAreaEditor::AreaUnder(QPoint client, CameraArea* area, int* code) const {
    for (CameraArea a : kOrder) {
        const int hit = HitArea(a, client);
        if (hit != AreaHandle::None) {
            *area = a;
            *code = hit;
            return true;
        }
    }
    return false;
}

bool CameraAreaEditor::SetCameraAreaCursor(QPoint client) {
    CameraArea area{};
    int code = AreaHandle::None;
    if (AreaUnder(client, &area, &code)) {
        view_->SetCursor(CursorForAreaHandle(code));
        cursorSet_ = true;
        return true;
    }
    // The flag limits the reset to the first move after leaving an area; later moves leave the
    // view's cursor alone.
    if (cursorSet_) {
        view_->UnsetCursor();
        cursorSet_ = false;
    }
    return false;
}

// Each step carries only the distance since the previous one, so dragPoint_ has to advance on each
// call or movement would be counted twice. It is kept in document coordinates, so scrolling during
// a drag counts as movement too.
void CameraAreaEditor::DragCameraArea(QPoint client, bool final) {
    const QPoint doc = client + view_->ScrollPosition();
    const QPoint delta = doc - dragPoint_;
    dragPoint_ = doc;
    const LiveFrameGeometry& g = LiveGeometry();
    // Document pixels to video pixels: the display zoom and the binning undone.
    const float k =
        float(g.displayZoom.den) * float(std::max(1, g.binningDivisor)) / float(g.displayZoom.num);
    // With a display zoom of 1/2 and a binning divisor of 2, k is 2 * 2 / 1 = 4, so a move of 3
    // document pixels becomes 12 video pixels. A release without movement still gets here, with
    // the moved flag false and final true.
    areas_.DragStep(float(delta.x()) * k, float(delta.y()) * k, !delta.isNull(), final, Context());
    if (const std::optional<CameraArea> dragged = areas_.Dragged())
        view_->SetCursor(CursorForAreaHandle(areas_[*dragged].handle)); // it may have turned over
    Repaint();
}

// Returning true keeps the event from the view; false lets the view handle it as usual. Only
// presses, moves and releases that belong to an area drag are kept back.
bool CameraAreaEditor::eventFilter(QObject* watched, QEvent* event) {
    if (!view_ || view_->Kind() != FrameKind::Video)
        return QObject::eventFilter(watched, event);
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse)
        return QObject::eventFilter(watched, event);
    const QPoint client = mouse->position().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        CameraArea area{};
        int code = AreaHandle::None;
        if (mouse->button() != Qt::LeftButton)
            return false;
        // A press beside the areas still goes on to the view after the zone has been picked.
        if (!AreaUnder(client, &area, &code)) {
            zone_->PickZone(*view_, client);
            return false;
        }
        areas_.BeginDrag(area, code);
        // The first move is measured from the press. Without this it would be measured from the
        // end of the previous drag and the area would jump.
        dragPoint_ = client + view_->ScrollPosition();
        return true;
    }
    case QEvent::MouseMove:
        if (areas_.Dragged() && (mouse->buttons() & Qt::LeftButton)) {
            DragCameraArea(client, false);
            return true;
        }
        // While the left button is held for something other than an area drag, the cursor is left
        // as it is.
        if (!(mouse->buttons() & Qt::LeftButton))
            SetCameraAreaCursor(client);
        return false;
    case QEvent::MouseButtonRelease:
        if (mouse->button() != Qt::LeftButton || !areas_.Dragged())
            return false;
        DragCameraArea(client, true);
        SetCameraAreaCursor(client);
        return true;
    default:
        return false;
    }
}

bool CameraAreaEditor::HasSomethingToDraw() const {
    if (!view_ || view_->Kind() != FrameKind::Video)
        return false;
    for (CameraArea a : kOrder)
        if (DocumentBox(a) != AreaBox{})
            return true;
    return false;
}

void CameraAreaEditor::Draw(QPainter& painter) const {
    if (!view_)
        return;
    const QRect image = view_->ImageRect();
    const QPoint origin = image.topLeft();
    const int s = view_->ScaleForDpi(kHandleHalfSize);
    const int reach = view_->ScaleForDpi(kLabelReach);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (CameraArea a : kOrder) {
        // The box is first moved to picture coordinates and then clamped. QRect's second corner is
        // part of the rectangle, so an area ending at 640 on a picture 640 wide is drawn to 639,
        // the last visible column.
        AreaBox b = DocumentBox(a);
        if (b == AreaBox{})
            continue;
        // Painter coordinates start at the picture's corner; the frame stays inside the picture.
        b = {std::max(b.left - origin.x(), 0), std::max(b.top - origin.y(), 0),
             std::min(b.right - origin.x(), image.width() - 1),
             std::min(b.bottom - origin.y(), image.height() - 1)};
        const QColor colour = ColourOf(a);
        painter.setPen(QPen(colour, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(QPoint(b.left, b.top), QPoint(b.right, b.bottom)));
        int xs[8], ys[8];
        AreaHandlePoints(b, xs, ys);
        // Filled squares with a dark rim show on bright and dark pictures alike.
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(colour);
        for (int i = 0; i < 8; ++i)
            painter.drawRect(QRect(xs[i] - s, ys[i] - s, 2 * s, 2 * s));
        painter.setPen(colour);
        const LiveFrameGeometry& g = LiveGeometry();
        // The text box spans from the picture's top to the row above the frame and is
        // bottom-aligned, so the label sits directly on the frame: with the top at 50 it uses rows
        // 0 to 49.
        painter.drawText(QRect(QPoint(b.left, 0), QPoint(b.right + reach, b.top - 1)),
                         Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, LabelOf(a, areas_[a].rect, g));
    }
    painter.restore();
}
