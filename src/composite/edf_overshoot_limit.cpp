#include "composite/edf_overshoot_limit.h"

#include <algorithm>

bool LimitToNeighbourRange(float* plane, std::size_t planeStride, float planeScale,
                           const EdfFrameRange& range, int byte, int width, int height,
                           const EdfFlag* runFlag) {
    for (int y = 0; y < height; ++y) {
        if (!edf_flag_set(runFlag))
            return false;
        const int top = std::max(0, y - 1);
        const int bottom = std::min(height - 1, y + 1);
        float* row = plane + std::size_t(y) * planeStride;
        for (int x = 0; x < width; ++x) {
            const int left = std::max(0, x - 1);
            const int right = std::min(width - 1, x + 1);
            int low = 255;
            int high = 0;
            for (int v = top; v <= bottom; ++v) {
                const std::size_t o = std::size_t(v) * range.stride + std::size_t(byte);
                for (int u = left; u <= right; ++u) {
                    low = std::min<int>(low, range.darkest[o + 3 * std::size_t(u)]);
                    high = std::max<int>(high, range.brightest[o + 3 * std::size_t(u)]);
                }
            }
            // A neighbourhood no frame covered has no range to hold it to.
            if (low <= high)
                row[x] = std::clamp(row[x], float(low) * planeScale, float(high) * planeScale);
        }
    }
    return true;
}
