/*
 * Checks EdfFoldRow, which adds one row of a frame to running sums, against a plain loop that
 * applies the same rule cell by cell. Both sides start from equal buffers and receive the same
 * random pixels, cover and activity, three frames in turn. Afterwards every buffer must match
 * exactly, the float sums included.
 */
#include "composite/edf_fold_row.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Owns the buffers of one row: one entry per cell for activity, weights and colour sums, three per
// cell for the darkest and brightest values. target() hands out raw pointers into them, so the
// vectors must not be resized while a target is in use.
struct Sums {
    explicit Sums(int width)
        : activity(std::size_t(width)), weights(std::size_t(width)), red(std::size_t(width)),
          green(std::size_t(width)), blue(std::size_t(width)), darkest(3 * std::size_t(width)),
          brightest(3 * std::size_t(width)) {}
    EdfFoldTarget target() {
        return {activity.data(), weights.data(), red.data(),      green.data(),
                blue.data(),     darkest.data(), brightest.data()};
    }
    std::vector<std::int32_t> activity, weights;
    std::vector<float> red, green, blue;
    std::vector<std::uint8_t> darkest, brightest;
};

// Compresses highlights without a jump: 191 stays 191, 192 becomes 192 - 8 / 8 = 191 and 255
// becomes 255 - 71 / 8 = 247.
int Highlight(int v) {
    return v < 192 ? v : v - (v - 184) / 8;
}

// The rule cell by cell: no activity counts as 1, an uncovered cell as 0; only covered values
// reach the darkest and brightest maps.
void FoldByCell(const std::vector<std::uint8_t>& frame, const std::vector<std::uint8_t>& inside, Sums& s) {
    for (std::size_t x = 0; x < inside.size(); ++x) {
        // The order matters: zero is raised to 1 first and cover is applied after it, so an
        // uncovered cell ends at 0 even when it had no activity. The result is written back, as
        // the activity is an output too.
        std::int32_t a = s.activity[x] == 0 ? 1 : s.activity[x];
        if (inside[x] == 0)
            a = 0;
        s.activity[x] = a;
        s.weights[x] += a;
        s.red[x] += float(Highlight(frame[3 * x + 2]) * a);
        s.green[x] += float(Highlight(frame[3 * x + 1]) * a);
        s.blue[x] += float(Highlight(frame[3 * x]) * a);
        if (inside[x] == 0)
            continue;
        for (std::size_t c = 3 * x; c < 3 * x + 3; ++c) {
            s.darkest[c] = std::min(s.darkest[c], frame[c]);
            s.brightest[c] = std::max(s.brightest[c], frame[c]);
        }
    }
}

// Widths below, at and across the row's blocks and vector lengths, with every cover pattern and
// values at the edges of the highlight compression; three frames folded in turn.
TEST(EdfFoldRow, FoldsAsTheRuleCellByCell) {
    for (const int width : {1, 7, 8, 33, 255, 256, 257, 640, 1001}) {
        std::mt19937 random{std::uint32_t(width)};
        std::uniform_int_distribution<int> byte(0, 255), activity(0, 40000), cover(0, 3);
        Sums vectorised(width), byCell(width);
        for (Sums* s : {&vectorised, &byCell}) {
            // The darkest map has to start at 255 for the minimum to take hold; the brightest
            // starts at the vector's zeros.
            std::fill(s->darkest.begin(), s->darkest.end(), std::uint8_t(255));
            // The half makes rounding visible: above 2^23 a float has no room for it, so equal
            // sums need each frame's product added in the same order.
            std::fill(s->red.begin(), s->red.end(), 0.5f);
        }
        for (int frame = 0; frame < 3; ++frame) {
            std::vector<std::uint8_t> pixels(3 * std::size_t(width)), inside(static_cast<std::size_t>(width));
            for (auto& p : pixels)
                p = std::uint8_t(byte(random));
            for (int x = 0; x < width; ++x) {
                // Runs of covered and uncovered cells, and zero activity here and there.
                inside[std::size_t(x)] = std::uint8_t(cover(random) == 0 ? 0 : 1 + (x % 2));
                const std::int32_t a = x % 5 == 0 ? 0 : activity(random);
                // Set anew for each frame, because folding overwrites the activity.
                vectorised.activity[std::size_t(x)] = byCell.activity[std::size_t(x)] = a;
            }
            // 191 is the last value left as it is and 192 the first one compressed. They sit in
            // the first and last bytes of the row, where a vector loop's start and remainder
            // handle them.
            pixels[0] = 191;
            pixels[std::size_t(3 * width - 1)] = 192;
            EdfFoldRow(pixels.data(), inside.data(), width, vectorised.target());
            FoldByCell(pixels, inside, byCell);
        }
        EXPECT_EQ(vectorised.activity, byCell.activity) << width;
        EXPECT_EQ(vectorised.weights, byCell.weights) << width;
        EXPECT_EQ(vectorised.red, byCell.red) << width;
        EXPECT_EQ(vectorised.green, byCell.green) << width;
        EXPECT_EQ(vectorised.blue, byCell.blue) << width;
        EXPECT_EQ(vectorised.darkest, byCell.darkest) << width;
        EXPECT_EQ(vectorised.brightest, byCell.brightest) << width;
    }
}

} // namespace
