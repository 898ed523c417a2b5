#pragma once
// A user kernel as the kernel editor shows it: a box of cells, row by row from the top, with an
// anchor cell; and the sorted insertion of a kernel into a user list (the order the page lists).

#include "processing/kernel.h"

#include <optional>
#include <string_view>
#include <vector>

inline constexpr int kKernelGridMaxSide = 9;

struct KernelGrid {
    int cols = 3;
    int rows = 3;
    int anchorX = 1; // column from the left
    int anchorY = 1; // row from the top
    int bias = 0;
    std::vector<int> cells = std::vector<int>(9); // cols x rows, row by row

    int& at(int column, int row) { return cells[std::size_t(row * cols + column)]; }
    int at(int column, int row) const { return cells[std::size_t(row * cols + column)]; }
};

// The cells of a kernel; a stored weight of 0 stands for 1 in the user lists and shows as 1.
KernelGrid grid_of_kernel(const KERNAL& kernel);
// The kernel of the cells: one tap for each nonzero cell in row order, a weight of 1 stored as 0.
// None when the box is outside 1..9, the anchor outside the box, or every cell is 0.
std::optional<KERNAL> kernel_of_grid(const KernelGrid& grid, std::u16string name);

// Where a name belongs in a list kept in case-insensitive alphabetical order (after equal names).
std::size_t sorted_kernel_position(const std::vector<KERNAL>& list, std::u16string_view name);
// Index of the kernel with exactly this whole name, or none.
std::optional<std::size_t> kernel_index(const std::vector<KERNAL>& list, std::u16string_view name);
