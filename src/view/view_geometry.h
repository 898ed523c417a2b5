#pragma once
// The coordinate rules of an image view: client, document (client + scroll) and image pixels, the
// image rectangle that ties them together, zoom ratios with their limits and ladders, and the fit
// computations. Pure arithmetic, so every view and every test uses exactly the same rounding.

#include "image/zoom_ratio.h"
#include "platform/win32_math.h"

#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>

#include <array>
#include <cstdint>
#include <optional>

// Limits every ratio to 5 % .. 1600 %.
ZoomRatio ClampZoom(ZoomRatio z);

extern const std::array<ZoomRatio, 30> kStillZoomLadder;
extern const std::array<int, 18> kLiveZoomLadder;

// The next ratio of the still ladder above (zoom in) or below (zoom out) the current one; none at
// the ends.
std::optional<ZoomRatio> StillZoomStep(ZoomRatio current, bool zoomIn);
// The next live percentage above or below the current one; none at the ends.
std::optional<int> LiveZoomStep(int currentPercent, bool zoomIn);

// Displayed size of an image at a zoom.
QSize ZoomedSize(QSize image, ZoomRatio z);

// Image rectangle in document coordinates: centred while smaller than the client area, else at 0.
// Right and bottom are exclusive (left + width).
QRect ImageRectFor(QSize displayed, QSize client);

// Client point to image pixel (may lie outside the image); the caller checks the bounds.
QPoint ClientToImage(QPoint client, QPoint scroll, const QRect& imageRect, ZoomRatio z);
bool InsideImage(QPoint imagePoint, QSize imageSize);

// A float selection in image pixels to document coordinates (sides rounded by +0.5 and truncation).
QRect SelectionToDoc(const QRectF& selection, const QRect& imageRect, ZoomRatio z);

// Clamps a selection into the image; false when nothing is left of it.
bool ClampSelection(QRectF& selection, QSize imageSize);

// The rectangle two document points span, clipped to the image rectangle; empty when nothing is left.
QRect NormaliseDragRect(QPoint a, QPoint b, const QRect& imageRect);

enum class FitMode { Width = -1, Height = -2, Window = -3 };

// Percentage for a fit. Client size excludes scroll bars currently shown; the bars' sizes are passed
// so that a fit that needs the other bar leaves room for it.
int FitZoomPercent(FitMode mode, QSize image, QSize client, bool hBarShown, bool vBarShown, int hBarHeight,
                   int vBarWidth);

// Scroll position that keeps an image point in the middle of the client area along one axis.
int ScrollToKeepCentre(int imageCoord, ZoomRatio z, int clientExtent, int displayedExtent);
