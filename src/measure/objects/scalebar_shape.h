#pragma once
// Scalebar: a calibrated scale bar: a bar with a tick at each end and its length above it in the
// current length unit, optionally on a background box and turned by quarter turns. Its line width
// and font size are percentages of sizes taken from the image height, so that they look alike on
// every image and when burned in. The anchor (the bar's middle) is the bounds' left/top corner.

#include "measure/objects/shape.h"

class Scalebar final : public Shape {
    friend class ScalebarResults;
    friend class ScalebarEditing;
    friend class ScalebarValues;
    friend class ScalebarDrawing;

public:
    // With the default scale-bar style of the measurement settings, anchored at a point.
    Scalebar(POINT anchor, std::int32_t pixelLength, double lengthMetres);
    static std::unique_ptr<Scalebar> MakeForRecord();

    enum : std::uint32_t { kTransparent = 1, kWeightNormal = 2, kWeightBold = 4, kWeightHeavy = 8 };

    POINT Anchor() const { return {bounds.left, bounds.top}; }
    // Sizes in image pixels from the image height.
    int LineWidth() const;
    int FontPoints() const;
    int BarPixelLength() const;
    static int Margin();
    // The bar with its ticks' reach across, in image pixels; false for a bar shorter than a pixel.
    bool GetBarRect(RECT* r) const;
    // The label: the pixel length with the pixel unit, or the length in the current unit.
    QString GetLengthText() const;
    // Set a metric length (the pixel length cleared) or a pixel length (the metric one cleared),
    // repainted and announced as a property change; true when the length changed.
    bool SetLengthMetres(double metres);
    bool SetPixelLength(std::int32_t pixels);

    int GetDrawType() const override { return DT_SCALEBAR; }
    bool GetHitExtent(RECT* extent) const override;
    bool IsInRect(RECT r) const override;
    std::unique_ptr<Shape> CloneShape() const override;
    bool Serialize(ByteWriter& out, int originX, int originY) const override;
    bool Deserialize(ByteReader& in, std::uint32_t recordSize, int version) override;
    std::uint32_t GetSerializedSize() const override;
    // The length dialog of the measurement objects' dialogs service: in a unit for a bar with a
    // metric length on a calibrated image, else in pixels; true when the length changed.
    bool ShowEditDialog() override;

    std::int32_t fontPercent = 100;
    COLORREF textColor = 0x0000FF;
    COLORREF backgroundColor = 0xFFFFFF;
    double lengthMetres = 0;
    std::int32_t pixelLength = 0;
    std::int32_t rotation = 0; // quarter turns clockwise
    std::uint32_t styleFlags = kTransparent;
    // The last drawn text's size in view pixels (0 without text), for the hit tests.
    QSize textExtent;

private:
    void AdoptRoles();
    Scalebar();
    // The text box in image pixels by the rotation (empty without a text extent).
    QRectF TextBox() const;
};

// Whether a scale bar's length is asked in a calibrated unit: the image is calibrated and the
// current length unit has a factor. Otherwise it is asked in pixels.
bool AsksCalibratedLength(double pixelsPerMetre);

// The number text of a length in metres in the current unit: all significant digits of a length
// below one unit, trailing zeros removed; empty when the unit or the length is not positive.
QString FormatScaleBarLength(double metres);
