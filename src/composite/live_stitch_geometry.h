#pragma once
// Where the live stitching window looks on the canvas: the scroll position that keeps the live
// frame in view, the part of the canvas the window shows, the region read out of the stitcher around
// it and the live frame's place at the window's scale. Canvas pixels count from the canvas's top-left;
// shown pixels are canvas pixels times num / den (rounded as MulDiv rounds).

#include <QPoint>
#include <QRect>
#include <QSize>

struct LiveStitchScale {
    int num = 1;
    int den = 1;
};

// How the window follows the live frame: kept in the middle, or scrolled only when it leaves the view.
enum class StitchScrollMode { Passive = 0, Centred = 1 };

// A move of the live frame smaller than this (in canvas pixels, either way) does not scroll a window
// that keeps it centred, so the picture does not shiver with every small step of the stage.
inline constexpr int kCentredFollowDamping = 16;

struct StitchFollowInput {
    QPoint scroll;   // the window's scroll position (shown pixels)
    QSize client;    // the window's drawing area
    QSize canvas;    // canvas pixels
    QPoint frame;    // the live frame's top-left on the canvas
    QSize frameSize; // the live frame's size
    LiveStitchScale scale;
    StitchScrollMode mode = StitchScrollMode::Centred;
};

// Whether the frame moved far enough from where the window last followed it to follow again.
bool StitchFollowDue(QPoint frame, QPoint lastFollowed, StitchScrollMode mode);
// The scroll position that shows the live frame; the current one when it need not change. Never
// beyond the scroll range.
QPoint StitchFollowScroll(const StitchFollowInput& in);
// The canvas part the window shows (canvas pixels), within the canvas.
QRect StitchVisibleRect(QPoint scroll, QSize client, QSize canvas, LiveStitchScale scale);
// The region read out of the stitcher: the visible part widened by half a live frame on every side,
// so that small scrolls need no new read-out, within the canvas.
QRect StitchReadRegion(const QRect& visible, QSize frameSize, QSize canvas);
// Whether a read region still holds everything visible.
bool StitchRegionCovers(const QRect& region, const QRect& visible);
// A canvas rectangle at the window's scale (shown pixels, relative to the picture's top-left).
QRect StitchShownRect(const QRect& canvasRect, LiveStitchScale scale);
