/*
 * Checks that dib_invert accepts a newly created 24-bit picture.
 */
#include "processing/dib_tone.h"

#include <gtest/gtest.h>

TEST(ProcessingSmoke, InvertEightBit) {
    PackedDib image = PackedDib::Create(3, 2, 24);
    EXPECT_TRUE(dib_invert(image));
}
