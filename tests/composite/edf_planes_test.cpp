/*
 * Pins ChooseFftSize to seven lengths and their sizes, each larger than the length: even 128 gives
 * 144.
 */
#include "composite/edf_engine.h"

#include <gtest/gtest.h>

TEST(EdfFftSize, ChoosesTable) {
    const std::pair<int, int> cases[] = {{640, 672}, {480, 512}, {1920, 2048}, {1080, 1152},
                                         {100, 108}, {128, 144}, {4000, 4096}};
    for (auto [n, want] : cases)
        EXPECT_EQ(ChooseFftSize(n), want) << n;
}
