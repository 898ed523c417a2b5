/*
 * Finds the blocks most like a reference block by an exhaustive scan of the window around it. The
 * group doubles as a bounded sorted list: while it has room the distance limit decides, and once
 * full a candidate must beat the worst entry. Distances are sums during the scan and become means
 * at the end, when the list is cut to a power of two as the Haar transform along the group
 * requires.
 */
#include "sdk/pixwork/bm3d_matching.h"

#include <algorithm>

namespace {

// Column sums kept apart so that the rows add as vectors.
template <int N> float squaredDifference(const float* a, const float* b, std::size_t stride) {
    float columns[N] = {};
    for (int r = 0; r < N; ++r, a += stride, b += stride)
        for (int c = 0; c < N; ++c) {
            const float d = a[c] - b[c];
            columns[c] += d * d;
        }
    float sum = 0;
    for (int c = 0; c < N; ++c)
        sum += columns[c];
    return sum;
}

float squaredDifferenceAny(int n, const float* a, const float* b, std::size_t stride) {
    // Sizes not listed run as 32, so n must be 2, 4, 8, 16 or 32.
    switch (n) {
    case 2:
        return squaredDifference<2>(a, b, stride);
    case 4:
        return squaredDifference<4>(a, b, stride);
    case 8:
        return squaredDifference<8>(a, b, stride);
    case 16:
        return squaredDifference<16>(a, b, stride);
    default:
        return squaredDifference<32>(a, b, stride);
    }
}

// The largest power of two not above count: 13 gives 8, 16 stays 16, and the result is at least 1.
int powerOfTwoBelow(int count) {
    int p = 1;
    while (p * 2 <= count)
        p *= 2;
    return p;
}

} // namespace

void MatchBlocks(const cv::Mat& plane, int x, int y, const Bm3dMatchOptions& o,
                 std::vector<Bm3dMatch>& group) {
    const int n = o.size;
    const std::size_t stride = plane.step1();
    const float* reference = plane.ptr<float>(y) + x;
    // The limit scaled to a sum, which saves a division per candidate: 2500 for blocks of 8
    // becomes 160000.
    const float limit = o.maxDistance * float(n * n);
    const int lastX = plane.cols - n, lastY = plane.rows - n;
    group.clear();
    group.push_back({0, x, y});
    // The best matches so far, kept sorted; the reference stays in front with distance 0.
    for (int dy = -o.searchRadius; dy <= o.searchRadius; dy += o.candidateStep) {
        const int cy = y + dy;
        if (cy < 0 || cy > lastY)
            continue;
        const float* row = plane.ptr<float>(cy);
        for (int dx = -o.searchRadius; dx <= o.searchRadius; dx += o.candidateStep) {
            const int cx = x + dx;
            // Skips blocks that would leave the plane, and the reference itself, which is already
            // in the group and would otherwise appear twice.
            if (cx < 0 || cx > lastX || (dx == 0 && dy == 0))
                continue;
            const bool full = int(group.size()) == o.maxGroup;
            const float worst = full ? group.back().distance : limit;
            const float d = squaredDifferenceAny(n, reference, row + cx, stride);
            // Strict, so on a tie with the worst entry of a full group the one found earlier
            // stays.
            if (d >= worst)
                continue;
            if (full)
                group.pop_back();
            const Bm3dMatch m{d, cx, cy};
            // The search starts after the first entry, so even an identical block with distance 0
            // lands behind the reference.
            group.insert(std::upper_bound(
                             group.begin() + 1, group.end(), m,
                             [](const Bm3dMatch& a, const Bm3dMatch& b) { return a.distance < b.distance; }),
                         m);
        }
    }
    for (Bm3dMatch& m : group)
        m.distance /= float(n * n);
    // The list is sorted, so the cut drops the worst matches: of 13 blocks the best 8 stay.
    group.resize(std::size_t(powerOfTwoBelow(int(group.size()))));
}
