#pragma once
// The texts of the status panes an image window feeds (platform/status_pane_ids.h): the Size (a live
// window's LiveSize), the Zoom, the Selection, the bits per pixel with the image's resolution
// (BitsAndResolution, the resolution's text from view/resolution_text.h), the ruler unit (cmd::ID_PANE_UNIT)
// and a live window's magnification (cmd::ID_PANE_MAGNIFICATION).

#include <QRectF>
#include <QString>

// "ids_zoom: n%" with numerator x 100 / denominator, rounded as MulDiv rounds.
QString ZoomPaneText(int numerator, int denominator);

// "ids_bpp: n" in the astronomy mode, else "ids_bpp: n, ids_res: resolution".
QString BitsResolutionPaneText(int bitsPerPixel, bool astronomyMode, const QString& resolution);

// "w × h" with the translated multiplication sign.
QString SizePaneText(int width, int height);
// "ids_selection: w × h" of the rectangle with each edge rounded (+0.5, truncated); empty without one.
QString SelectionPaneText(const QRectF* selection);
// The unit's name, followed by the power of ten of the ruler labels ("x1000", "1/1000") when the
// labels' exponent reaches the threshold in size.
QString UnitPaneText(const QString& unitName, int exponent, int threshold);
// "name: pixels per metre" (two decimals) of the current magnification entry, "ids_pixel: 0" without.
QString MagnificationPaneText(const QString* name, double pixelsPerMetre);
