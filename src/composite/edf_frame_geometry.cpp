/*
 * Pads both sides of a frame to FFT-friendly lengths and derives one margin from them.
 */
#include "composite/edf_frame_geometry.h"

#include <algorithm>
#include <iterator>

int ChooseFftSize(int n) {
    static constexpr int kOddParts[] = {1, 3, 5, 7, 9, 15, 21, 25, 27};
    if (n < 0)
        return 0;
    // For n = 100, 104 fails (odd part 13) and 108 = 4 * 27 is returned.
    for (int b = n + 4; b < n + 2004; ++b) {
        if (b % 4 != 0)
            continue;
        int odd = b;
        while (odd % 2 == 0)
            odd /= 2;
        if (std::find(std::begin(kOddParts), std::end(kOddParts), odd) != std::end(kOddParts))
            return b;
    }
    return 0;
}

EdfFrameGeometry MakeFrameGeometry(int width, int height) {
    EdfFrameGeometry frame;
    frame.width = width;
    frame.height = height;
    frame.paddedWidth = ChooseFftSize(width);
    frame.paddedHeight = ChooseFftSize(height);
    // 100 x 50 pads to 108 x 56, with half gaps 4 and 3: the margin is 3.
    if (frame.valid())
        frame.margin = std::min((frame.paddedHeight - height) / 2, (frame.paddedWidth - width) / 2);
    return frame;
}
