/*
 * Converts between canvas and shown pixels to decide where the window scrolls and which part of
 * the canvas it needs. StitchFollowScroll turns the frame's place into a scroll position, and
 * StitchVisibleRect turns a scroll position back into canvas pixels, both one axis at a time.
 * StitchReadRegion widens that part, and StitchRegionCovers tells whether an earlier read still
 * suffices. The functions keep no state.
 */
#include "composite/live_stitch_geometry.h"

#include "platform/win32_math.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

int Shown(int canvasPixels, LiveStitchScale scale) {
    return MulDiv(canvasPixels, scale.num, scale.den);
}

// One axis of the follow: `position` and `size` are the live frame's, all values shown pixels.
int FollowAxis(int scroll, int client, int canvas, int position, int size, StitchScrollMode mode) {
    if (client >= canvas)
        return 0;
    // A frame larger than the window cannot be kept in view: the window stays where the user put it.
    if (client < size)
        return scroll;
    // With a client of 800 and a frame of 200 at 1000, this gives 700, leaving 300 on either side;
    // a canvas of 1400 then limits it to 600.
    const int centred = position - (client - size) / 2;
    int target = centred;
    // Passive mode keeps the scroll only while the whole frame is in view; otherwise it centres
    // too.
    if (mode == StitchScrollMode::Passive && position >= scroll && position + size <= scroll + client)
        target = scroll;
    return std::clamp(target, 0, canvas - client);
}

// One axis of the visible rectangle, in canvas pixels: its start and end.
std::pair<int, int> VisibleAxis(int scroll, int client, int canvas, LiveStitchScale scale) {
    if (client >= Shown(canvas, scale))
        return {0, canvas};
    int from = MulDiv(scroll, scale.den, scale.num);
    const int width = MulDiv(client, scale.den, scale.num);
    int to = from + width;
    // Rounding can pass the canvas end. At 1/2 with canvas 101, client 50 and scroll 1, the span 2
    // to 102 becomes 1 to 101, keeping its width.
    if (to > canvas) {
        from = std::max(0, canvas - width);
        to = canvas;
    }
    return {from, to};
}

} // namespace

bool StitchFollowDue(QPoint frame, QPoint lastFollowed, StitchScrollMode mode) {
    // Centred mode needs a move of 17 or more on one axis; passive mode takes any move.
    const int damping = mode == StitchScrollMode::Centred ? kCentredFollowDamping : 0;
    return std::abs(frame.x() - lastFollowed.x()) > damping ||
           std::abs(frame.y() - lastFollowed.y()) > damping;
}

QPoint StitchFollowScroll(const StitchFollowInput& in) {
    const QRect frame = StitchShownRect(QRect(in.frame, in.frameSize), in.scale);
    return {FollowAxis(in.scroll.x(), in.client.width(), Shown(in.canvas.width(), in.scale), frame.left(),
                       frame.width(), in.mode),
            FollowAxis(in.scroll.y(), in.client.height(), Shown(in.canvas.height(), in.scale), frame.top(),
                       frame.height(), in.mode)};
}

QRect StitchVisibleRect(QPoint scroll, QSize client, QSize canvas, LiveStitchScale scale) {
    const auto [left, right] = VisibleAxis(scroll.x(), client.width(), canvas.width(), scale);
    const auto [top, bottom] = VisibleAxis(scroll.y(), client.height(), canvas.height(), scale);
    // QRect includes its bottom-right point while the axis ends are exclusive, hence the minus
    // one.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QRect StitchReadRegion(const QRect& visible, QSize frameSize, QSize canvas) {
    const int dx = frameSize.width() / 2, dy = frameSize.height() / 2;
    return visible.adjusted(-dx, -dy, dx, dy).intersected(QRect(QPoint(0, 0), canvas));
}

bool StitchRegionCovers(const QRect& region, const QRect& visible) {
    // An empty region covers nothing, so a first read is always asked for.
    return !region.isEmpty() && region.contains(visible);
}

QRect StitchShownRect(const QRect& canvasRect, LiveStitchScale scale) {
    // Both edges are scaled and then subtracted, so neighbouring rectangles meet without a gap. At
    // 1/2, x 1 and width 3 give edges 1 and 2, a width of 1, where scaling the width alone would
    // give 2.
    const int left = Shown(canvasRect.left(), scale);
    const int top = Shown(canvasRect.top(), scale);
    return QRect(left, top, Shown(canvasRect.x() + canvasRect.width(), scale) - left,
                 Shown(canvasRect.y() + canvasRect.height(), scale) - top);
}
