#pragma once
// The grid and marker part of an image view: the manual grid lines (kept in image pixels and stored
// in the profile, dragged by the rulers with screen coordinates, burned into captures), the live
// markers (crosshairs and circles, the autofocus zone) and the measuring cursor lines.

#include "view/grid_lines.h"

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <vector>

struct ResolutionPair;
class CScopeView;
class PackedDib;
class QPainter;

class ViewGridMarkers {
public:
    // Takes the grid mode from the profile (out-of-range values are clamped; none means no grid).
    explicit ViewGridMarkers(CScopeView& view);
    ViewGridMarkers(const ViewGridMarkers&) = delete;
    ViewGridMarkers& operator=(const ViewGridMarkers&) = delete;

    // 0 none, 1 the automatic grid, 2 manual lines, 3 a divided grid.
    int GridMode() const { return gridMode_; }
    // Stores the mode (the default of windows opened later too); manual mode drops a divided grid
    // from the list in memory.
    void SetGridMode(int mode);
    // Modes 2 and 3: the list empties, and so does its stored value.
    void RemoveAllGrids();
    // Mode 3 with the one divided record, stored.
    void SetDividedGrid(const GridLine& record);
    // A preset's lines: mode 3 when its first line is a divided grid, else mode 2 (not stored).
    void ApplyPreset(const std::vector<GridLine>& lines);
    // Add Preset: modes 2 and 3 with lines, while fewer than the most presets exist.
    bool CanAddPreset(std::size_t presetCount) const;
    const std::vector<GridLine>& GridLines() const { return gridLines_; }
    void SetGridLines(std::vector<GridLine> lines);
    // Takes the stored lines back when the grid mode is 2 or 3 and they are of that mode's kind; only
    // the first call reads them. False when they were read before.
    bool LoadGridLinesOnce();
    void SaveGridLines() const;
    // Burns the grid of modes 1..3 into a captured frame; `resolution` is the capture's resolution
    // pair, which scales a metric divided grid. False when nothing could be drawn on that picture.
    bool DrawGridIntoDib(PackedDib& image, const ResolutionPair& resolution) const;
    // Screen coordinates of the lines of one orientation that lie inside the image, in list order.
    std::vector<int> GetVerticalGridLineXs() const;
    std::vector<int> GetHorizontalGridLineYs() const;
    int GridLineIndexFromOrdinal(int n, bool vertical) const;
    void BeginGridLineDrag(int screen, bool vertical);
    void MoveGridLineDrag(int oldScreen, int newScreen, bool vertical);
    void EndGridLineDrag(int screen, int index, bool vertical);
    bool GridDragShown() const { return gridDrag_.shown; }
    void CancelGridDrag() { gridDrag_.shown = false; }
    // The grid of the mode: the automatic grid, or the dragged line, the single lines and the
    // divided grid; `imageRect` is the picture in client terms.
    void DrawManualGrid(QPainter& painter, const QRect& imageRect) const;

    // Live marker overlay of a video view: 0 none, 1 crosshairs, 2 circle, 3 circle with hole.
    int MarkerMode() const { return markerMode_; }
    void SetMarkerMode(int mode);
    // Draws the marker of a video view over the picture (`imageRect` in client terms).
    void DrawMarker(QPainter& painter, const QRect& imageRect) const;
    // The marker commands: the same marker twice switches it off and the view returns to Track;
    // another one puts its centre in the middle of the visible part unless it lies in the frame.
    void ChooseMarker(int kind);
    void CentreMarker();
    // Centre of the cross and circle markers in image pixels; (-1, -1) for none.
    QPoint CrossCircleCentre() const { return crossCircleCentre_; }
    void SetCrossCircleCentre(QPoint centre) { crossCircleCentre_ = centre; }
    // The next live view in astronomy mode starts its markers where this one left them.
    void WriteCrossCircleCentre() const;
    // The autofocus zone last clicked (-1 none); it is shown for three seconds.
    int AfZone() const { return afZone_; }
    void SetAfZone(int zone);
    bool AfZoneShown() const;

    // The measuring cursor lines (style of imgMouse/hv: -1 none, 0 a cross, n two lines each side at n).
    void ShowCursorLines(QPoint client);
    void HideCursorLines();
    bool CursorLinesShown() const { return cursorLinesShown_; }
    // The lines are gone from the window (a repaint or a scroll covered them).
    void ForgetCursorLines() { cursorLinesShown_ = false; }
    void DrawCursorLines(QPainter& painter) const;

    // Whether the grid or a marker must be composed over the picture.
    bool HasSomethingToDraw() const;

private:
    void drawAutoGrid(QPainter& painter, const QRect& imageRect) const;
    void drawDividedGrid(QPainter& painter, const QRect& imageRect, const GridLine& record) const;
    void gridChanged();
    int gridAxisExtent(bool vertical) const;
    int viewCoordFromScreen(int screen, bool vertical) const;
    bool insideAlongAxis(int viewCoord, bool vertical) const;
    std::vector<int> screenCoords(bool vertical) const;

    CScopeView& view_;
    int gridMode_ = 0;
    std::vector<GridLine> gridLines_;
    bool gridLinesLoaded_ = false;
    struct GridDrag {
        bool shown = false;
        bool vertical = false;
        int coord = 0; // view coordinate along the dragged line's axis
    } gridDrag_;
    int markerMode_ = 0;
    QPoint crossCircleCentre_{-1, -1};
    int afZone_ = -1;
    std::uint32_t afZoneShownAt_ = 0;
    bool cursorLinesShown_ = false;
    QPoint cursorPoint_;
};
