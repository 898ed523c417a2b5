#pragma once
// Which prepared copy an image view paints its picture from. A scaled copy keeps reductions and mild
// enlargements smooth and cheap to repaint; beyond twice the size or beyond the memory budget the
// picture is stretched from the image itself (or from one full-size 8-bit conversion of deep
// samples), so memory stays bounded at any zoom.

#include <QSize>

#include <cstdint>

// Bytes of a 24-bit picture of that size with rows padded to 4 bytes: what the budget is checked against.
std::uint64_t DisplayCopyRowBytes(int width, int height);

// Budget for the installed memory: 512 MiB below 2 GiB, 1 GiB below 8 GiB, 2 GiB below 16 GiB, else 4 GiB.
std::uint64_t DisplayCopyBudgetFor(std::uint64_t installedMiB);
// Installed memory in MiB (0 when it cannot be read).
std::uint64_t InstalledMemoryMiB();

// The process-wide budget; start-up sets it, and until then it follows the installed memory.
std::uint64_t DisplayCopyBudget();
void SetDisplayCopyBudget(std::uint64_t bytes);

// Samples deeper than 8 bits (deep colour 30..48 and grey 9..16) cannot be painted as they are.
bool NeedsDisplayConversion(int bitCount);

enum class DisplayCopyPlan {
    StretchImage,   // no copy: the visible part is stretched from the image each paint
    ScaledCopy,     // a copy of exactly the shown size, built once per image and zoom
    FullConversion, // one full-size 8-bit conversion, stretched like the image
};

DisplayCopyPlan ChooseDisplayCopy(int bitCount, QSize image, QSize shown, std::uint64_t budget);
