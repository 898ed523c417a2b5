/*
 * Converts mark sizes and positions to screen pixels and edits the marks of the categories. Marks
 * are stored in image pixels, so PlaceMark expects a point already converted, whereas EraseMarksAt
 * converts each mark to the client area and compares there.
 */
#include "counting/manual_count_marks.h"

#include "platform/win32_math.h"

#include <algorithm>

int MarkHalfWidth(int size, int percent, int dpi) {
    // Each step rounds by itself: size 3 at 50 percent becomes 2, and at 144 dpi that becomes 3.
    return MulDiv(MulDiv(size, percent, 100), dpi, 96);
}

QPoint MarkViewPoint(const CountMark& mark, MarkZoom zoom) {
    return {MulDiv(mark.x, zoom.numerator, zoom.denominator),
            MulDiv(mark.y, zoom.numerator, zoom.denominator)};
}

bool PlaceMark(std::vector<CountCategory>& categories, int current, QPoint imagePoint, QSize picture) {
    if (current < 0 || current >= int(categories.size()))
        return false;
    if (imagePoint.x() < 0 || imagePoint.y() < 0 || imagePoint.x() >= picture.width() ||
        imagePoint.y() >= picture.height())
        return false;
    categories[std::size_t(current)].marks.push_back({imagePoint.x(), imagePoint.y()});
    return true;
}

int EraseMarksAt(std::vector<CountCategory>& categories, QPoint click, QPoint pictureOrigin, MarkZoom zoom,
                 int dpi) {
    int removed = 0;
    for (CountCategory& category : categories) {
        // Size 1 is hit as size 2, so the smallest marks stay within reach.
        const std::int64_t radius = MulDiv(std::clamp<int>(category.size, 2, kMarkSizeMax), dpi, 96);
        // Finds the earliest placed mark within reach, not the nearest one. Overlapping marks of
        // different categories can all go with one click, but each category loses at most one.
        const auto hit =
            std::find_if(category.marks.begin(), category.marks.end(), [&](const CountMark& mark) {
                const QPoint at = MarkViewPoint(mark, zoom) + pictureOrigin;
                // Widened to 64 bits before subtracting, so distant points cannot overflow the
                // difference.
                const std::int64_t dx = std::int64_t(at.x()) - click.x();
                const std::int64_t dy = std::int64_t(at.y()) - click.y();
                return dx * dx + dy * dy <= radius * radius;
            });
        if (hit != category.marks.end()) {
            // Later marks move up one place, which lowers their displayed numbers by one.
            category.marks.erase(hit);
            ++removed;
        }
    }
    return removed;
}
