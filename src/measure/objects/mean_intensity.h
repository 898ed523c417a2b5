#pragma once
// Mean grey level of the image pixels under a region. The grey level of a pixel comes from three
// luminance tables (0.299 R + 0.587 G + 0.114 B, each product truncated); deep grey images (9 to 16
// bits) count their own sample value, so their mean is on their real range.

#include "image/packed_dib.h"
#include "measure/objects/geometry.h"

#include <cstdint>
#include <functional>

void EnsureLuminanceTables();
// Grey level of the pixel at (x, y), y counted from the top; the caller keeps (x, y) inside.
std::uint32_t GreyLevelAt(const PackedDib& image, int x, int y);

// The general loop: pixels of the box [left, right) x [top, bottom) inside the image for which
// `inside` is true. False when none is counted.
bool MeanIntensityInBox(const PackedDib& image, RECT box, const std::function<bool(int, int)>& inside,
                        double* mean);
// Every pixel of the normalised rectangle; false when it is empty.
bool MeanIntensityInRect(const PackedDib& image, RECT rect, double* mean);
// Pixels of the ellipse inscribed in the normalised rectangle.
bool MeanIntensityInEllipse(const PackedDib& image, RECT rect, double* mean);
// Pixels whose winding number about the polygon is not 0 (at least three points).
bool MeanIntensityInPolygon(const PackedDib& image, const POINT* points, int count, double* mean);
// Pixels strictly inside the rectangle of three corners p0, p1, p2 whose first side has angle theta.
bool MeanIntensityInRotatedRect(const PackedDib& image, POINT p0, POINT p1, POINT p2, double theta,
                                double* mean);
// Pixels whose distances to the two foci sum to less than 2a.
bool MeanIntensityInFocalEllipse(const PackedDib& image, const EllipseFit& fit, double* mean);
// Pixels whose distance from the centre lies in [inner, outer] (a disc for inner 0), over the box
// from the last column and row the disc reaches.
bool MeanIntensityInRing(const PackedDib& image, PointD centre, double inner, double outer, double* mean);
