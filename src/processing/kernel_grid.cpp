/*
 * Translates between a kernel stored as taps around an anchor and the full box of cells, and finds
 * places in kernel lists by name. In the cells 0 means no tap, so a stored weight of 0 becomes a
 * cell of 1, and a cell of 1 is stored as 0; a stored weight of 1 therefore comes back from a
 * round trip as 0. Insertion positions ignore ASCII case, while the index lookup needs the exact
 * name.
 */
#include "processing/kernel_grid.h"

#include <algorithm>

KernelGrid grid_of_kernel(const KERNAL& kernel) {
    KernelGrid grid;
    grid.cols = std::clamp(kernel.cols, 1, kKernelGridMaxSide);
    grid.rows = std::clamp(kernel.rows, 1, kKernelGridMaxSide);
    grid.anchorX = std::clamp(kernel.anchorX, 0, grid.cols - 1);
    grid.anchorY = std::clamp(kernel.anchorY, 0, grid.rows - 1);
    grid.bias = kernel.bias;
    grid.cells.assign(std::size_t(grid.cols * grid.rows), 0);
    for (std::size_t i = 0; i < kernel.taps.size() && i < kernel.weights.size(); ++i) {
        // Taps count y upwards but grid rows run downwards, hence the subtraction: with the anchor
        // at (1, 1), tap (1, 1) lands in column 2, row 0.
        const int column = grid.anchorX + kernel.taps[i].x, row = grid.anchorY - kernel.taps[i].y;
        // Clamping the box or the anchor can leave taps outside it; they are dropped because at()
        // does not check its indices.
        if (column < 0 || column >= grid.cols || row < 0 || row >= grid.rows)
            continue;
        grid.at(column, row) = kernel.weights[i] == 0 ? 1 : kernel.weights[i];
    }
    return grid;
}

std::optional<KERNAL> kernel_of_grid(const KernelGrid& grid, std::u16string name) {
    if (grid.cols < 1 || grid.cols > kKernelGridMaxSide || grid.rows < 1 || grid.rows > kKernelGridMaxSide ||
        grid.anchorX < 0 || grid.anchorX >= grid.cols || grid.anchorY < 0 || grid.anchorY >= grid.rows ||
        grid.cells.size() != std::size_t(grid.cols * grid.rows))
        return std::nullopt;
    KERNAL kernel;
    kernel.cols = grid.cols;
    kernel.rows = grid.rows;
    kernel.anchorX = grid.anchorX;
    kernel.anchorY = grid.anchorY;
    kernel.bias = grid.bias;
    kernel.name = std::move(name);
    for (int j = 0; j < grid.cols * grid.rows; ++j) {
        const int value = grid.cells[std::size_t(j)];
        if (value == 0)
            continue;
        kernel.taps.push_back({j % grid.cols - grid.anchorX, grid.anchorY - j / grid.cols});
        kernel.weights.push_back(value == 1 ? 0 : value);
    }
    if (kernel.taps.empty())
        return std::nullopt;
    return kernel;
}

namespace {

char16_t folded(char16_t c) {
    // Only A to Z are folded; other characters compare by their code unit.
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

bool lessFolded(std::u16string_view a, std::u16string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char16_t x, char16_t y) { return folded(x) < folded(y); });
}

} // namespace

std::size_t sorted_kernel_position(const std::vector<KERNAL>& list, std::u16string_view name) {
    // The first name sorting strictly after the new one marks the place, so equal names stay ahead
    // of it. "EDGE" in Blur, edge, Sharp gives 2; with no later name the result is the list size.
    const auto at =
        std::find_if(list.begin(), list.end(), [name](const KERNAL& k) { return lessFolded(name, k.name); });
    return std::size_t(at - list.begin());
}

std::optional<std::size_t> kernel_index(const std::vector<KERNAL>& list, std::u16string_view name) {
    const auto at =
        std::find_if(list.begin(), list.end(), [name](const KERNAL& k) { return k.name == name; });
    if (at == list.end())
        return std::nullopt;
    return std::size_t(at - list.begin());
}
