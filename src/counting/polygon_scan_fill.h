#pragma once
// Filling small polygons straight into a 32-bit picture by scanlines: each pixel row takes the spans
// between the polygon's edge crossings at the row's centre, paired in order (the even-odd rule, as
// QPainter's default fill). A pixel is filled when its centre lies inside, so polygons that share an
// edge neither overlap nor leave a gap. The surface plot draws its many quads and triangles this way:
// a painter call per polygon costs far more than the few pixels each one covers.

#include <QImage>
#include <QPointF>

// Fills the polygon of `count` points (3 or 4) with the colour, clipped to the picture, which is
// 32 bits a pixel (RGB32 or ARGB32).
void ScanFillPolygon(QImage& picture, const QPointF* points, int count, QRgb colour);
