/*
 * Turns pointer positions into handle codes and drag steps into new rectangles. A hit code from
 * HitTestAreaHandles indexes one table of rules, which tells the resize functions which edges
 * follow the pointer. The table, the handle points and the code constants share one clockwise
 * order from the top-left, so a change to one has to be made in the others. Nothing is remembered
 * between calls: the caller owns the rectangle and the code, and both are changed in place.
 */
#include "view/camera_area_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Which edges a handle moves, and the handle it becomes when the area turns over across (its
// left and right edges exchange) or down (top and bottom exchange); indexed by hit code.
struct MovedEdges {
    bool left, top, right, bottom;
};
struct HandleRule {
    MovedEdges edges;
    int turnedAcross, turnedDown;
};
constexpr HandleRule kHandleRules[9] = {
    {{false, false, false, false}, AreaHandle::Inside, AreaHandle::Inside},
    {{true, true, false, false}, AreaHandle::TopRight, AreaHandle::BottomLeft},
    {{false, true, false, false}, AreaHandle::TopMiddle, AreaHandle::BottomMiddle},
    {{false, true, true, false}, AreaHandle::TopLeft, AreaHandle::BottomRight},
    {{false, false, true, false}, AreaHandle::LeftMiddle, AreaHandle::RightMiddle},
    {{false, false, true, true}, AreaHandle::BottomLeft, AreaHandle::TopRight},
    {{false, false, false, true}, AreaHandle::BottomMiddle, AreaHandle::TopMiddle},
    {{true, false, false, true}, AreaHandle::BottomRight, AreaHandle::TopLeft},
    {{true, false, false, false}, AreaHandle::RightMiddle, AreaHandle::LeftMiddle},
};

const HandleRule& RuleOf(int code) {
    // A code outside 0..8, None included, gets the Inside rule, which moves no edge.
    return kHandleRules[code >= 0 && code <= 8 ? code : 0];
}

bool Empty(AreaBounds b) {
    // The negated comparisons count NaN as empty too. MoveEdges depends on this, since std::clamp
    // needs an upper limit that is not below 0.
    return !(b.width > 0) || !(b.height > 0);
}

// Moves the named edges by (dx, dy), each clamped into the bounds.
void MoveEdges(MovedEdges e, float dx, float dy, AreaRect& r, AreaBounds b) {
    if (e.left)
        r.left = std::clamp(r.left + dx, 0.0f, b.width);
    if (e.right)
        r.right = std::clamp(r.right + dx, 0.0f, b.width);
    if (e.top)
        r.top = std::clamp(r.top + dy, 0.0f, b.height);
    if (e.bottom)
        r.bottom = std::clamp(r.bottom + dy, 0.0f, b.height);
}

bool InSquare(int x, int y, int cx, int cy, int s) {
    // Half-open like the boxes: with s = 4 and cx = 10 the square takes x from 6 to 13.
    return x >= cx - s && x < cx + s && y >= cy - s && y < cy + s;
}

} // namespace

void AreaHandlePoints(const AreaBox& b, int xs[8], int ys[8]) {
    const int mx = b.left + (b.right - b.left) / 2;
    const int my = b.top + (b.bottom - b.top) / 2;
    const int px[8] = {b.left, mx, b.right, b.right, b.right, mx, b.left, b.left};
    const int py[8] = {b.top, b.top, b.top, my, b.bottom, b.bottom, b.bottom, my};
    std::copy(px, px + 8, xs);
    std::copy(py, py + 8, ys);
}

int HitTestAreaHandles(int x, int y, const AreaBox& area, const AreaBox& image, int s, bool coversBounds) {
    int xs[8], ys[8];
    AreaHandlePoints(area, xs, ys);
    // Where the squares of a small area overlap, the lowest code wins, so the top-left corner
    // comes first.
    for (int i = 0; i < 8; ++i)
        if (InSquare(x, y, xs[i], ys[i], s))
            return AreaHandle::TopLeft + i;
    if (area.right - area.left >= image.right - image.left &&
        area.bottom - area.top >= image.bottom - image.top)
        return AreaHandle::None;
    // The inside is shrunk by s on each side, so the border between two handles answers None. An
    // area no wider or higher than 2 * s has no inside at all.
    const bool inside = x >= area.left + s && x < area.right - s && y >= area.top + s && y < area.bottom - s;
    if (!inside || coversBounds)
        return AreaHandle::None;
    return AreaHandle::Inside;
}

bool CoversBounds(const AreaRect& r, AreaBounds b) {
    constexpr float eps = std::numeric_limits<float>::epsilon();
    // Compares sizes only, not position. For bounds above 1, neighbouring floats lie at least eps
    // apart, so this amounts to exact equality.
    return std::abs(r.width() - b.width) < eps && std::abs(r.height() - b.height) < eps;
}

Qt::CursorShape CursorForAreaHandle(int code) {
    switch (code) {
    case AreaHandle::Inside:
        return Qt::SizeAllCursor;
    case AreaHandle::TopLeft:
    case AreaHandle::BottomRight:
        return Qt::SizeFDiagCursor;
    case AreaHandle::TopMiddle:
    case AreaHandle::BottomMiddle:
        return Qt::SizeVerCursor;
    case AreaHandle::TopRight:
    case AreaHandle::BottomLeft:
        return Qt::SizeBDiagCursor;
    case AreaHandle::RightMiddle:
    case AreaHandle::LeftMiddle:
        return Qt::SizeHorCursor;
    default:
        return Qt::ArrowCursor;
    }
}

bool MoveAreaRect(float dx, float dy, AreaRect& r, AreaBounds b) {
    if (Empty(b))
        return false;
    // The step is cut before any edge changes, and both opposite edges take the same step, so the
    // size stays: with left = 5 a dx of -8 becomes -5.
    if (r.left + dx < 0)
        dx = -r.left;
    if (r.right + dx > b.width)
        dx = b.width - r.right;
    if (r.top + dy < 0)
        dy = -r.top;
    if (r.bottom + dy > b.height)
        dy = b.height - r.bottom;
    if (dx == 0 && dy == 0)
        return false;
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    return true;
}

bool ResizeAreaRect(float dx, float dy, int& code, AreaRect& r, AreaBounds b) {
    if (Empty(b))
        return false;
    MoveEdges(RuleOf(code).edges, dx, dy, r, b);
    // Example: edges 10 and 30, left-middle handle, dx = 35. Left becomes 45, the swap gives 30
    // and 45, and the code turns from 8 to 4. Equal edges do not turn.
    if (r.left > r.right) {
        std::swap(r.left, r.right);
        code = RuleOf(code).turnedAcross;
    }
    // Looks up the code the horizontal turn may just have changed, so a top-left corner dragged
    // past both edges goes through TopRight to BottomRight.
    if (r.top > r.bottom) {
        std::swap(r.top, r.bottom);
        code = RuleOf(code).turnedDown;
    }
    return true;
}

bool ResizeAreaRectMin(float dx, float dy, int code, AreaRect& r, AreaBounds b) {
    if (Empty(b))
        return false;
    const MovedEdges e = RuleOf(code).edges;
    MoveEdges(e, dx, dy, r, b);
    // An edge dragged past its opposite gives a negative width and is caught here too. The dragged
    // edge is set back from the fixed one: with edges 0 and 100, left moved by 80 ends at 52. A
    // handle that moves neither side leaves the width as it is.
    if (r.width() < kMinAreaWidth) {
        if (e.left)
            r.left = r.right - kMinAreaWidth;
        else if (e.right)
            r.right = r.left + kMinAreaWidth;
    }
    if (r.height() < kMinAreaHeight) {
        if (e.top)
            r.top = r.bottom - kMinAreaHeight;
        else if (e.bottom)
            r.bottom = r.top + kMinAreaHeight;
    }
    return true;
}
