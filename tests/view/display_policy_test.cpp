/*
 * Checks how a picture is prepared for painting. Installed memory sets a byte budget, the size of
 * a 24-bit scaled copy is weighed against it, and depth and zoom then choose between a scaled
 * copy, stretching the image itself and a full conversion. The budget in use is one value for the
 * whole process, so a test that changes it has to put it back.
 */
#include "view/display_policy.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

// The values sit on both sides of each step: 2047 MiB still gets 512 MiB, 2048 MiB gets 1024.
TEST(DisplayCopyBudgetTest, FollowsInstalledMemory) {
    EXPECT_EQ(DisplayCopyBudgetFor(1024), 512 * kMiB);
    EXPECT_EQ(DisplayCopyBudgetFor(2047), 512 * kMiB);
    EXPECT_EQ(DisplayCopyBudgetFor(2048), 1024 * kMiB);
    EXPECT_EQ(DisplayCopyBudgetFor(8191), 1024 * kMiB);
    EXPECT_EQ(DisplayCopyBudgetFor(8192), 2048 * kMiB);
    EXPECT_EQ(DisplayCopyBudgetFor(16383), 2048 * kMiB);
    EXPECT_EQ(DisplayCopyBudgetFor(16384), 4096 * kMiB);
    EXPECT_EQ(DisplayCopyBudgetFor(0), 512 * kMiB) << "unreadable memory size takes the smallest budget";
    EXPECT_GT(InstalledMemoryMiB(), 0u);
}

TEST(DisplayCopyBudgetTest, RowBytesArePaddedTo4) {
    EXPECT_EQ(DisplayCopyRowBytes(1, 1), 4u);
    EXPECT_EQ(DisplayCopyRowBytes(5, 2), 32u); // 15 bytes -> 16 per row
    EXPECT_EQ(DisplayCopyRowBytes(12000, 12000), 36000ull * 12000);
    EXPECT_EQ(DisplayCopyRowBytes(0, 10), 0u);
}

TEST(DisplayCopyPolicyTest, Cases) {
    using P = DisplayCopyPlan;
    const std::uint64_t budget = 512 * kMiB;
    struct Case {
        const char* what;
        int bits;
        QSize image, shown;
        P plan;
    };
    // Size and zoom both limit the scaled copy. 12000 x 12000 at 3 bytes a pixel is 432,000,000
    // bytes, or 412 MiB, and fits in 512. At 3/1 the 12000 x 9000 copy would fit too, with 309
    // MiB, but the zoom is past 2/1. When no copy is made, 24-bit images are stretched, while the
    // 12, 36 and 48-bit rows need a full conversion.
    const Case cases[] = {
        {"24-bit at 1/4", 24, {4000, 3000}, {1000, 750}, P::ScaledCopy},
        {"24-bit at 3/1", 24, {4000, 3000}, {12000, 9000}, P::StretchImage},
        {"24-bit at exactly 2/1", 24, {4000, 3000}, {8000, 6000}, P::ScaledCopy},
        {"24-bit at 1/1", 24, {4000, 3000}, {4000, 3000}, P::StretchImage},
        {"8000^2 at 12000^2 (412 MiB)", 24, {8000, 8000}, {12000, 12000}, P::ScaledCopy},
        {"8000^2 at 14000^2 (561 MiB)", 24, {8000, 8000}, {14000, 14000}, P::StretchImage},
        {"48-bit at 1/2", 48, {4000, 3000}, {2000, 1500}, P::ScaledCopy},
        {"48-bit at 1/1", 48, {4000, 3000}, {4000, 3000}, P::ScaledCopy},
        {"48-bit at 2/1", 48, {4000, 3000}, {8000, 6000}, P::ScaledCopy},
        {"48-bit at 4/1", 48, {4000, 3000}, {16000, 12000}, P::FullConversion},
        {"36-bit over budget", 36, {8000, 8000}, {14000, 14000}, P::FullConversion},
        {"16-bit grey at 1/2", 16, {4000, 3000}, {2000, 1500}, P::ScaledCopy},
        {"12-bit grey at 3/1", 12, {4000, 3000}, {12000, 9000}, P::FullConversion},
        {"8-bit grey at 1/4", 8, {4000, 3000}, {1000, 750}, P::StretchImage},
        {"4-bit palette at 1/2", 4, {400, 300}, {200, 150}, P::StretchImage},
        {"32-bit at 1/4", 32, {4000, 3000}, {1000, 750}, P::StretchImage},
        {"empty image", 24, {0, 0}, {0, 0}, P::StretchImage},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseDisplayCopy(c.bits, c.image, c.shown, budget), c.plan) << c.what;
}

TEST(DisplayCopyPolicyTest, BudgetIsProcessWide) {
    const std::uint64_t before = DisplayCopyBudget();
    EXPECT_GE(before, 512 * kMiB);
    SetDisplayCopyBudget(1024);
    EXPECT_EQ(DisplayCopyBudget(), 1024u);
    // The same image and zoom get a scaled copy under 512 MiB; here its 2,250,000 bytes exceed the
    // 1024 allowed.
    EXPECT_EQ(ChooseDisplayCopy(24, {4000, 3000}, {1000, 750}, DisplayCopyBudget()),
              DisplayCopyPlan::StretchImage);
    // Without this, later tests in the same process would read the tiny budget.
    SetDisplayCopyBudget(before);
}

} // namespace
