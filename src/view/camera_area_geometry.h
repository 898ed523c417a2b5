#pragma once
// The rectangles a user moves and resizes on the live picture (the camera's exposure, white-balance,
// black-balance and ROI areas): which handle a point hits, the cursor each handle shows, and the
// move and resize steps with their limits. Pure arithmetic on rectangles of four floats (left, top,
// right, bottom) in video pixels; the live view only supplies points and bounds.

#include "view/camera_area.h"

#include <Qt>

struct AreaRect {
    float left = 0, top = 0, right = 0, bottom = 0;
    float width() const { return right - left; }
    float height() const { return bottom - top; }
    friend bool operator==(const AreaRect&, const AreaRect&) = default;
};

// An integer rectangle with exclusive right and bottom, as the view's pixels are.
struct AreaBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const AreaBox&, const AreaBox&) = default;
};

// Where a point meets an area: a handle (corners and side middles clockwise from the top-left),
// inside (the whole area moves) or nothing.
namespace AreaHandle {
constexpr int None = -1;
constexpr int Inside = 0;
constexpr int TopLeft = 1;
constexpr int TopMiddle = 2;
constexpr int TopRight = 3;
constexpr int RightMiddle = 4;
constexpr int BottomRight = 5;
constexpr int BottomMiddle = 6;
constexpr int BottomLeft = 7;
constexpr int LeftMiddle = 8;
} // namespace AreaHandle

// The space an area may take: the picture's width and height in area units.
struct AreaBounds {
    float width = 0, height = 0;
};

// Areas are never resized below this on cameras that cannot take a smaller one.
constexpr float kMinAreaWidth = 48;
constexpr float kMinAreaHeight = 32;

// The handle (or inside) under the point. `area` and `image` are in the same pixels as the point;
// `halfSize` is half a handle's side. The inside answers nothing when the area is at least as large
// as the image, or when it covers the whole of its bounds (`coversBounds`): such an area cannot move,
// but its handles still answer.
int HitTestAreaHandles(int x, int y, const AreaBox& area, const AreaBox& image, int halfSize,
                       bool coversBounds);
// Whether an area of that rectangle covers the whole bounds.
bool CoversBounds(const AreaRect& rect, AreaBounds bounds);
// The cursor of a hit code; Qt::ArrowCursor for none.
Qt::CursorShape CursorForAreaHandle(int code);
// The handle's centre points of a box in hit-code order (index 0 is code 1).
void AreaHandlePoints(const AreaBox& box, int xs[8], int ys[8]);

// Moves the rectangle by as much of (dx, dy) as keeps it inside the bounds; false when it could not
// move at all (or the bounds are empty).
bool MoveAreaRect(float dx, float dy, AreaRect& rect, AreaBounds bounds);
// Moves the edges the handle names, each kept inside the bounds. An edge dragged past its opposite
// edge turns the rectangle over: the two edges exchange and `code` becomes the mirrored handle, so
// the drag goes on with the handle now under the cursor. False when the bounds are empty.
bool ResizeAreaRect(float dx, float dy, int& code, AreaRect& rect, AreaBounds bounds);
// As ResizeAreaRect, but the edges never cross: the area stays at least 48 x 32 and the handle keeps
// its number. False when the bounds are empty.
bool ResizeAreaRectMin(float dx, float dy, int code, AreaRect& rect, AreaBounds bounds);
