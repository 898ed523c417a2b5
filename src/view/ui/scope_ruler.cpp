/*
 * Draws the ruler along the top (orientation 0) or left edge of an image window and lets the user
 * drag manual grid lines by handles on it. The setters store origin, zoom, calibration and mouse
 * position and request a repaint; painting turns them into ticks, but live windows take zoom and
 * calibration from the shared live geometry instead. The lines belong to the view's grid markers,
 * which work in global screen coordinates, so the ruler maps to and from its own. A drag runs from
 * press through moves to release, or is dropped by a cancel message. The last functions give grid
 * pens and draw the automatic grid over a live picture.
 */
#include "view/ui/scope_ruler.h"
#include "config/display_helpers.h"
#include "view/grid_presets.h"

#include "config/app_identity.h"
#include "document/live_geometry.h"
#include "measure/model/length_unit_menu.h"
#include "measure/objects/units.h"
#include "platform/app_settings.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/module_host.h"
#include "sdk/lngx/lngx.h"
#include "sdk/lngx/ui/lngx_widgets.h"
#include "view/ruler_scale.h"
#include "view/ui/grid_preset_menu.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>

#include <cstdlib>

namespace {

// While set, this takes the place of the host's LengthUnitMenu in BuildContextMenu, so the unit
// submenu appears even without a module host. It stays in force for every ruler until the setter
// is called again.
UnitMenuBuilder g_testUnitMenuBuilder = nullptr;

QFont labelFont() {
    QFont font;
    font.setPixelSize(12);
    return font;
}

// The id becomes the action's data, which mouseReleaseEvent reads back as the command to run.
struct MenuItem {
    int id;
    const char* text;
};

// Grid items of the ruler menu; the view and the grid settings act on them.
constexpr MenuItem kGridItems[] = {
    {cmd::ID_GRID_SETTINGS, "&Settings..."},     {cmd::ID_GRID_NONE, "&No Grids"},
    {cmd::ID_GRID_AUTO, "&Auto Grids"},          {cmd::ID_GRID_MANUAL, "&Manual Grids"},
    {cmd::ID_GRID_DIVIDE, "&Divide..."},         {cmd::ID_GRID_REMOVE_ALL, "&Remove All Grids"},
    {cmd::ID_GRID_ADD_PRESET, "Add &Preset..."}, {cmd::ID_GRID_PRESET_MANAGEMENT, "Preset Mana&gement..."},
};

} // namespace

void SetRulerUnitMenuBuilderForTesting(UnitMenuBuilder builder) {
    g_testUnitMenuBuilder = builder;
}

// The frame and the view may be null: without a frame only the background is painted, and without
// a view there are no handles and no drags.
CScopeRuler::CScopeRuler(int orientation, FrameKind kind, CScopeFrame* frame, CScopeView* view,
                         QWidget* parent)
    : QWidget(parent), orientation_(orientation), kind_(kind), frame_(frame), view_(view) {
    setObjectName(
        QString::number(orientation_ == 0 ? cmd::ID_FRAME_HORIZONTAL_RULER : cmd::ID_FRAME_VERTICAL_RULER));
    // Qt does not erase the background of such a widget, so paintEvent has to fill the exposed
    // area before any early return.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true); // the cursor changes over grid-line handles
}

// Sizes are written for 96 dpi and scaled from there: 20 stays 20 at 96 dpi and becomes 30 at 144.
int CScopeRuler::scaled(int px) const {
    return MulDiv(px, logicalDpiY(), 96);
}

int CScopeRuler::thickness() const {
    return scaled(20);
}

// Both coordinates are kept, but only a change along this ruler's own axis moves its ticks and
// costs a repaint.
void CScopeRuler::SetOrigin(int x, int y) {
    const bool changed = orientation_ == 0 ? x != origin_.x() : y != origin_.y();
    origin_ = {x, y};
    if (changed)
        update();
}

// Five pixels centred on the mouse line, so x = 100 invalidates 98 to 102 and the rest of the
// ruler need not be repainted.
QRect CScopeRuler::mouseStrip() const {
    return orientation_ == 0 ? QRect(mouse_.x() - 2, 0, 5, height()) : QRect(0, mouse_.y() - 2, width(), 5);
}

void CScopeRuler::SetMouse(std::optional<QPoint> global) {
    if (global) {
        // The strip is computed from mouse_, so the old one must be invalidated before mouse_
        // changes, or the old line would stay on the ruler.
        if (mouseShown_)
            update(mouseStrip());
        mouse_ = mapFromGlobal(*global);
        mouseShown_ = true;
        update(mouseStrip());
    } else if (mouseShown_) {
        mouseShown_ = false;
        // mouse_ still holds the last position, so this strip erases the line just hidden.
        update(mouseStrip());
    }
}

// The stored ratio counts for still images; paintEvent replaces it for live kinds.
void CScopeRuler::SetZoom(int num, int den) {
    zoom_ = {num, den};
    update();
}

// Zero or less makes drawTicks fall back to pixel ticks. Live kinds ignore this value too.
void CScopeRuler::SetCalibration(double pixelsPerMetre) {
    calibration_ = pixelsPerMetre;
    update();
}

void CScopeRuler::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), RulerBackgroundColour(Settings().uiStyle, palette()));
    if (!frame_ || !frame_->IsCreated() || event->rect().isEmpty())
        return;
    painter.setPen(QPen(RulerTextColour(Settings().uiStyle, palette()), 0));
    painter.setFont(labelFont());

    const int T = thickness();
    ZoomRatio zoom = zoom_;
    double calibration = calibration_;
    // Live geometry is read afresh at each paint. Until a frame has a size, the ruler shows its
    // background alone.
    if (IsLiveKind(kind_)) {
        const LiveFrameGeometry& g = LiveGeometry();
        if (LiveFrameWidth() <= 0 || LiveFrameHeight() <= 0)
            return;
        zoom = g.displayZoom;
        const int divisor = g.binningDivisor > 0 ? g.binningDivisor : 1;
        const double shown = orientation_ == 0 ? g.videoWidth : g.videoHeight;
        const double largest = orientation_ == 0 ? g.largestWidth : g.largestHeight;
        // The calibration refers to the largest frame without binning, so it is reduced by the
        // divisor and by the shown share of the axis. With 1000000 pixels per metre, divisor 2 and
        // 960 of 1920 pixels shown, the result is 250000. An unknown largest size gives 0, hence
        // pixel ticks.
        calibration = largest > 0 ? g.calibration / divisor * shown / largest : 0;
    }
    // An x of INT_MIN marks an origin that is not set; ticks also need a positive zoom on both
    // sides of the ratio.
    if (origin_.x() != INT_MIN && zoom.num > 0 && zoom.den > 0) {
        // The horizontal ruler includes the corner above the vertical one, so its picture starts
        // at T: an origin of 0 lies at x = 20 when T is 20. The vertical ruler starts level with
        // the picture and needs no shift.
        const int origin = orientation_ == 0 ? origin_.x() + T : origin_.y();
        drawTicks(painter, zoom, calibration, origin);
    }
    drawHandles(painter);
    drawMouseLine(painter);
    painter.setPen(QPen(RulerTextColour(Settings().uiStyle, palette()), 0));
    if (orientation_ == 0)
        painter.drawLine(T - 1, height() - 1, width(), height() - 1);
    else
        painter.drawLine(width() - 1, 0, width() - 1, height());
}

void CScopeRuler::drawTicks(QPainter& painter, ZoomRatio zoom, double calibration, int origin) {
    const int T = thickness();
    const int dpi = logicalDpiY();
    const int extent = orientation_ == 0 ? width() : height();
    const double unitsPerMetre = CurrentUnitsPerMetre();
    // Only the calibrated ticks are handed the exponent; for pixel ticks it stays 0.
    int exponent = 0;
    const std::vector<RulerTick> ticks =
        calibration > 0 && unitsPerMetre > 0
            ? CalibratedRulerTicks(unitsPerMetre, calibration, zoom, origin, extent, exponent, dpi)
            : PixelRulerTicks(zoom, origin, extent, dpi);
    const QFontMetrics metrics(painter.font());
    const int minorEnd = scaled(15), gap = scaled(5);
    for (const RulerTick& tick : ticks) {
        const QString text = tick.major ? RulerLabelText(tick.label, exponent) : QString();
        if (orientation_ == 0) {
            int x = tick.position;
            // Ticks in the corner are dropped, and one exactly at T moves a pixel left to meet the
            // start of the ruler's edge line. With T = 20, a tick at 19 is skipped and one at 20
            // is drawn at 19.
            if (x < T)
                continue;
            if (x == T)
                x = T - 1;
            painter.drawLine(x, T - 1, x, tick.major ? 1 : minorEnd);
            if (!tick.major)
                continue;
            const QRect box = metrics.boundingRect(text);
            const QRect label(x + gap, 1, box.width(), T - 2);
            painter.drawText(label, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, text);
            if (RulerLabelHasExponentNote(tick.label, exponent)) {
                // The power-of-ten note is drawn in three pieces, each starting where the width of
                // the one before ends: the opening bracket with the factor 10, the exponent in
                // small type at the top, and the closing bracket.
                const QString note = QStringLiteral("(%1").arg(lngx_string("ids_mul")) + QStringLiteral("10");
                int nx = label.left() + box.width() + 2;
                painter.drawText(QRect(nx, 1, metrics.horizontalAdvance(note), T - 2),
                                 Qt::AlignLeft | Qt::AlignBottom, note);
                nx += metrics.horizontalAdvance(note);
                QFont small = painter.font();
                small.setPixelSize(7);
                // Saved so that the small font ends with the exponent and the closing bracket
                // returns to the label font.
                painter.save();
                painter.setFont(small);
                const QString power = QString::number(exponent);
                const int pw = QFontMetrics(small).horizontalAdvance(power);
                painter.drawText(QRect(nx, 1, pw, T / 2), Qt::AlignLeft | Qt::AlignTop, power);
                painter.restore();
                painter.drawText(QRect(nx + pw, 1, metrics.horizontalAdvance(")"), T - 2),
                                 Qt::AlignLeft | Qt::AlignBottom, QStringLiteral(")"));
            }
        } else {
            const int y = tick.position;
            painter.drawLine(T, y, tick.major ? 1 : minorEnd, y);
            if (!tick.major)
                continue;
            const int w = metrics.horizontalAdvance(text), h = metrics.height();
            // The label runs downwards: turned a quarter clockwise, its top towards the ruler's edge.
            painter.save();
            // After the quarter turn, text x runs down the ruler and text y runs left. A label 15
            // pixels high thus starts at x = 16 and ends at x = 1, and its first letter sits a gap
            // below the tick.
            painter.translate(h + 1, y + gap);
            painter.rotate(90);
            painter.drawText(QRect(0, 0, w, h), Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, text);
            painter.restore();
        }
    }
}

void CScopeRuler::drawMouseLine(QPainter& painter) {
    if (!mouseShown_)
        return;
    painter.save();
    painter.setPen(QPen(QColor(255, 0, 0), 0, Qt::DotLine));
    const int start = scaled(8);
    if (orientation_ == 0)
        painter.drawLine(mouse_.x(), start, mouse_.x(), height());
    else
        painter.drawLine(start, mouse_.y(), width(), mouse_.y());
    painter.restore();
}

namespace {
void addGridItems(QMenu* menu) {
    for (const MenuItem& item : kGridItems) {
        QAction* action = menu->addAction(QString::fromUtf8(item.text));
        action->setData(item.id);
        action->setObjectName(QString::number(item.id));
    }
    QMenu* presets = menu->addMenu(QStringLiteral("Prese&t"));
    // mouseReleaseEvent finds the submenu by this name to enable or disable the presets, so both
    // places must change together.
    presets->setObjectName(QStringLiteral("ids_rulerpreset"));
    presets->menuAction()->setObjectName(presets->objectName());
    FillGridPresetMenu(*presets);
}
} // namespace

// Astronomy mode puts the grid items at the top level and offers no length or angle units;
// otherwise they go into a submenu after the units. lngx_menu runs last in both cases, when all
// items are present. The caller owns the menu.
std::unique_ptr<QMenu> CScopeRuler::BuildContextMenu(bool astronomyMode) {
    auto menu = std::make_unique<QMenu>();
    if (astronomyMode) {
        addGridItems(menu.get());
        lngx_menu(menu.get());
        return menu;
    }
    ModuleHost* host = ActiveModuleHost();
    LengthUnitMenu* picker = host ? host->Find<LengthUnitMenu>() : nullptr;
    // The unit submenu is left out when neither source can fill it; the test builder wins over the
    // host's picker.
    if (g_testUnitMenuBuilder || picker) {
        QMenu* units = menu->addMenu(QStringLiteral("Length &Unit"));
        units->setObjectName(QStringLiteral("ids_rulerunit"));
        units->menuAction()->setObjectName(units->objectName());
        if (g_testUnitMenuBuilder)
            g_testUnitMenuBuilder(units);
        else
            picker->Fill(units);
    }
    QAction* angle = menu->addAction(QStringLiteral("&Angle Unit..."));
    angle->setData(cmd::ID_ANGLE_UNIT);
    angle->setObjectName(QString::number(cmd::ID_ANGLE_UNIT));
    QMenu* grids = menu->addMenu(QStringLiteral("&Grids"));
    grids->setObjectName(QStringLiteral("ids_rulergrids"));
    addGridItems(grids);
    lngx_menu(menu.get());
    return menu;
}

// Both drawing and hit testing ask here, so handles can be seen and grabbed in grid mode 2 alone.
bool CScopeRuler::manualGrid() const {
    return view_ && view_->GridMarkers().GridMode() == 2;
}

// Vertical grid lines cross the horizontal ruler and the other way round. The order of the
// markers' list must be kept, because a position in this result is later used as an index into
// that list.
std::vector<int> CScopeRuler::lineCoords() const {
    std::vector<int> coords;
    if (!view_)
        return coords;
    const std::vector<int> screen = orientation_ == 0 ? view_->GridMarkers().GetVerticalGridLineXs()
                                                      : view_->GridMarkers().GetHorizontalGridLineYs();
    for (int c : screen)
        coords.push_back(orientation_ == 0 ? mapFromGlobal(QPoint(c, 0)).x()
                                           : mapFromGlobal(QPoint(0, c)).y());
    return coords;
}

// Returns -2 for no handle, -1 for the fixed handle at the picture's start, and otherwise the
// line's place in lineCoords.
int CScopeRuler::hitHandle(QPoint p) const {
    if (!manualGrid())
        return -2;
    const int T = thickness(), hit = scaled(4);
    const int across = orientation_ == 0 ? p.y() : p.x();
    const int along = orientation_ == 0 ? p.x() : p.y();
    // The outermost pixels do not count: at 96 dpi a hit needs 5 to 20 across the ruler.
    if (across <= hit || across > T)
        return -2;
    // The start handle is tested before the lines and wins where they overlap.
    if (std::abs(along - (orientation_ == 0 ? T : 0)) <= hit)
        return -1;
    const std::vector<int> coords = lineCoords();
    // At 96 dpi a line at 100 answers from 96 to 104; of several within reach, the first in the
    // list is taken.
    for (std::size_t n = 0; n < coords.size(); ++n)
        if (std::abs(along - coords[n]) <= hit)
            return int(n);
    return -2;
}

namespace {
// The handle marks where a grid line meets the ruler: a small arrow in the grid colour pointing
// into the picture.
void drawHandleIcon(QPainter& painter, const QRect& box, bool pointsDown) {
    // The arrow is laid out on a 16 by 16 grid and scaled to the box. In a 24 pixel box the factor
    // is 1.5, so the downward tip (8, 15) lands at (12, 22.5).
    const double s = box.width() / 16.0;
    QPolygonF arrow;
    if (pointsDown)
        arrow << QPointF(2, 5) << QPointF(14, 5) << QPointF(8, 15);
    else
        arrow << QPointF(5, 2) << QPointF(5, 14) << QPointF(15, 8);
    for (QPointF& p : arrow)
        p = QPointF(box.left() + p.x() * s, box.top() + p.y() * s);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(64, 64, 64), 1));
    painter.setBrush(GridPenColour(Settings().gridColor));
    painter.drawPolygon(arrow);
    painter.restore();
}
} // namespace

// Must cover the icon that drawHandles centres on the same coordinate, since moves repaint just
// this strip. A 16 pixel icon at 100 takes 92 to 107.
QRect CScopeRuler::handleStrip(int coord) const {
    const int icon = scaled(16);
    return orientation_ == 0 ? QRect(coord - icon / 2, 0, icon, height())
                             : QRect(0, coord - icon / 2, width(), icon);
}

void CScopeRuler::drawHandles(QPainter& painter) {
    if (!manualGrid())
        return;
    const int T = thickness(), icon = scaled(16);
    auto iconAt = [&](int coord) {
        if (orientation_ == 0)
            drawHandleIcon(painter, QRect(coord - icon / 2, height() - icon, icon, icon), true);
        else
            drawHandleIcon(painter, QRect(T - icon, coord - icon / 2, icon, icon), false);
    };
    // The start handle is always offered in manual mode. On the vertical ruler the picture begins
    // at y = 0, where a centred icon would lose half its height, so its box starts at -4 (at 96
    // dpi) and the arrow spans -2 to 10.
    if (orientation_ == 0)
        iconAt(T);
    else
        drawHandleIcon(painter, QRect(T - icon, scaled(-4), icon, icon), false);
    if (dragging_) {
        // dragPos_ is a global coordinate and has to be mapped back before drawing.
        const QPoint p = mapFromGlobal(orientation_ == 0 ? QPoint(dragPos_, 0) : QPoint(0, dragPos_));
        iconAt(orientation_ == 0 ? p.x() : p.y());
    }
    // On the horizontal ruler, lines scrolled left of the picture would fall into the corner and
    // get no handle.
    for (int c : lineCoords())
        if (orientation_ != 0 || c >= T)
            iconAt(c);
}

void CScopeRuler::mousePressEvent(QMouseEvent* event) {
    // A click on a ruler makes the image view the active one; the ruler never takes the focus itself.
    if (view_)
        view_->setFocus(Qt::MouseFocusReason);
    event->accept();
    if (event->button() != Qt::LeftButton || !view_)
        return;
    const QPoint p = event->position().toPoint();
    const int hit = hitHandle(p);
    if (hit == -2)
        return;
    const bool vertical = orientation_ == 0;
    if (hit == -1) {
        // -1 says that the drag did not start from an existing line; endDrag passes it on to the
        // markers. The position is then simply where the button went down.
        dragLine_ = -1;
        const QPoint start = mapToGlobal(p);
        dragPos_ = vertical ? start.x() : start.y();
    } else {
        // The hit counts places in the list of line coordinates, so the markers translate it into
        // their own line index.
        dragLine_ = view_->GridMarkers().GridLineIndexFromOrdinal(hit, vertical);
        const std::vector<int> screen = vertical ? view_->GridMarkers().GetVerticalGridLineXs()
                                                 : view_->GridMarkers().GetHorizontalGridLineYs();
        // The drag starts from the line's own coordinate, not from the pointer, which may be a few
        // pixels off.
        dragPos_ = screen[std::size_t(hit)];
    }
    // Set only when there is a view, which is why mouseMoveEvent can use view_ without a check.
    dragging_ = true;
    view_->GridMarkers().BeginGridLineDrag(dragPos_, vertical);
}

void CScopeRuler::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (!dragging_) {
        const bool overHandle = hitHandle(p) != -2;
        setCursor(overHandle ? (orientation_ == 0 ? Qt::SizeHorCursor : Qt::SizeVerCursor) : Qt::ArrowCursor);
        return;
    }
    // The corner left of the picture's ruler start is no place for a line.
    if ((orientation_ == 0 && p.x() < thickness()) || (orientation_ == 1 && p.y() < 0))
        return;
    // The old handle's strip is invalidated while dragPos_ still holds the old place. Moves
    // rejected above leave dragPos_ alone, so a release there ends the drag at the last accepted
    // position.
    const QPoint old = mapFromGlobal(orientation_ == 0 ? QPoint(dragPos_, 0) : QPoint(0, dragPos_));
    update(handleStrip(orientation_ == 0 ? old.x() : old.y()));
    const QPoint global = mapToGlobal(p);
    const int next = orientation_ == 0 ? global.x() : global.y();
    // The markers get the old and the new coordinate, so dragPos_ may advance only after this
    // call.
    view_->GridMarkers().MoveGridLineDrag(dragPos_, next, orientation_ == 0);
    dragPos_ = next;
    update(handleStrip(orientation_ == 0 ? p.x() : p.y()));
}

// Does nothing without a drag, so a left release after a cancelled drag, or after a click beside
// the handles, changes no line.
void CScopeRuler::endDrag() {
    if (!dragging_)
        return;
    dragging_ = false;
    if (view_)
        view_->GridMarkers().EndGridLineDrag(dragPos_, dragLine_, orientation_ == 0);
    update();
}

// The cancel message is consumed even when no drag is running; every other event goes on to
// QWidget.
bool CScopeRuler::event(QEvent* event) {
    // The application lost the input: a line drag in progress is dropped, not applied.
    if (event->type() == ScopeMessageEvent::EventType() &&
        static_cast<ScopeMessageEvent*>(event)->message() == msg::MSG_CANCEL_MOUSE) {
        if (dragging_) {
            dragging_ = false;
            if (view_)
                view_->CancelInteraction();
            update();
        }
        return true;
    }
    return QWidget::event(event);
}

void CScopeRuler::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        endDrag();
        return;
    }
    if (event->button() != Qt::RightButton)
        return;
    auto menu = BuildContextMenu(Identity().astronomyMode);
    // The presets apply to this ruler's view, so its picture decides whether they can.
    if (QMenu* presets = menu->findChild<QMenu*>(QStringLiteral("ids_rulerpreset")))
        for (QAction* preset : presets->actions())
            preset->setEnabled(view_ && view_->IsCommandEnabled(preset->data().toInt()));
    // Blocks until the menu closes and gives null when it is dismissed. An action without data
    // carries no command id and is not run here.
    QAction* chosen = menu->exec(event->globalPosition().toPoint());
    if (!chosen || !chosen->data().isValid())
        return;
    const int id = chosen->data().toInt();
    // The main window runs it as it runs menu commands (the active view first); without one the
    // ruler's own frame takes it.
    ModuleHost* host = ActiveModuleHost();
    if (host && host->Window().Widget())
        host->Window().RunCommand(unsigned(id));
    else if (frame_)
        frame_->OnCommand(id);
}

// Red is in the lowest byte: 0xFF8040 gives red 64, green 128 and blue 255.
QColor GridPenColour(std::uint32_t colorref) {
    return QColor(int(colorref & 0xFF), int((colorref >> 8) & 0xFF), int((colorref >> 16) & 0xFF));
}

Qt::PenStyle GridPenStyle(int style) {
    return PenStyleFromGdi(style);
}

// Draws nothing until the live frame has a size. The painter's state is restored at the end, so
// the caller's pen survives.
void DrawLiveAutoGrid(QPainter& painter, const QRect& imageRect, bool astronomyMode) {
    if (LiveFrameWidth() < 1 || LiveFrameHeight() < 1)
        return;
    const AppSettings& s = Settings();
    painter.save();
    painter.setPen(QPen(GridPenColour(s.gridColor), 0, GridPenStyle(s.gridStyle)));
    const double unitsPerMetre = CurrentUnitsPerMetre();
    // Astronomy mode, or a unit without a length, asks for uncalibrated line spacing.
    const bool calibrated = !astronomyMode && unitsPerMetre > 0;
    const ZoomRatio zoom = LiveGeometry().displayZoom;
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    // The lines come as offsets within the picture, so the rectangle's left or top is added. Each
    // axis has its own calibration, because width and height may be cropped differently.
    for (int x : LiveAutoGridLines(imageRect.width(), zoom, LiveAxisCalibration(true), unitsPerMetre,
                                   calibrated, dpi))
        painter.drawLine(imageRect.left() + x, imageRect.top(), imageRect.left() + x, imageRect.bottom());
    for (int y : LiveAutoGridLines(imageRect.height(), zoom, LiveAxisCalibration(false), unitsPerMetre,
                                   calibrated, dpi))
        painter.drawLine(imageRect.left(), imageRect.top() + y, imageRect.right(), imageRect.top() + y);
    painter.restore();
}
