// The overlays an image view keeps itself: the manual grid lines (loading and saving them, the line
// drag that the rulers drive with screen coordinates, burning the grid into captures), the live
// markers (crosshairs and circles, the autofocus zone) and the measuring cursor lines. Grid positions
// are image pixels (live views: shown frame pixels, so that adding, drawing, the ruler handles and
// burning into captures all agree).

#include "view/ui/view_grid_markers.h"

#include "config/app_identity.h"
#include "document/live_geometry.h"
#include "measure/objects/magnification_table.h"
#include "measure/objects/units.h"
#include "platform/app_settings.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "view/grid_presets.h"
#include "view/grid_spacing.h"
#include "view/marker_geometry.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_ruler.h"
#include "view/ui/scope_view.h"
#include "view/ui/view_zoom.h"

#include <QDateTime>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {
constexpr std::uint32_t kAfZoneShownMs = 3000;

std::uint32_t tickCount() {
    // Cutting the milliseconds to 32 bits makes the count wrap about every 49.7 days, so only the
    // difference of two values means anything, not which one is larger.
    return std::uint32_t(QDateTime::currentMSecsSinceEpoch());
}
} // namespace

// Only the mode is read here; the lines stay empty until LoadGridLinesOnce or a setter fills them.
ViewGridMarkers::ViewGridMarkers(CScopeView& view)
    : view_(view), gridMode_(settings::Get(AppProfile(), settings::kGridMode)) {}

// Changes the list in memory only; the profile keeps its old lines until SaveGridLines is called.
void ViewGridMarkers::SetGridLines(std::vector<GridLine> lines) {
    gridLines_ = std::move(lines);
    view_.viewport()->update();
}

bool ViewGridMarkers::LoadGridLinesOnce() {
    if (gridLinesLoaded_)
        return false;
    // Set before the mode is looked at, so a first call in mode 0 or 1 uses up the one read and
    // returns true with no lines taken.
    gridLinesLoaded_ = true;
    if (gridMode_ != 2 && gridMode_ != 3)
        return true;
    QByteArray bytes;
    if (settings::Get(AppProfile(), settings::kGridLines, &bytes))
        gridLines_ = GridLinesForMode(GridLinesFromBytes(bytes), gridMode_);
    return true;
}

void ViewGridMarkers::SaveGridLines() const {
    settings::Put(AppProfile(), settings::kGridLines, GridLinesToBytes(gridLines_));
}

// A vertical line is placed along x, so its range is the picture's width; a horizontal one takes
// the height.
int ViewGridMarkers::gridAxisExtent(bool vertical) const {
    const QSize size = view_.PictureSize();
    return vertical ? size.width() : size.height();
}

// Gives a view coordinate, that is the client position plus the scroll offset: a screen x that
// maps to client 120 in a view scrolled by 300 gives 420. The drag state keeps this form, and
// drawing takes the scroll off again.
int ViewGridMarkers::viewCoordFromScreen(int screen, bool vertical) const {
    const QPoint client = view_.viewport()->mapFromGlobal(vertical ? QPoint(screen, 0) : QPoint(0, screen));
    const QPoint scroll = view_.ScrollPosition();
    return vertical ? client.x() + scroll.x() : client.y() + scroll.y();
}

// Expects a view coordinate with the scroll included, the same terms as GetImageRect. For a
// picture at left 10 with width 100, 11 to 109 pass while 10 and 110 do not.
bool ViewGridMarkers::insideAlongAxis(int coord, bool vertical) const {
    const QRect r = view_.GetImageRect();
    if (r.isEmpty())
        return false;
    // Strictly inside: a line on the picture's edge is not a line in it.
    return vertical ? coord > r.left() && coord < r.left() + r.width()
                    : coord > r.top() && coord < r.top() + r.height();
}

// Goes the opposite way to viewCoordFromScreen: image pixel to view coordinate through the zoom,
// minus the scroll to client terms, then to the screen. The results are only right for the current
// zoom, scroll and window position, so they have to be asked for again after any of these changes.
std::vector<int> ViewGridMarkers::screenCoords(bool vertical) const {
    std::vector<int> out;
    const ZoomRatio zoom = view_.Zooming().Zoom();
    const QRect r = view_.GetImageRect();
    const QPoint scroll = view_.ScrollPosition();
    for (int index : GridLineIndicesAlong(gridLines_, vertical, gridAxisExtent(vertical))) {
        const int pos = gridLines_[std::size_t(index)].position;
        if (vertical) {
            const int x = GridLineViewCoord(pos, r.left(), zoom) - scroll.x();
            out.push_back(view_.viewport()->mapToGlobal(QPoint(x, 0)).x());
        } else {
            const int y = GridLineViewCoord(pos, r.top(), zoom) - scroll.y();
            out.push_back(view_.viewport()->mapToGlobal(QPoint(0, y)).y());
        }
    }
    return out;
}

std::vector<int> ViewGridMarkers::GetVerticalGridLineXs() const {
    return screenCoords(true);
}

std::vector<int> ViewGridMarkers::GetHorizontalGridLineYs() const {
    return screenCoords(false);
}

int ViewGridMarkers::GridLineIndexFromOrdinal(int n, bool vertical) const {
    // The leading :: is needed: inside the class the plain name finds this two-argument member,
    // which hides the free function.
    return ::GridLineIndexFromOrdinal(gridLines_, n, vertical, gridAxisExtent(vertical));
}

void ViewGridMarkers::BeginGridLineDrag(int screen, bool vertical) {
    // The line is drawn by the next paint (never straight onto the window), so every kind keeps the
    // drag state while it is shown.
    gridDrag_ = {true, vertical, viewCoordFromScreen(screen, vertical)};
    view_.viewport()->update();
}

void ViewGridMarkers::MoveGridLineDrag(int oldScreen, int newScreen, bool vertical) {
    if (!gridDrag_.shown)
        return;
    const int oldCoord = viewCoordFromScreen(oldScreen, vertical);
    const int newCoord = viewCoordFromScreen(newScreen, vertical);
    // With both ends outside the picture nothing of the line was or will be visible, so the
    // position is only noted. For a picture at left 10 and width 100, a move from 5 to 8 paints
    // nothing, while 8 to 20 does, and so does the way back, which removes the old line.
    if (!insideAlongAxis(oldCoord, vertical) && !insideAlongAxis(newCoord, vertical)) {
        gridDrag_.coord = newCoord;
        return;
    }
    gridDrag_ = {true, vertical, newCoord};
    view_.viewport()->update();
}

void ViewGridMarkers::EndGridLineDrag(int screen, int index, bool vertical) {
    // Cleared before the repaint, so that the next paint shows the list's lines without the
    // dragged one.
    gridDrag_.shown = false;
    const int coord = viewCoordFromScreen(screen, vertical);
    const QRect r = view_.GetImageRect();
    const int position =
        GridLinePositionFromView(coord, vertical ? r.left() : r.top(), view_.Zooming().Zoom());
    // Whether the line was dropped inside the picture is passed along with its position; the
    // profile is written only when the call reports true.
    if (ApplyGridLineDrag(gridLines_, index, vertical, insideAlongAxis(coord, vertical), position))
        SaveGridLines();
    view_.viewport()->update();
}

// The dragged line and the single manual lines, in the grid colour and style. The divided and the
// automatic grid belong to the overlay grid installed in the Grid slot.
void ViewGridMarkers::SetGridMode(int mode) {
    gridMode_ = std::clamp(mode, 0, 3);
    // Only the first record is tested, as a divided grid is held as a single record at the front.
    // The stored lines are not touched here: the profile gets the new mode but keeps its old list
    // until SaveGridLines.
    if (gridMode_ == 2 && !gridLines_.empty() && (gridLines_.front().flags & GridLineFlags::Divided))
        gridLines_.clear();
    settings::Put(AppProfile(), settings::kGridMode, gridMode_);
    gridChanged();
}

void ViewGridMarkers::RemoveAllGrids() {
    // In modes 0 and 1 lines still held in memory or in the profile are left alone. In the other
    // two the mode itself stays, only its lines go.
    if (gridMode_ != 2 && gridMode_ != 3)
        return;
    gridLines_.clear();
    SaveGridLines();
    gridChanged();
}

void ViewGridMarkers::SetDividedGrid(const GridLine& record) {
    // SetGridMode(3) stores the mode but leaves the list as it was, so the record is put in and
    // saved afterwards.
    SetGridMode(3);
    gridLines_ = {record};
    SaveGridLines();
    gridChanged();
}

void ViewGridMarkers::ApplyPreset(const std::vector<GridLine>& lines) {
    const bool divided = !lines.empty() && (lines.front().flags & GridLineFlags::Divided);
    // An empty preset has no first line to test and ends in mode 2 with an empty list. The mode
    // reaches the profile through SetGridMode although the lines do not.
    SetGridMode(divided ? 3 : 2);
    gridLines_ = lines;
    gridChanged();
}

bool ViewGridMarkers::CanAddPreset(std::size_t presetCount) const {
    return (gridMode_ == 2 || gridMode_ == 3) && !gridLines_.empty() &&
           presetCount < std::size_t(kMaxGridPresets);
}

// The view and both rulers show the grid.
void ViewGridMarkers::gridChanged() {
    view_.viewport()->update();
    // A view without a frame, or with a frame that has no widget, repaints its viewport alone.
    if (CScopeFrame* frame = view_.Frame(); frame && frame->widget())
        frame->widget()->update();
}

void ViewGridMarkers::drawAutoGrid(QPainter& painter, const QRect& rc) const {
    // Live views leave the whole grid to DrawLiveAutoGrid; the code below works from a still
    // picture's size and the view's zoom.
    if (IsLiveKind(view_.Kind())) {
        DrawLiveAutoGrid(painter, rc, Identity().astronomyMode);
        return;
    }
    const QSize picture = view_.PictureSize();
    if (picture.isEmpty())
        return;
    const ZoomRatio zoom = view_.Zooming().Zoom();
    const AppSettings& s = Settings();
    painter.save();
    // Width 0 makes a cosmetic pen, which stays one device pixel wide under any painter scaling.
    painter.setPen(QPen(GridPenColour(s.gridColor), 0, GridPenStyle(s.gridStyle)));
    for (int y : AutoGridPositions(zoom.num, zoom.den, picture.height(), view_.logicalDpiY())) {
        // Positions are image pixels and become client coordinates here: pixel 100 at zoom 3:2
        // lies 150 below the picture's top.
        const int d = rc.top() + MulDiv(y, zoom.num, zoom.den);
        painter.drawLine(rc.left(), d, rc.right(), d);
    }
    for (int x : AutoGridPositions(zoom.num, zoom.den, picture.width(), view_.logicalDpiX())) {
        const int d = rc.left() + MulDiv(x, zoom.num, zoom.den);
        painter.drawLine(d, rc.top(), d, rc.bottom());
    }
    painter.restore();
}

// Sets no pen of its own and draws with the one DrawManualGrid has put on the painter. One
// spacing, in image pixels, serves both directions; each position is then scaled by the zoom.
void ViewGridMarkers::drawDividedGrid(QPainter& painter, const QRect& rc, const GridLine& record) const {
    const double spacing =
        DividedGridSpacing(record, view_.Document().Calibration(), Identity().astronomyMode);
    const QSize picture = view_.PictureSize();
    const ZoomRatio zoom = view_.Zooming().Zoom();
    for (int x : DividedGridPositions(spacing, picture.width())) {
        const int d = rc.left() + MulDiv(x, zoom.num, zoom.den);
        painter.drawLine(d, rc.top(), d, rc.bottom());
    }
    for (int y : DividedGridPositions(spacing, picture.height())) {
        const int d = rc.top() + MulDiv(y, zoom.num, zoom.den);
        painter.drawLine(rc.left(), d, rc.right(), d);
    }
}

void ViewGridMarkers::DrawManualGrid(QPainter& painter, const QRect& rc) const {
    if (gridMode_ == 1) {
        drawAutoGrid(painter, rc);
        return;
    }
    if (gridMode_ != 2 && gridMode_ != 3)
        return;
    const AppSettings& s = Settings();
    QPen pen(GridPenColour(s.gridColor), 0, GridPenStyle(s.gridStyle));
    painter.save();
    const QPoint scroll = view_.ScrollPosition();
    if (gridDrag_.shown) {
        // The painter needs client terms, so the scroll is taken off for drawing, while the inside
        // test below wants the view coordinate as stored.
        const int coord = gridDrag_.coord - (gridDrag_.vertical ? scroll.x() : scroll.y());
        if (insideAlongAxis(gridDrag_.coord, gridDrag_.vertical)) {
            // Inverted like the rubber band of a drag: visible on the grid colour itself.
            painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            painter.setPen(QPen(Qt::white, 0, pen.style()));
            if (gridDrag_.vertical)
                painter.drawLine(coord, rc.top(), coord, rc.bottom());
            else
                painter.drawLine(rc.left(), coord, rc.right(), coord);
            // Has to be put back before the lines of the list are drawn, or they would be combined
            // with the picture by XOR as well instead of showing the grid colour.
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
    }
    painter.setPen(pen);
    const ZoomRatio zoom = view_.Zooming().Zoom();
    for (const GridLine& line : gridLines_) {
        if (line.flags & GridLineFlags::Divided) {
            drawDividedGrid(painter, rc, line);
            continue;
        }
        // Position 0 would fall on the picture's left or top edge, which does not count as a line
        // in it.
        if (line.position <= 0)
            continue;
        // A line at pixel 200 shown at 1:2 is drawn 100 from the picture's left or top edge.
        const int d = MulDiv(line.position, zoom.num, zoom.den);
        if (line.flags & GridLineFlags::Vertical)
            painter.drawLine(rc.left() + d, rc.top(), rc.left() + d, rc.bottom());
        else
            painter.drawLine(rc.left(), rc.top() + d, rc.right(), rc.top() + d);
    }
    painter.restore();
}

// Works on the captured pixels themselves, so neither the view's zoom nor its scroll enters for
// the listed lines. True means that the picture's kind could be drawn on, even if the list of mode
// 2 or 3 is empty.
bool ViewGridMarkers::DrawGridIntoDib(PackedDib& image, const ResolutionPair& resolution) const {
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
        // Only indices from 1 to kUnitSlots - 1 pick a table entry; otherwise the field keeps the
        // default of LiveAutoGridBurn.
        if (unit > 0 && unit < kUnitSlots)
            in.unitsPerMetre = LengthUnits()[std::size_t(unit)].unitsPerMetre;
        BurnLiveAutoGrid(burner, in);
        return true;
    }
    // The scale comes from the capture's own resolution pair, whereas the grid on screen uses the
    // document's calibration.
    BurnGridLines(burner, gridLines_, GetCalibrationScale(&resolution), astronomy);
    return true;
}

// ---- markers -------------------------------------------------------------------------------------

void ViewGridMarkers::DrawMarker(QPainter& painter, const QRect& rc) const {
    if (view_.Kind() != FrameKind::Video || markerMode_ == MarkerKind::None || crossCircleCentre_.x() < 0 ||
        crossCircleCentre_.y() < 0)
        return;
    // The live display zoom goes first; if either part is zero or negative, the view's own zoom
    // takes its place. CentreMarker chooses in the same way, and the two must agree or a centred
    // marker would be drawn elsewhere.
    ZoomRatio zoom = LiveGeometry().displayZoom;
    if (zoom.num <= 0 || zoom.den <= 0)
        zoom = view_.Zooming().Zoom();
    const QPoint centre(rc.left() + MulDiv(crossCircleCentre_.x(), zoom.num, zoom.den),
                        rc.top() + MulDiv(crossCircleCentre_.y(), zoom.num, zoom.den));
    // Three pixels at 96 dpi, scaled with the screen: 6 at 192 dpi.
    const int gx = MulDiv(3, view_.logicalDpiX(), 96), gy = MulDiv(3, view_.logicalDpiY(), 96);
    const MarkerShapes shapes = MarkerShapesFor(markerMode_, rc, centre, gx, gy);
    painter.save();
    painter.setPen(QPen(GridPenColour(Settings().reticuleColor), 0, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    for (const QLine& line : shapes.lines)
        painter.drawLine(line);
    // Centre and rectangle were already given in client pixels, so the radii are drawn without
    // further scaling.
    for (int radius : shapes.circleRadii)
        painter.drawEllipse(centre, radius, radius);
    painter.restore();
}

void ViewGridMarkers::CentreMarker() {
    const QSize client = view_.ClientSize();
    // The middle of the client area plus the scroll, less the picture's corner, is an offset in
    // shown pixels. Multiplying by den/num undoes the zoom: in an unscrolled 800 by 600 client
    // with the picture at (0,0) and zoom 1:2, (400,300) becomes image pixel (800,600).
    const QPoint doc = QPoint(client.width() / 2, client.height() / 2) + view_.ScrollPosition() -
                       view_.GetImageRect().topLeft();
    ZoomRatio zoom = LiveGeometry().displayZoom;
    if (zoom.num <= 0 || zoom.den <= 0)
        zoom = view_.Zooming().Zoom();
    crossCircleCentre_ = QPoint(MulDiv(doc.x(), zoom.den, zoom.num), MulDiv(doc.y(), zoom.den, zoom.num));
    view_.viewport()->update();
}

void ViewGridMarkers::ChooseMarker(int kind) {
    if (markerMode_ == kind) {
        SetMarkerMode(MarkerKind::None);
        return;
    }
    SetMarkerMode(kind);
    const QSize frame = view_.PictureSize();
    // A centre still within the frame is kept, so changing from one marker to another does not
    // move it. The initial (-1,-1) fails the test and is centred.
    const bool inside = crossCircleCentre_.x() >= 0 && crossCircleCentre_.y() >= 0 &&
                        crossCircleCentre_.x() < frame.width() && crossCircleCentre_.y() < frame.height();
    if (!inside)
        CentreMarker();
}

void ViewGridMarkers::SetMarkerMode(int mode) {
    markerMode_ = mode;
    view_.viewport()->update();
}

void ViewGridMarkers::SetAfZone(int zone) {
    afZone_ = zone;
    afZoneShownAt_ = tickCount();
    view_.viewport()->update();
    // Once the zone is no longer shown the picture goes back to the plain path.
    QTimer::singleShot(kAfZoneShownMs + 10, &view_, [this] { view_.viewport()->update(); });
}

bool ViewGridMarkers::AfZoneShown() const {
    // Unsigned subtraction keeps the test right across a wrap of the tick count.
    return afZone_ >= 0 && tickCount() - afZoneShownAt_ < kAfZoneShownMs;
}

// The next live view in astronomy mode starts its markers where this one left them.
void ViewGridMarkers::WriteCrossCircleCentre() const {
    if (view_.Kind() != FrameKind::Video || !Identity().astronomyMode)
        return;
    // Without a centre nothing is written, and the values stored earlier stay.
    if (crossCircleCentre_.x() < 0 || crossCircleCentre_.y() < 0)
        return;
    Profile& profile = AppProfile();
    settings::Put(profile, settings::kCrossCircleX, crossCircleCentre_.x());
    settings::Put(profile, settings::kCrossCircleY, crossCircleCentre_.y());
}

// Has to follow the conditions of the drawing methods: an overlay that is drawn but not reported
// here could be left out of the composed picture. A running drag counts even with an empty list,
// but only in modes 2 and 3, the ones in which DrawManualGrid draws it.
bool ViewGridMarkers::HasSomethingToDraw() const {
    if (gridMode_ == 1)
        return true;
    if ((gridMode_ == 2 || gridMode_ == 3) && (!gridLines_.empty() || gridDrag_.shown))
        return true;
    return (view_.Kind() == FrameKind::Video && markerMode_ != 0) || AfZoneShown();
}

// ---- measuring cursor lines ----------------------------------------------------------------------

void ViewGridMarkers::ShowCursorLines(QPoint client) {
    // Without a line style there is nothing to move: no repaint on every mouse move.
    if (Settings().measuringCursorLines < 0)
        return;
    cursorPoint_ = client;
    cursorLinesShown_ = true;
    view_.viewport()->update();
}

void ViewGridMarkers::HideCursorLines() {
    cursorLinesShown_ = false;
    view_.viewport()->update();
}

void ViewGridMarkers::DrawCursorLines(QPainter& painter) const {
    const int style = Settings().measuringCursorLines;
    if (style < 0)
        return;
    const QRect client(QPoint(0, 0), view_.ClientSize());
    painter.save();
    // Inverted, so the lines show on any picture.
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    // This mode inverts the source before the XOR, so black flips every bit beneath it. Where two
    // lines cross, the pixel is flipped twice and shows the picture again.
    painter.setPen(QPen(Qt::black, 0));
    const int x = cursorPoint_.x(), y = cursorPoint_.y();
    // Style 0 takes one pass through the point itself; style 5 takes two, with lines at x - 5 and
    // x + 5 and at y - 5 and y + 5, leaving the point clear between them.
    const int offsets[] = {style == 0 ? 0 : -style, style == 0 ? 0 : style};
    for (int i = 0; i < (style == 0 ? 1 : 2); ++i) {
        painter.drawLine(x + offsets[i], 0, x + offsets[i], client.bottom());
        painter.drawLine(0, y + offsets[i], client.right(), y + offsets[i]);
    }
    painter.restore();
}
