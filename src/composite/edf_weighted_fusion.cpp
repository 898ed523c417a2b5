/*
 * Blends the detail coefficients of a focus series into a weighted mean and rebuilds the picture
 * from it. Each frame adds its weighted coefficients and weights to running totals in the fusion
 * state, which must be zero before the first frame. After the last frame the collapse divides the
 * totals cell by cell and adds the levels up from the coarsest to the finest. A 64-bit sum is held
 * as two 32-bit halves in separate planes.
 */
#include "composite/edf_weighted_fusion.h"

#include "composite/edf_pyramid_expand.h"
#include "composite/edf_quotient.h"

#include <cstdlib>
#include <cstring>

namespace {

// The low half goes through unsigned so that its sign bit does not spread into the high half: low
// -1 with high 0 gives 4294967295, not -1.
inline std::int64_t Combine64(std::int32_t low, std::int32_t high) {
    return std::int64_t((std::uint64_t(std::uint32_t(high)) << 32) | std::uint32_t(low));
}

inline void Split64(std::int64_t v, std::int32_t& low, std::int32_t& high) {
    low = std::int32_t(std::uint32_t(std::uint64_t(v)));
    high = std::int32_t(std::uint32_t(std::uint64_t(v) >> 32));
}

// The level's fields are copied into locals (see Select of the maximum rule).
void Accumulate(const EdfFusionLevel& level, int k, int N) {
    const int rows = level.rows, width = level.width;
    const std::size_t first = level.first;
    const std::int32_t* coefficient = level.coefficient;
    const std::int32_t* activity = level.activity;
    std::int32_t* sumLow = level.result;
    std::int32_t* sumHigh = level.activityState;
    std::int32_t* weight = level.choice;
    for (const int y : EdfRowsOfWorker(0, rows, k, N))
        for (int x = 0; x < width; ++x) {
            // Each cell is read and rewritten without a lock, which relies on every row belonging
            // to one worker.
            const std::size_t e = first + std::size_t(y) * width + x;
            const std::int32_t a = activity[e];
            // Widened before the multiplication, so the product is formed in 64 bits. Activity 3
            // with coefficient -20 adds -80 to the sum and 4 to the weight.
            const std::int64_t sum = Combine64(sumLow[e], sumHigh[e]) + std::int64_t(a + 1) * coefficient[e];
            Split64(sum, sumLow[e], sumHigh[e]);
            weight[e] += a + 1;
        }
}

// The weighted mean of a cell, the clarity gain folded into its divisor.
inline std::int64_t WeightedMean(std::int32_t low, std::int32_t high, std::int32_t weight, int gain) {
    // Dividing by weight * 100 / gain scales the mean by gain / 100: sum 80, weight 10 and gain
    // 125 give the divisor 8 and the result 10 instead of 8. A zero gain or divisor yields no
    // detail.
    const std::int64_t divisor = gain != 0 ? EdfQuotient(std::int64_t(weight) * 100, gain) : 0;
    return divisor != 0 ? EdfQuotient(Combine64(low, high), divisor) : 0;
}

} // namespace

void AccumulateWeightedCoefficients(const EdfPyramidGeometry& pyramid, const EdfFusionChannel& state,
                                    const EdfChannelPyramids& source, EdfWorkerPool& workers) {
    ForEachFusionLevel(pyramid, state, source, workers,
                       [](const EdfFusionLevel& level, int k, int N) { Accumulate(level, k, N); });
}

void CollapseWeightedChannel(const EdfPyramidGeometry& pyramid, const EdfFusionChannel& state,
                             const EdfCollapsePlanes& planes, const EdfPyramidOptions& options,
                             EdfWorkerPool& workers) {
    const int coarsest = pyramid.levelCount, section = pyramid.sectionSize;
    std::int32_t* packed = planes.packed;
    const std::int32_t* sumLow = state.resultPacked;
    const std::int32_t* sumHigh = state.activityPacked;
    // The packed block holds three sections of equal size: low sums, the background Gaussian, then
    // weights.
    const std::int32_t* weight = sumLow + 2 * section;
    // The sums may be rebuilt in place: each cell is read before it is written.
    if (packed != sumLow)
        std::memcpy(packed, sumLow, std::size_t(section) * 3 * 4);
    const int detailGain = options.detailGainPercent, backgroundGain = options.backgroundGainPercent;
    {
        // The coarsest level is the background itself: adding its detail coefficients on top of
        // the Gaussian would count them twice.
        const std::size_t first = std::size_t(pyramid.offset[coarsest]);
        for (std::size_t e = first; e < first + pyramid.cells(coarsest); ++e)
            packed[e] = std::int32_t(std::int64_t(packed[section + e]) * backgroundGain / 100);
    }
    for (int level = coarsest; level >= 2; --level) {
        // Only levels at least two below the coarsest take a share of the background gain, smaller
        // towards the fine ones. With coarsest 6 and gain 150, level 4 gets 100 + 200 / 48 = 104
        // and level 2 gets 102.
        const int levelBackgroundGain =
            std::abs(level - coarsest) >= 2 ? 100 + (backgroundGain - 100) * level / (8 * coarsest) : 100;
        const int levelDetailGain = EdfDetailGain(detailGain, level);
        const std::size_t first = std::size_t(pyramid.offset[level - 1]);
        const std::int32_t* coarse = packed + pyramid.offset[level];
        // Writes level - 1 from the finished level above it, so the levels must run one after
        // another from coarse to fine.
        workers.Run([&](int k, int N) {
            EdfExpandedRows expanded(pyramid, coarse, level);
            const int w = expanded.width();
            for (const int y : EdfRowsOfWorker(0, expanded.height(), k, N)) {
                const std::int32_t* smoothed = expanded.Smoothed(y);
                for (int x = 0; x < w; ++x) {
                    const std::size_t e = first + std::size_t(y) * w + std::size_t(x);
                    const std::int64_t mean = WeightedMean(sumLow[e], sumHigh[e], weight[e], levelDetailGain);
                    packed[e] = std::int32_t(mean + std::int64_t(levelBackgroundGain) * smoothed[x] / 100);
                }
            }
        });
    }
    // The finest level has planes of its own outside the packed block, and its expanded background
    // is added without a gain.
    const int finestDetailGain = EdfDetailGain(detailGain, 1);
    const std::int32_t* levelOne = packed + pyramid.offset[1];
    workers.Run([&](int k, int N) {
        EdfExpandedRows expanded(pyramid, levelOne, 1);
        const std::size_t w = std::size_t(expanded.width());
        for (const int y : EdfRowsOfWorker(0, expanded.height(), k, N)) {
            const std::int32_t* smoothed = expanded.Smoothed(y);
            for (std::size_t x = 0; x < w; ++x) {
                const std::size_t e = std::size_t(y) * w + x;
                const std::int64_t mean = WeightedMean(state.resultLevel0[e], state.activityLevel0[e],
                                                       state.decisionLevel0[e], finestDetailGain);
                planes.out[e] = std::int32_t(mean + smoothed[x]);
            }
        }
    });
}
