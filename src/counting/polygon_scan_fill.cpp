#include "counting/polygon_scan_fill.h"

#include <algorithm>
#include <cmath>
#include <utility>

void ScanFillPolygon(QImage& picture, const QPointF* points, int count, QRgb colour) {
    if (count < 3 || count > 4 || picture.depth() != 32)
        return;
    double top = points[0].y(), bottom = top;
    for (int i = 1; i < count; ++i) {
        top = std::min(top, points[i].y());
        bottom = std::max(bottom, points[i].y());
    }
    // Rows whose centre y + 0.5 lies in [top, bottom).
    const int firstRow = std::max(0, int(std::ceil(top - 0.5)));
    const int endRow = std::min(picture.height(), int(std::ceil(bottom - 0.5)));
    const int width = picture.width();
    for (int y = firstRow; y < endRow; ++y) {
        const double cy = y + 0.5;
        double crossings[4];
        int n = 0;
        for (int i = 0; i < count; ++i) {
            const QPointF& a = points[i];
            const QPointF& b = points[(i + 1) % count];
            // Half-open in y: a vertex on the row's centre counts for one of its two edges only.
            if ((a.y() <= cy) == (b.y() <= cy))
                continue;
            crossings[n++] = a.x() + (cy - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
        }
        for (int i = 1; i < n; ++i) // at most four: an insertion sort
            for (int j = i; j > 0 && crossings[j] < crossings[j - 1]; --j)
                std::swap(crossings[j], crossings[j - 1]);
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int k = 0; k + 1 < n; k += 2) {
            // Pixels whose centre x + 0.5 lies in [left, right).
            const int from = std::max(0, int(std::ceil(crossings[k] - 0.5)));
            const int to = std::min(width, int(std::ceil(crossings[k + 1] - 0.5)));
            if (from < to)
                std::fill(row + from, row + to, colour);
        }
    }
}
