/*
 * Weighs sample depth, zoom and a memory budget to choose how a picture is painted. The budget is
 * one process-wide value, worked out from the installed memory at the first request unless it was
 * set before.
 */
#include "view/display_policy.h"

#include <unistd.h>

namespace {
constexpr std::uint64_t kMiB = 1024 * 1024;
// Setting the budget to 0 therefore makes the next request work it out again.
std::uint64_t g_budget = 0; // 0: not set yet
} // namespace

std::uint64_t DisplayCopyRowBytes(int width, int height) {
    if (width <= 0 || height <= 0)
        return 0;
    // Width 5 needs 15 bytes: (120 + 31) / 8 = 18, cut to 16.
    const std::uint64_t row = ((std::uint64_t(width) * 24 + 31) / 8) & ~std::uint64_t(3);
    return row * std::uint64_t(height);
}

std::uint64_t DisplayCopyBudgetFor(std::uint64_t installedMiB) {
    if (installedMiB < 2048)
        return 512 * kMiB;
    if (installedMiB < 8192)
        return 1024 * kMiB;
    if (installedMiB < 16384)
        return 2048 * kMiB;
    return 4096 * kMiB;
}

std::uint64_t InstalledMemoryMiB() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // An unreadable size gives 0, which selects the smallest budget.
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return std::uint64_t(pages) * std::uint64_t(pageSize) / kMiB;
}

std::uint64_t DisplayCopyBudget() {
    if (g_budget == 0)
        g_budget = DisplayCopyBudgetFor(InstalledMemoryMiB());
    return g_budget;
}

void SetDisplayCopyBudget(std::uint64_t bytes) {
    g_budget = bytes;
}

bool NeedsDisplayConversion(int bitCount) {
    return bitCount > 8 && bitCount != 24 && bitCount != 32;
}

DisplayCopyPlan ChooseDisplayCopy(int bitCount, QSize image, QSize shown, std::uint64_t budget) {
    if (image.isEmpty() || shown.isEmpty())
        return DisplayCopyPlan::StretchImage;
    // Only widths are compared, in 64 bits so that doubling cannot overflow. An image 100 wide
    // counts as enlarged past twice from 201 on.
    const bool enlargedPastTwice = std::int64_t(image.width()) * 2 < shown.width();
    const bool overBudget = DisplayCopyRowBytes(shown.width(), shown.height()) > budget;
    if (NeedsDisplayConversion(bitCount))
        return enlargedPastTwice || overBudget ? DisplayCopyPlan::FullConversion
                                               : DisplayCopyPlan::ScaledCopy;
    if (shown == image || bitCount != 24)
        return DisplayCopyPlan::StretchImage;
    if (enlargedPastTwice || overBudget)
        return DisplayCopyPlan::StretchImage;
    return DisplayCopyPlan::ScaledCopy;
}
