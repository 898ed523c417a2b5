/*
 * Turns zoom ratios into sizes, positions and zoom steps, without keeping any state. The size from
 * ZoomedSize is what ImageRectFor expects, and the rectangle from there is the origin for
 * ClientToImage and SelectionToDoc. All of them must be given the same ratio, or image pixels and
 * screen positions no longer match. Apart from ClampZoom, the functions taking a ratio expect
 * positive terms and do not check them.
 */
#include "view/view_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

ZoomRatio ClampZoom(ZoomRatio z) {
    // An unset ratio such as 0/0 becomes 1:1.
    if (z.num <= 0 || z.den <= 0)
        return {1, 1};
    // The product is taken in 64 bits so that a large term cannot overflow. 1/30 gives 20 < 30 and
    // becomes 1/20, while 1/20 itself passes unchanged.
    if (std::int64_t(z.num) * 20 < z.den)
        return {1, 20};
    if (std::int64_t(z.den) * 16 < z.num)
        return {16, 1};
    return z;
}

// Must stay in ascending order, since StillZoomStep returns the first match it meets; the same
// holds for the live ladder and LiveZoomStep.
const std::array<ZoomRatio, 30> kStillZoomLadder = {
    {{1, 20}, {1, 10}, {1, 8}, {1, 5}, {1, 4},  {3, 10}, {1, 3},  {4, 10}, {1, 2},  {6, 10},
     {2, 3},  {7, 10}, {3, 4}, {4, 5}, {9, 10}, {1, 1},  {3, 2},  {2, 1},  {3, 1},  {4, 1},
     {5, 1},  {6, 1},  {7, 1}, {8, 1}, {10, 1}, {12, 1}, {13, 1}, {14, 1}, {15, 1}, {16, 1}}};

const std::array<int, 18> kLiveZoomLadder = {10, 20, 25, 30, 33,  40,  50,  60,  67,
                                             70, 75, 80, 90, 100, 150, 200, 300, 400};

std::optional<ZoomRatio> StillZoomStep(ZoomRatio current, bool zoomIn) {
    // Compared by cross products so that ratios off the ladder (from a gesture) step correctly.
    auto larger = [&](ZoomRatio r) {
        return std::int64_t(r.num) * current.den > std::int64_t(current.num) * r.den;
    };
    auto smaller = [&](ZoomRatio r) {
        return std::int64_t(r.num) * current.den < std::int64_t(current.num) * r.den;
    };
    if (zoomIn) {
        // From 45/100, 4/10 fails (400 > 450) and 1/2 is the first to pass (100 > 90).
        for (ZoomRatio r : kStillZoomLadder)
            if (larger(r))
                return r;
    } else {
        // Searched from the top, so the first smaller ratio is the nearest one below: 45/100 steps
        // down to 4/10.
        for (auto it = kStillZoomLadder.rbegin(); it != kStillZoomLadder.rend(); ++it)
            if (smaller(*it))
                return *it;
    }
    return std::nullopt;
}

std::optional<int> LiveZoomStep(int currentPercent, bool zoomIn) {
    if (zoomIn) {
        for (int p : kLiveZoomLadder)
            if (p > currentPercent)
                return p;
    } else {
        for (auto it = kLiveZoomLadder.rbegin(); it != kLiveZoomLadder.rend(); ++it)
            if (*it < currentPercent)
                return *it;
    }
    return std::nullopt;
}

QSize ZoomedSize(QSize image, ZoomRatio z) {
    return {MulDiv(image.width(), z.num, z.den), MulDiv(image.height(), z.num, z.den)};
}

QRect ImageRectFor(QSize displayed, QSize client) {
    if (displayed.width() <= 0 || displayed.height() <= 0)
        return {};
    // A displayed width of 300 in a client width of 500 starts at 100; a picture at least as wide
    // as the client starts at 0.
    const int left = displayed.width() < client.width() ? (client.width() - displayed.width()) / 2 : 0;
    const int top = displayed.height() < client.height() ? (client.height() - displayed.height()) / 2 : 0;
    return {left, top, displayed.width(), displayed.height()};
}

QPoint ClientToImage(QPoint client, QPoint scroll, const QRect& imageRect, ZoomRatio z) {
    // den and num change places to undo the zoom: at 2/1 with the image at 100 and no scrolling,
    // client x 150 becomes pixel 25.
    return {MulDiv(client.x() + scroll.x() - imageRect.left(), z.den, z.num),
            MulDiv(client.y() + scroll.y() - imageRect.top(), z.den, z.num)};
}

bool InsideImage(QPoint p, QSize size) {
    return p.x() >= 0 && p.y() >= 0 && p.x() < size.width() && p.y() < size.height();
}

QRect SelectionToDoc(const QRectF& s, const QRect& imageRect, ZoomRatio z) {
    // Rounds to a whole image pixel before zooming, so sides fall on pixel borders: 10.6 becomes
    // 11, and at 2/1 with origin 100 gives 122.
    auto side = [&](double v, int origin) { return MulDiv(int(v + 0.5), z.num, z.den) + origin; };
    const int left = side(s.left(), imageRect.left());
    const int top = side(s.top(), imageRect.top());
    const int right = side(s.right(), imageRect.left());
    const int bottom = side(s.bottom(), imageRect.top());
    // QRect takes its bottom right corner as inclusive, hence the -1; the width is then right -
    // left.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

bool ClampSelection(QRectF& s, QSize size) {
    const double l = std::clamp(s.left(), 0.0, double(size.width()));
    const double r = std::clamp(s.right(), 0.0, double(size.width()));
    const double t = std::clamp(s.top(), 0.0, double(size.height()));
    const double b = std::clamp(s.bottom(), 0.0, double(size.height()));
    // Written back even when the result is false; a selection wholly outside collapses onto an
    // edge.
    s = QRectF(QPointF(l, t), QPointF(r, b));
    return l < r && t < b;
}

QRect NormaliseDragRect(QPoint a, QPoint b, const QRect& imageRect) {
    // The min and max make the drag direction irrelevant, and the -1 makes the end exclusive, so
    // two equal points span nothing.
    const QRect spanned(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                        QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1));
    return spanned.intersected(imageRect);
}

int FitZoomPercent(FitMode mode, QSize image, QSize client, bool hBarShown, bool vBarShown, int hBarHeight,
                   int vBarWidth) {
    const int W = image.width(), H = image.height();
    if (W <= 0 || H <= 0)
        return 0;
    // Scroll bars on screen now would vanish at the new zoom: count their space as client area.
    const int w = client.width() + (vBarShown ? vBarWidth : 0);
    const int h = client.height() + (hBarShown ? hBarHeight : 0);
    switch (mode) {
    case FitMode::Width: {
        int p = int(float(w) / float(W) * 100.0f);
        // If the height overflows at this zoom, a vertical bar will take some width, so the fit is
        // repeated without it. A 1000x2000 image in a 500x400 client gives 50, then 48 with a bar
        // 17 wide.
        if (MulDiv(H, p, 100) > h)
            p = int(float(w - vBarWidth) / float(W) * 100.0f);
        return p;
    }
    case FitMode::Height: {
        int p = int(float(h) / float(H) * 100.0f);
        if (MulDiv(W, p, 100) > w)
            p = int(float(h - vBarWidth) / float(H) * 100.0f);
        return p;
    }
    default:
        // The smaller ratio lets both sides fit, and truncating keeps the percentage from
        // exceeding it.
        return int(std::min(float(w) / float(W), float(h) / float(H)) * 100.0f);
    }
}

int ScrollToKeepCentre(int imageCoord, ZoomRatio z, int clientExtent, int displayedExtent) {
    if (clientExtent >= displayedExtent)
        return 0;
    // Pixel 300 at 2/1 in a client of 400 gives 600 - 200 = 400. Only the lower end is limited
    // here.
    return std::max(0, MulDiv(imageCoord, z.num, z.den) - clientExtent / 2);
}
