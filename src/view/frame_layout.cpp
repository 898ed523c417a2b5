/*
 * Splits the client area top-down: rulers first, then the bottom band, and the view takes what is
 * left.
 */
#include "view/frame_layout.h"

#include <algorithm>

FrameLayout ComputeFrameLayout(const FrameLayoutInput& in) {
    const int W = in.client.width(), H = in.client.height();
    const int T = in.ruler, S = in.slider;
    FrameLayout out;
    out.horizontalRuler = QRect(0, 0, W, T);
    out.verticalRuler = QRect(0, T, T, std::max(0, H - T));
    // A toolbar as high as the client or higher gets no band, and the slider is dropped with it.
    if (in.toolbar && in.toolbar->height() < H) {
        const int w = in.toolbar->width(), h = in.toolbar->height();
        const int rest = std::max(0, W - T - w);
        out.toolbar = QRect(T, H - h, w, h);
        out.background = QRect(T + w, H - h, rest, h);
        // A slider as high as the band or higher takes the whole band height.
        out.slider = S < h ? QRect(T + w, H - h + (h - S) / 2, rest, S) : QRect(T + w, H - h, rest, h);
        out.band = h;
    } else if (!in.toolbar && in.sliderShown && S < H) {
        out.slider = QRect(T, H - S, std::max(0, W - T), S);
        out.band = S;
    }
    // With a 640 x 480 client, ruler 20 and toolbar height 40 the view is 620 x 420.
    out.view = QRect(T, T, std::max(0, W - T), std::max(0, H - T - out.band));
    return out;
}
