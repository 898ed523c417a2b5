// The overlays an image view keeps itself: the manual grid lines (loading and saving them, the line
// drag that the rulers drive with screen coordinates, burning the grid into captures) and the live
// markers (crosshairs and circles, the autofocus zone). Grid positions are image pixels (live views:
// shown frame pixels, so that adding, drawing, the ruler handles and burning into captures all agree).

#include "config/app_identity.h"
#include "measure/objects/magnification_table.h"
#include "measure/objects/units.h"
#include "platform/app_settings.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "view/live_geometry.h"
#include "view/ui/scope_ruler.h"
#include "view/ui/scope_view.h"

#include <QDateTime>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace {
constexpr std::uint32_t kAfZoneShownMs = 3000;

std::uint32_t tickCount() {
    return std::uint32_t(QDateTime::currentMSecsSinceEpoch());
}
} // namespace

void CScopeView::SetGridLines(std::vector<GridLine> lines) {
    gridLines_ = std::move(lines);
    viewport()->update();
}

void CScopeView::LoadGridLines() {
    gridLinesLoaded_ = true;
    if (gridMode_ != 2 && gridMode_ != 3)
        return;
    QByteArray bytes;
    if (settings::Get(AppProfile(), settings::kGridLines, &bytes))
        gridLines_ = GridLinesForMode(GridLinesFromBytes(bytes), gridMode_);
}

void CScopeView::SaveGridLines() const {
    settings::Put(AppProfile(), settings::kGridLines, GridLinesToBytes(gridLines_));
}

int CScopeView::gridAxisExtent(bool vertical) const {
    const QSize size = pictureSize();
    return vertical ? size.width() : size.height();
}

int CScopeView::viewCoordFromScreen(int screen, bool vertical) const {
    const QPoint client = viewport()->mapFromGlobal(vertical ? QPoint(screen, 0) : QPoint(0, screen));
    const QPoint scroll = ScrollPosition();
    return vertical ? client.x() + scroll.x() : client.y() + scroll.y();
}

bool CScopeView::insideAlongAxis(int coord, bool vertical) const {
    const QRect r = GetImageRect();
    if (r.isEmpty())
        return false;
    // Strictly inside: a line on the picture's edge is not a line in it.
    return vertical ? coord > r.left() && coord < r.left() + r.width()
                    : coord > r.top() && coord < r.top() + r.height();
}

namespace {
std::vector<int> screenCoords(const CScopeView& view, const std::vector<GridLine>& lines, bool vertical,
                              int extent, ZoomRatio zoom) {
    std::vector<int> out;
    const QRect r = view.GetImageRect();
    const QPoint scroll = view.ScrollPosition();
    for (int index : GridLineIndicesAlong(lines, vertical, extent)) {
        const int pos = lines[std::size_t(index)].position;
        if (vertical) {
            const int x = GridLineViewCoord(pos, r.left(), zoom) - scroll.x();
            out.push_back(view.viewport()->mapToGlobal(QPoint(x, 0)).x());
        } else {
            const int y = GridLineViewCoord(pos, r.top(), zoom) - scroll.y();
            out.push_back(view.viewport()->mapToGlobal(QPoint(0, y)).y());
        }
    }
    return out;
}
} // namespace

std::vector<int> CScopeView::GetVerticalGridLineXs() const {
    return screenCoords(*this, gridLines_, true, gridAxisExtent(true), zoom_);
}

std::vector<int> CScopeView::GetHorizontalGridLineYs() const {
    return screenCoords(*this, gridLines_, false, gridAxisExtent(false), zoom_);
}

int CScopeView::GridLineIndexFromOrdinal(int n, bool vertical) const {
    return ::GridLineIndexFromOrdinal(gridLines_, n, vertical, gridAxisExtent(vertical));
}

void CScopeView::BeginGridLineDrag(int screen, bool vertical) {
    // The line is drawn by the next paint (never straight onto the window), so every kind keeps the
    // drag state while it is shown.
    gridDrag_ = {true, vertical, viewCoordFromScreen(screen, vertical)};
    viewport()->update();
}

void CScopeView::MoveGridLineDrag(int oldScreen, int newScreen, bool vertical) {
    if (!gridDrag_.shown)
        return;
    const int oldCoord = viewCoordFromScreen(oldScreen, vertical);
    const int newCoord = viewCoordFromScreen(newScreen, vertical);
    if (!insideAlongAxis(oldCoord, vertical) && !insideAlongAxis(newCoord, vertical)) {
        gridDrag_.coord = newCoord;
        return;
    }
    gridDrag_ = {true, vertical, newCoord};
    viewport()->update();
}

void CScopeView::EndGridLineDrag(int screen, int index, bool vertical) {
    gridDrag_.shown = false;
    const int coord = viewCoordFromScreen(screen, vertical);
    const QRect r = GetImageRect();
    const int position = GridLinePositionFromView(coord, vertical ? r.left() : r.top(), zoom_);
    if (ApplyGridLineDrag(gridLines_, index, vertical, insideAlongAxis(coord, vertical), position))
        SaveGridLines();
    viewport()->update();
}

// The dragged line and the single manual lines, in the grid colour and style. The divided and the
// automatic grid belong to the overlay grid installed in the Grid slot.
void CScopeView::drawManualGrid(QPainter& painter, const QRect& rc) const {
    if (gridMode_ != 2 && gridMode_ != 3)
        return;
    const AppSettings& s = Settings();
    QPen pen(GridPenColour(s.gridColor), 0, GridPenStyle(s.gridStyle));
    painter.save();
    const QPoint scroll = ScrollPosition();
    if (gridDrag_.shown) {
        const int coord = gridDrag_.coord - (gridDrag_.vertical ? scroll.x() : scroll.y());
        if (insideAlongAxis(gridDrag_.coord, gridDrag_.vertical)) {
            // Inverted like the rubber band of a drag: visible on the grid colour itself.
            painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            painter.setPen(QPen(Qt::white, 0, pen.style()));
            if (gridDrag_.vertical)
                painter.drawLine(coord, rc.top(), coord, rc.bottom());
            else
                painter.drawLine(rc.left(), coord, rc.right(), coord);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
    }
    painter.setPen(pen);
    for (const GridLine& line : gridLines_) {
        if ((line.flags & GridLineFlags::Divided) || line.position <= 0)
            continue;
        const int d = MulDiv(line.position, zoom_.num, zoom_.den);
        if (line.flags & GridLineFlags::Vertical)
            painter.drawLine(rc.left() + d, rc.top(), rc.left() + d, rc.bottom());
        else
            painter.drawLine(rc.left(), rc.top() + d, rc.right(), rc.top() + d);
    }
    painter.restore();
}

bool CScopeView::DrawGridIntoDib(PackedDib& image, const ResolutionPair& resolution) const {
    if (gridMode_ < 1 || gridMode_ > 3)
        return false;
    GridBurner burner(image, Settings().gridColor);
    if (!burner.usable())
        return false;
    const bool astronomy = Identity().astronomyMode;
    if (gridMode_ == 1) {
        const LiveFrameGeometry& g = LiveGeometry();
        LiveAutoGridBurn in;
        in.videoWidth = g.videoWidth;
        in.videoHeight = g.videoHeight;
        in.largestWidth = g.largestWidth;
        in.largestHeight = g.largestHeight;
        in.calibration = g.calibration;
        in.binning = g.binningDivisor;
        in.zoom = g.displayZoom;
        in.astronomy = astronomy;
        const int unit = CurrentLengthUnit();
        if (unit > 0 && unit < kUnitSlots)
            in.unitsPerMetre = LengthUnits()[std::size_t(unit)].unitsPerMetre;
        BurnLiveAutoGrid(burner, in);
        return true;
    }
    BurnGridLines(burner, gridLines_, GetCalibrationScale(&resolution), astronomy);
    return true;
}

// ---- markers -------------------------------------------------------------------------------------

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
    settings::Put(profile, settings::kCrossCircleX, crossCircleCentre_.x());
    settings::Put(profile, settings::kCrossCircleY, crossCircleCentre_.y());
}
