/*
 * Checks that level names parse back to their levels and that a scoped ceiling limits the active
 * level until its scope ends.
 */
#include "platform/vector_level.h"

#include <gtest/gtest.h>

TEST(VectorLevel, NamesRoundTripAndUnknownNamesAreRefused) {
    for (VectorLevel level :
         {VectorLevel::Baseline, VectorLevel::Ssse3, VectorLevel::Avx2, VectorLevel::Avx512})
        EXPECT_EQ(ParseVectorLevel(VectorLevelName(level)), level);
    EXPECT_FALSE(ParseVectorLevel("AVX2"));
    EXPECT_FALSE(ParseVectorLevel(""));
}

TEST(VectorLevel, ACeilingLowersTheActiveLevelButNeverRaisesItPastTheProcessor) {
    const VectorLevel before = ActiveVectorLevel();
    {
        ScopedVectorLevelCeiling baseline(VectorLevel::Baseline);
        EXPECT_EQ(ActiveVectorLevel(), VectorLevel::Baseline);
        EXPECT_TRUE(VectorLevelUsable(VectorLevel::Baseline));
        EXPECT_FALSE(VectorLevelUsable(VectorLevel::Ssse3));
        // The inner ceiling replaces the outer one; they do not combine to the lower, which would
        // leave Baseline active.
        ScopedVectorLevelCeiling widest(VectorLevel::Avx512);
        EXPECT_EQ(ActiveVectorLevel(), ProcessorVectorLevel());
    }
    EXPECT_EQ(ActiveVectorLevel(), before);
}
