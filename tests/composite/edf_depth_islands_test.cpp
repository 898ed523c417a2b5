/*
 * Checks in-place removal of small depth islands against a slow breadth-first oracle on seeded
 * random depth maps. Each case builds a patchwork of jittered depths with some invalid cells, lets
 * the oracle work on its own copy, then compares whole maps cell for cell. The engine runs twice
 * on separate copies, once without a worker pool and once with two workers, and both must match
 * the same expected map.
 */
#include "composite/edf_cells.h"
#include "composite/edf_depth_islands.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

namespace {

// The islands found by a plain breadth-first fill from each seed in raster order: the oracle the
// engine's own fill must agree with on every cell.
std::vector<std::uint32_t> OracleRemoval(std::vector<std::uint32_t> depth, int width, int height,
                                         int depthCount, int minimumSize) {
    const auto valid = [&](std::size_t e) { return (depth[e] & kDepthValid) && !(depth[e] & kDepthUnknown); };
    // The low 16 bits hold depth times 256, rounded half up: 383 gives 1, 384 gives 2.
    const auto rounded = [&](std::size_t e) { return int(((depth[e] & 0xFFFF) + 128) >> 8); };
    // The second pass sees the first one's removals, since cells set to kDepthUnknown no longer
    // count as valid.
    for (int pass = 0; pass < 2; ++pass) {
        // Label 0 means not yet reached, so sizes starts with a dummy entry and real ids begin at
        // 1.
        std::vector<int> label(depth.size(), 0), sizes(1, 0);
        for (std::size_t seed = 0; seed < depth.size(); ++seed) {
            if (label[seed] || !valid(seed))
                continue;
            const int id = int(sizes.size()), d = rounded(seed);
            const auto joins = [&](std::size_t e) {
                if (!valid(e))
                    return false;
                const int r = rounded(e);
                // The band is measured from the seed's depth, not the neighbour's, so an island
                // cannot creep along a slope. With depthCount 3, a seed at 4 accepts nothing, as r
                // would have to be above 2 and below 3; the seed itself still counts as one cell.
                return pass == 0 ? r > d - 2 && r < std::min(depthCount, d + 2) : r == d;
            };
            // Fresh for each seed, so a fill may enter cells that an earlier island labelled.
            std::vector<bool> seen(depth.size(), false);
            std::deque<std::size_t> queue{seed};
            seen[seed] = true;
            int count = 0;
            while (!queue.empty()) {
                const std::size_t e = queue.front();
                queue.pop_front();
                // Overwrites an earlier label, while the earlier island keeps its full count. For
                // depths 0 1 2 in a row, the first fill takes 0 and 1, the second takes 2 and 1;
                // both sizes are 2 and the middle cell is judged by the second.
                label[e] = id;
                ++count;
                const int x = int(e % width), y = int(e / width);
                const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
                for (int q = 0; q < 4; ++q) {
                    // Without the column test, x + 1 at a row's end would index the next row's
                    // first cell.
                    if (nx[q] < 0 || nx[q] >= width || ny[q] < 0 || ny[q] >= height)
                        continue;
                    const std::size_t n = std::size_t(ny[q]) * width + nx[q];
                    if (!seen[n] && joins(n)) {
                        seen[n] = true;
                        queue.push_back(n);
                    }
                }
            }
            sizes.push_back(count);
        }
        // The looser band needs three times the size: with minimumSize 4, islands under 12 cells
        // go first, then single-depth ones under 4.
        const int limit = pass == 0 ? 3 * minimumSize : minimumSize;
        for (std::size_t e = 0; e < depth.size(); ++e)
            if (label[e] && sizes[label[e]] < limit)
                depth[e] = kDepthUnknown;
    }
    return depth;
}

struct IslandCase {
    const char* name;
    int width, height, depthCount, minimumSize;
    double invalidShare;
    int blob; // side of the square patches of one depth
};

TEST(EdfDepthIslands, AgreeWithAPlainFillFromEverySeed) {
    const IslandCase cases[] = {
        {"speckle", 37, 23, 5, 4, 0.1, 1},    {"patches", 64, 48, 7, 6, 0.05, 4},
        {"few depths", 50, 40, 2, 5, 0.2, 3}, {"one row", 90, 1, 4, 3, 0.0, 2},
        {"one column", 1, 70, 4, 3, 0.1, 2},  {"depths past the count", 40, 30, 3, 4, 0.0, 3},
    };
    // One generator serves all cases in turn, so adding or reordering cases changes the maps of
    // those after.
    std::mt19937 random(7);
    for (const IslandCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int depthLimit =
            std::string(c.name) == "depths past the count" ? c.depthCount + 2 : c.depthCount;
        std::vector<std::uint32_t> depth(std::size_t(c.width) * c.height);
        std::uniform_int_distribution<int> pickDepth(0, depthLimit - 1), jitter(-100, 100);
        std::uniform_real_distribution<double> share(0, 1);
        // The extra column and row hold the partial patches at the right and bottom edges.
        std::vector<int> patch((c.width / c.blob + 1) * (c.height / c.blob + 1));
        for (int& p : patch)
            p = pickDepth(random);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const int d = patch[(y / c.blob) * (c.width / c.blob + 1) + x / c.blob];
                // Jitter stays below 128, so a cell still rounds to its patch's depth; the clamp
                // keeps depth 0 from going negative and setting flag bits.
                depth[std::size_t(y) * c.width + x] =
                    share(random) < c.invalidShare
                        ? 0
                        : kDepthValid | std::uint32_t(std::max(0, d * 256 + jitter(random)));
            }
        const auto want = OracleRemoval(depth, c.width, c.height, c.depthCount, c.minimumSize);
        const EdfFlag running{1};
        // Both passes in turn, and side by side on two workers (the second on the depths as they came).
        std::vector<std::uint32_t> inTurn = depth, sideBySide = depth;
        RemoveDepthIslands(inTurn.data(), c.width, c.height, c.depthCount, c.minimumSize, &running);
        EXPECT_EQ(inTurn, want);
        EdfWorkerPool workers;
        workers.Start(2);
        RemoveDepthIslands(sideBySide.data(), c.width, c.height, c.depthCount, c.minimumSize, &running,
                           workers);
        EXPECT_EQ(sideBySide, want);
        // The input never holds kDepthUnknown, so this proves the case removed something and the
        // agreement is not trivial.
        EXPECT_NE(std::count(want.begin(), want.end(), kDepthUnknown), 0);
    }
}

} // namespace
