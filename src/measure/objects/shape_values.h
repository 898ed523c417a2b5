#pragma once
// ShapeValues: the values role of a measurement object: the quantities it measures (each false by
// default, so that a figure reports only the ones it has), their statistics, and each value as
// text in the current units, down to the text of a measurement-table column. The figure owns it;
// it reads the figure's geometry and no other role.

#include "measure/objects/shape_state.h"

class ShapeValues {
public:
    explicit ShapeValues(Shape& figure) : figure_(&figure) {}
    virtual ~ShapeValues() = default;
    ShapeValues(const ShapeValues&) = delete;
    ShapeValues& operator=(const ShapeValues&) = delete;

    // The figure this role belongs to.
    const Shape& figure() const { return *figure_; }
    Shape& figure() { return *figure_; }

    // ---- measured quantities (in the current units) ----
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
    // Statistics of the segments and vertex angles the figure reports.
    virtual bool GetMeanSegmentLength(double* v) const;
    virtual bool GetMeanVertexAngle(double* v) const;
    virtual bool GetSegmentLengthDeviation(double* v) const;
    virtual bool GetVertexAngleDeviation(double* v) const;
    virtual bool GetMeanIntensity(double*) const { return false; }
    virtual bool GetSecondMeanIntensity(double*) const { return false; }

    // ---- value texts (empty text and false when the object has no such value) ----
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
    // Measures the mean intensity on the layer's picture unless the cache may answer.
    bool FormatMeanIntensity(QString* t, bool useCache);
    // The text of a measurement-table column code 1..24 (false: the column has nothing here).
    bool FormatColumn(int code, QString* t, bool useCache);

protected:
    bool FormatPairOrSingle(bool hasPair, double a, double b, bool hasSingle, double single,
                            QString* t) const;

private:
    Shape* figure_;
};
