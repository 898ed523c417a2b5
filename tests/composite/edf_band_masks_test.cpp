#include "composite/edf_band_masks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct MaskCase {
    const char* name;
    int width, height;
};

// The band filter fills a mask in ranges of row pairs on its workers and the last pair after them:
// the mask must come out as one filled at once, for even and odd widths.
TEST(EdfBandMasks, FilledInRangesAsAtOnce) {
    const MaskCase cases[] = {{"even", 672, 512}, {"odd", 333, 500}, {"narrow", 3, 8}, {"one column", 1, 4}};
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t size = std::size_t(c.width) * std::size_t(c.height / 2 + 1);
        const int last = c.width / 2;
        for (const bool lowpass : {true, false}) {
            const auto fill = [&](float* mask, EdfMaskPairs pairs) {
                if (lowpass)
                    FillLowpassMask(mask, c.width, c.height, 0.3f, 0.0f, pairs);
                else
                    FillHighBoostMask(mask, c.width, c.height, 0.8f, 1.0f, pairs);
            };
            std::vector<float> whole(size, -1.0f), pieces(size, -2.0f);
            fill(whole.data(), {});
            // Three ranges, filled from the last to the first, then the last pair.
            const int cut1 = last / 3, cut2 = 2 * last / 3;
            fill(pieces.data(), {cut2, last});
            fill(pieces.data(), {cut1, cut2});
            fill(pieces.data(), {0, cut1});
            fill(pieces.data(), {last, last + 1});
            EXPECT_EQ(pieces, whole);
        }
    }
}

} // namespace
