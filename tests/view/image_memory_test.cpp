// When opening one more snapshot window is told about: past the display-copy budget once per
// crossing, past most of the installed memory every time.

#include "view/image_memory.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint64_t kMiB = 1 << 20;

TEST(ImageMemoryWarnings, BudgetOncePerCrossingInstalledMemoryEveryTime) {
    ImageMemoryWarnings warnings;
    const std::uint64_t picture = 20 * kMiB;
    ImageMemoryState state{0, 512 * kMiB, 1024};
    int budgetWarnings = 0;
    int memoryWarnings = 0;
    int opened = 0;
    // 200 snapshots of 20 MiB, as a quick finger on the snapshot key makes them.
    for (int i = 0; i < 200; ++i) {
        switch (warnings.Check(state, picture)) {
        case ImageMemoryVerdict::Fine:
            break;
        case ImageMemoryVerdict::PastDisplayBudget:
            ++budgetWarnings;
            EXPECT_GT(state.inUse + 2 * picture, state.budget);
            break;
        case ImageMemoryVerdict::PastInstalledMemory:
            ++memoryWarnings;
            EXPECT_GT(state.inUse + 2 * picture, 768 * kMiB);
            continue; // the user declines: nothing opens
        }
        state.inUse += picture;
        ++opened;
    }
    EXPECT_EQ(budgetWarnings, 1);
    EXPECT_EQ(opened, 37); // 37 x 20 MiB + one more picture and its copy stays within 768 MiB
    EXPECT_EQ(memoryWarnings, 200 - opened);

    // Windows closed: below the budget again, and the next crossing is told again.
    state.inUse = 0;
    EXPECT_EQ(warnings.Check(state, picture), ImageMemoryVerdict::Fine);
    state.inUse = 500 * kMiB;
    EXPECT_EQ(warnings.Check(state, picture), ImageMemoryVerdict::PastDisplayBudget);
}

TEST(ImageMemoryWarnings, UnknownInstalledMemoryLeavesOnlyTheBudget) {
    ImageMemoryWarnings warnings;
    EXPECT_EQ(warnings.Check({std::uint64_t(1) << 40, 512 * kMiB, 0}, kMiB),
              ImageMemoryVerdict::PastDisplayBudget);
    EXPECT_EQ(warnings.Check({std::uint64_t(1) << 40, 512 * kMiB, 0}, kMiB), ImageMemoryVerdict::Fine);
}

} // namespace
