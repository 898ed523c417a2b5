#pragma once
// Shape: the polymorphic base of every measurement object drawn on an image. It holds the common
// state (bounds, pens, label, name, cached values), the box hit tests, the eight bounding-box
// handles, the common moves, labels, value texts and the common part of the binary record.
// Geometry is in image pixels; drawing goes through QPainter in view coordinates.
//
// The members are defined by responsibility: shape.cpp (state, copies, the layer's services),
// shape_hit_test.cpp, shape_editing.cpp (handles and moves), shape_drawing.cpp (handles, pens),
// shape_names.cpp and shape_labels.cpp (names, label texts and their placement), shape_values.cpp
// (statistics and value texts), shape_rows.cpp (result rows), shape_properties.cpp and
// shape_serialization.cpp (the common part of the record).

#include "measure/objects/byte_io.h"
#include "measure/objects/geometry.h"
#include "measure/objects/measure_options.h"
#include "measure/objects/shape_owner.h"
#include "measure/objects/value_text.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <Qt>

#include <map>
#include <memory>

class QFont;
class QPainter;
class QPen;

enum DrawType : int {
    DT_NONE = 0,
    DT_SELECT = 1,
    DT_POINT = 2,
    DT_ANGLE3 = 3,
    DT_ANGLE4 = 4,
    DT_LINE = 5,
    DT_RECT2 = 6,
    DT_ELLIPSE2P = 7,
    DT_POLY = 8,
    DT_TEXT = 9,
    DT_PARALLEL2 = 10,
    DT_VERTICAL4 = 11,
    DT_ARC = 12,
    DT_CIRCLE1 = 13,
    DT_CIRCLE2 = 14,
    DT_CIRCLE3 = 15,
    DT_ANNULUS = 16,
    DT_ANNULUS3 = 17,
    DT_VERTICAL3 = 18,
    DT_VLINE = 19,
    DT_HLINE = 20,
    DT_TWOCIRCLE3 = 21,
    DT_TWOCIRCLE1 = 22,
    DT_PARALLEL4 = 23,
    DT_CURVE1 = 24,
    DT_CURVE2 = 25,
    DT_ARROW = 26,
    DT_LINE3P = 27,
    DT_VLINE3P = 28,
    DT_HLINE3P = 29,
    DT_LINEMULTI = 30,
    DT_ELLIPSE5P = 31,
    DT_RECT3 = 32,
    DT_PROFILEDEGREE = 33,
    DT_CIRCLEHOLLOWNESS = 34,
    DT_POLYHOLLOWNESS = 35,
    DT_FLATNESSRATIO = 36,
    DT_MEAOBJ = 37,
    DT_SCALEBAR = 38,
};

// Record versions the readers accept and the one the writers produce.
constexpr int kRecordVersionMin = 1;
constexpr int kRecordVersion = 12;
// The version whose only change is 32-bit random-curve points; written only by files that need it.
constexpr int kWideCurveRecordVersion = 13;
// Bytes of the common part of a record by version.
int CommonRecordSize(int version);
constexpr int kShapeNameUnits = 64;

// Move flags that make a move refresh the summary rows too (not a drag step).
constexpr unsigned kMoveFlagEndDrag = 0x1000;
constexpr unsigned kMoveFlagKeyboard = 0x2000;
// A drag step refreshes only the object's own row; the summary rows wait for the end of the drag.
inline bool RefreshesRowOnly(unsigned moveFlags) {
    return (moveFlags & (kMoveFlagEndDrag | kMoveFlagKeyboard)) == 0;
}

// What the line-profile plot reads of an object.
struct ShapeGeometry {
    int kind = 0;
    LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0; // end points (lines, arrows) or the bounds
    std::vector<POINT> points;
    std::vector<POINT> innerPoints;
    QString name;
    // Frees the point arrays and the name; the kind stays.
    void Clear();
};

class Shape {
public:
    explicit Shape(int storedKind);
    Shape(int storedKind, RECT bounds);
    virtual ~Shape();
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;

    // ---- virtual operations, in their fixed order ----
    virtual void ReleaseData() {}
    virtual int GetObjectKind() const { return storedKind_; }
    virtual int GetDrawType() const = 0;
    virtual void GetGeometry(ShapeGeometry& out) const;
    virtual void Draw(QPainter& painter, bool exportMode) = 0;
    virtual void DrawHandles(QPainter& painter) const;
    // Anchor of the name label in view coordinates and the placement code 1..9; 0: no label.
    virtual int GetLabelAnchor(QPoint* anchor) const;
    virtual bool IsNameShown() const;
    virtual bool IsValueShown() const { return IsNameShown(); }
    virtual void DrawLabel(QPainter& painter, bool exportMode);
    virtual bool GetValueText(QString* text) const;
    virtual bool HasSingleLabel() const { return true; }
    virtual void DrawValueLabels(QPainter& painter, bool layoutOnly, bool exportMode);
    virtual void ResetValueLabelRects() {}
    virtual int GetHandleCount() const { return 8; }
    virtual PointD GetHandlePoint(int i) const;
    virtual void GetHandleRect(int i, PointD* topLeft, PointD* bottomRight) const;
    virtual bool HitTest(POINT p) const;
    // A box in image pixels, pen included, holding every point HitTest takes once grown on each
    // side by twice the hit distance of the zoom plus 2 pixels (HitReach); false when the class
    // cannot bound its test (it is then tried at every point). A class that overrides HitTest
    // overrides this too.
    virtual bool GetHitExtent(RECT* extent) const;
    virtual bool IsInRect(RECT r) const;
    virtual bool HitTestLabel(QPoint client, int* which) const;
    virtual int HitTestPart(POINT) const { return -1; }
    virtual bool ClampOffset(POINT* offset) const;
    virtual int HitTestHandle(POINT p, bool handlesShown) const;
    virtual void BeginHandleDrag() {}
    virtual void MoveHandle(int i, POINT p, unsigned flags);
    virtual void TrackPoint(POINT, unsigned) {}
    virtual bool AddPoint(POINT, unsigned) { return false; }
    // Clamps the offset, moves the geometry, repaints and tells the change.
    virtual void Move(POINT offset, unsigned flags);
    // Moves the whole object by an offset already clamped: geometry only, nothing repainted or told.
    virtual void ShiftBy(POINT offset);
    virtual void MovePart(POINT, int, unsigned) {}
    virtual void MoveLabel(POINT offset, int which);
    virtual Qt::CursorShape GetHandleCursor(int i) const;
    // A new object of the same class with the same state (CopyFrom plus the class's own fields).
    virtual std::unique_ptr<Shape> CloneShape() const = 0;
    virtual void Translate(int dx, int dy);
    virtual bool Serialize(ByteWriter& out, int originX, int originY) const;
    // Reads the rest of a record whose size and stored kind were already taken; `in` holds exactly
    // the record's remaining bytes.
    virtual bool Deserialize(ByteReader& in, std::uint32_t recordSize, int version);
    virtual std::uint32_t GetSerializedSize() const = 0;
    // The lowest file version that can carry this object's record.
    virtual int RequiredRecordVersion() const { return kRecordVersion; }
    virtual bool ShowEditDialog() { return false; }
    virtual int GetCalibratedPoints(std::vector<PointD>*) const { return 0; }
    virtual bool GetAreaPair(double*, double*) const { return false; }
    virtual bool GetArea(double*) const { return false; }
    virtual bool GetLength(double*) const { return false; }
    virtual bool GetAngle(double*) const { return false; }
    virtual bool GetEndPoint1(PointD*) const { return false; }
    virtual bool GetEndPoint2(PointD*) const { return false; }
    virtual bool GetCenter(PointD*) const { return false; }
    virtual bool GetCenterPair(PointD*, PointD*) const { return false; }
    virtual bool GetRadius(double*) const { return false; }
    virtual bool GetRadiusPair(double*, double*) const { return false; }
    virtual bool GetSecondLength(double*) const { return false; }
    virtual bool GetSecondAngle(double*) const { return false; }
    virtual bool GetDistance(double*) const { return false; }
    virtual bool GetWidth(double*) const { return false; }
    virtual bool GetHeight(double*) const { return false; }
    virtual bool GetEccentricity(double*) const { return false; }
    virtual int GetSegmentCount() const { return 0; }
    virtual bool GetSegmentLength(int, double*) const { return false; }
    virtual int GetVertexAngleCount() const { return 0; }
    virtual bool GetVertexAngle(int, double*) const { return false; }
    virtual bool GetMeanSegmentLength(double* v) const;
    virtual bool GetMeanVertexAngle(double* v) const;
    virtual bool GetSegmentLengthDeviation(double* v) const;
    virtual bool GetVertexAngleDeviation(double* v) const;
    virtual bool GetMeanIntensity(double*) const { return false; }
    virtual bool GetSecondMeanIntensity(double*) const { return false; }
    virtual void CollectResults(MeasureResults& results, bool useCache);
    virtual bool SetCoordinate(int i, POINT edited);
    virtual bool ApplyProperty(const PropertyItem&) { return false; }
    virtual double GetZoomedPenWidth() const;
    virtual QPen CreateZoomedPen() const;

    // ---- plain operations ----
    // Copies the common state (not the custom values; the label rectangle is emptied).
    void CopyFrom(const Shape& other);
    // A copy; with a layer it is appended there (and the layer owns it).
    Shape* Clone(ShapeOwner* layer) const;
    std::unique_ptr<Shape> CloneOwned() const { return CloneShape(); }

    double GetUnitScale() const;
    bool IsCalibrated() const;
    bool IsSelected() const;
    void RedrawView();
    void Invalidate();
    void NotifyEvent(MeasureEvent code);
    void NotifyChanged(bool rowOnly);

    int GetAutoNameIndex() const;
    bool GetDisplayName(QString* name) const;
    bool BuildLabelText(QString* text) const;
    void LayoutLabels(const QFontMetrics& metrics);

    // Formatters (empty text and false when the object has no such value).
    bool FormatArea(QString* t) const;
    bool FormatFirstArea(QString* t) const;
    bool FormatSecondArea(QString* t) const;
    bool FormatLength(QString* t) const;
    bool FormatAngle(QString* t) const;
    bool FormatEndPoint1(QString* t) const;
    bool FormatEndPoint2(QString* t) const;
    bool FormatCenter(QString* t) const;
    bool FormatRadius(QString* t) const;
    bool FormatDiameter(QString* t) const;
    bool FormatFirstRadius(QString* t) const;
    bool FormatSecondRadius(QString* t) const;
    bool FormatFirstDiameter(QString* t) const;
    bool FormatSecondDiameter(QString* t) const;
    bool FormatDistance(QString* t) const;
    bool FormatWidth(QString* t) const;
    bool FormatHeight(QString* t) const;
    bool FormatEccentricity(QString* t) const;
    bool FormatMeanSegmentLength(QString* t) const;
    bool FormatMeanVertexAngle(QString* t) const;
    bool FormatLengthDeviation(QString* t) const;
    bool FormatAngleDeviation(QString* t) const;
    bool FormatHollowness(QString* t) const;
    bool FormatProfileDegree(QString* t) const;
    bool FormatFlatnessRatio(QString* t) const;
    bool FormatEdgeCount(QString* t) const;
    bool FormatSegmentCount(QString* t) const;
    bool FormatTotalLength(QString* t) const;
    bool FormatPerimeter(QString* t) const;
    bool FormatMeanIntensity(QString* t, bool useCache);
    // The text of a measurement-table column code 1..24 (false: the column has nothing here).
    bool FormatColumn(int code, QString* t, bool useCache);

    // Row builders ("NA" where a value cannot be computed).
    void AddLengthRow(MeasureResults& r, const QString& caption) const;
    void AddAreaRow(MeasureResults& r) const;
    void AddAngleRows(MeasureResults& r) const;
    void AddWidthRow(MeasureResults& r) const;
    void AddHeightRow(MeasureResults& r) const;
    void AddPixelPointRow(MeasureResults& r, const QString& caption, POINT p) const;
    void AddPointRow(MeasureResults& r, const QString& caption, PointD p) const;
    void AddCenterRow(MeasureResults& r, const QString& caption) const;
    void AddRadiusRow(MeasureResults& r) const;
    void AddDiameterRow(MeasureResults& r) const;
    void AddEccentricityRow(MeasureResults& r) const;
    void AddDistanceRow(MeasureResults& r) const;
    void AddSlopeRow(MeasureResults& r, int dx, int dy) const;
    void AddLastSegmentRow(MeasureResults& r, const QString& caption) const;
    void AddSegmentCountRow(MeasureResults& r, const QString& caption) const;
    void AddVertexAngleListRow(MeasureResults& r) const;
    void AddMeanSegmentRow(MeasureResults& r, const QString& caption) const;
    void AddMeanVertexAngleRow(MeasureResults& r) const;
    void AddLengthDeviationRow(MeasureResults& r) const;
    void AddAngleDeviationRow(MeasureResults& r) const;
    void AddHollownessRow(MeasureResults& r) const;
    void AddMeanIntensityRow(MeasureResults& r, bool useCache);

    void AddNameItem(MeasureResults& r) const;
    void AddLabelTypeItem(MeasureResults& r) const;
    void AddPenItems(MeasureResults& r, COLORREF defaultColor) const;
    void AddFillItems(MeasureResults& r, COLORREF defaultColor) const;
    bool ApplyPenProperty(const PropertyItem& item);
    bool ApplyFillProperty(const PropertyItem& item);
    bool ApplyLabelPosition(const PropertyItem& item);

    // ---- common state ----
    RECT bounds{0, 0, 0, 0};
    ShapeOwner* layer = nullptr;
    // The owner's last numbering of its list put this shape here (a hint it checks before use).
    mutable int layerPositionHint = -1;
    BOOL frameFlag = 0;
    LOGPEN pen;
    BOOL fillFlag = 0;
    LOGBRUSH brush;
    POINT labelOffset{0, 0};
    std::uint8_t labelType = 0;
    std::uint8_t labelPosition = 0;
    QRect labelRect; // client coordinates; empty when no label was drawn
    bool complete = false;
    double meanIntensity = -1.0;
    double secondMeanIntensity = -1.0;
    std::map<QString, QString> customValues;

    int storedKind() const { return storedKind_; }
    const QString& name() const { return name_; }
    // Keeps at most 63 units.
    void SetName(const QString& name);

    // How far past its extent an object's hit test reaches at this zoom (see GetHitExtent).
    static double HitReach(double zoomRatio);
    // The pen's reach past the geometry, for hit extents.
    double PenReach() const { return pen.lopnWidth.x / 2 + 1; }

    // Box test of a rectangle with the pen inflation (or without, for the scale bar).
    bool BoxHit(RECT r, POINT p, bool withPen = true) const;
    // Segment test: the box of the ends, then the distance to the line.
    bool SegmentHit(PointD a, PointD b, POINT p) const;
    // Zoom ratio r1 / r2 of the view (1 without a layer).
    double ZoomRatio() const;
    ViewMapping Mapping() const;
    QPoint ImageToView(PointD p) const;
    // The rectangle objects may occupy (empty without a layer).
    RECT LayerImageRect() const;

protected:
    // Sets a property field from the property pane: a change is repainted and announced (event 13);
    // true either way, as a handled item is.
    template <typename Field, typename Value> bool SetProperty(Field& field, Value value) {
        if (field == Field(value))
            return true;
        Invalidate();
        field = Field(value);
        NotifyEvent(MeasureEvent::ShapePropertyChanged);
        Invalidate();
        return true;
    }
    // Clamps a move of a label (window coordinates) so that it stays within the image's window
    // rectangle; false when nothing of the move remains.
    bool ClampLabelMove(const QRect& label, POINT* offset) const;
    // The label font: the export font while the set is drawn for an export, else the screen's.
    const QFont& LabelFont() const;
    // A label text in the label colour at its placement, framed when selected on the screen.
    void DrawLabelBox(QPainter& painter, const QRect& box, int code, const QString& text,
                      bool exportMode) const;
    // Places a text of the given size by the placement code around the anchor.
    static QRect PlaceLabel(QPoint anchor, int code, QSize size);
    static int AlignmentOf(int code);
    bool FormatPairOrSingle(bool hasPair, double a, double b, bool hasSingle, double single,
                            QString* t) const;

private:
    int storedKind_;
    QString name_;
};

// The box hit-test rule with an explicit minimum extent (hit size over zoom) and pen half width.
bool BoxContains(RECT r, POINT p, double minExtent, int penHalf);
// Whether a label rectangle in window coordinates holds the point; as window rectangles do, it
// excludes its right and bottom edges. Never for an empty rectangle (a label not drawn).
bool WindowRectContains(const QRect& r, QPoint p);
// Clamps a label move so that the label stays within the limit (or where it already reaches past
// it); false when nothing of the move remains.
bool ClampLabelOffset(RECT label, RECT limit, POINT* offset);
