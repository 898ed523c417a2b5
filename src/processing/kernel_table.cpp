/*
 * Builds the fixed set of named kernels once, on first use, and hands out pointers into it by
 * index or by name. Most records start as text grids, written out or generated by small helpers,
 * which from_grid parses into taps and weights; structuring elements take the same path with
 * weights of 0. The indexed table and the extra records live in one constant static object, so the
 * returned pointers stay valid and callers share the same records.
 */
#include "processing/kernel.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace {

// A kernel from a grid of weights written with the top row of the picture first; "." marks a
// position without a tap. The anchor is the centre.
KERNAL from_grid(std::u16string name, int cols, int rows, const char* grid, int bias = 0) {
    KERNAL k;
    k.name = std::move(name);
    k.cols = cols;
    k.rows = rows;
    // Integer halves give the true centre only for odd sides; a side of 2 puts the anchor at 1,
    // which is why the 2x2 square sets its own.
    k.anchorX = cols / 2;
    k.anchorY = rows / 2;
    k.bias = bias;
    std::istringstream in(grid);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // Declared inside the loop so that it is empty when the text runs out; std::stoi then
            // throws instead of reusing the previous cell. Any run of white space separates cells,
            // so the wider gaps between rows are only for the reader.
            std::string cell;
            in >> cell;
            if (cell == ".")
                continue;
            // Rows are read from the top while y grows upwards, so the top left cell of a 3x3 grid
            // becomes tap (-1, 1).
            k.taps.push_back({c - k.anchorX, k.anchorY - r});
            k.weights.push_back(std::stoi(cell));
        }
    }
    return k;
}

// A square kernel with one weight everywhere (optionally a disc) and another at the centre.
std::string box_grid(int size, int around, int centre, int cornerCut, bool centreTap = true) {
    std::string s;
    const int m = size / 2;
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) {
            // Distances to the nearest horizontal and vertical edge; their sum is 0 at a corner
            // and grows inwards. A cut of 1 removes the four corners of a 5x5 box and leaves 21
            // cells; a cut of 2 removes three cells per corner of a 7x7 box and leaves 37.
            const int dr = std::min(r, size - 1 - r), dc = std::min(c, size - 1 - c);
            const bool cut = dr + dc < cornerCut;
            if (cut)
                s += ". ";
            else if (r == m && c == m)
                s += centreTap ? std::to_string(centre) + " " : ". ";
            else
                s += std::to_string(around) + " ";
        }
    }
    return s;
}

KERNAL negated(KERNAL k, std::u16string name) {
    k.name = std::move(name);
    for (auto& w : k.weights)
        w = -w;
    return k;
}

// Structuring element from a shape of 1 (tap) and . (none); weights are 0.
KERNAL element(std::u16string name, int cols, int rows, const std::string& shape) {
    // The shape has one character per cell and no separators, while from_grid needs separated
    // cells, so each mark is written out with a space. Characters other than the two marks add no
    // cell.
    std::string grid;
    for (char ch : shape) {
        if (ch == '1')
            grid += "0 ";
        else if (ch == '.')
            grid += ". ";
    }
    return from_grid(std::move(name), cols, rows, grid.c_str());
}

std::string shape_from_grid(std::string grid) {
    // Every character of a weight becomes 1 first, then each whole cell shrinks to a single mark:
    // "-1 . 21" turns into "11 . 11" and then "1.1". The result can be indexed as row * size +
    // column.
    for (char& ch : grid)
        if (ch != '.' && ch != ' ')
            ch = '1';
    std::string out;
    std::istringstream in(grid);
    std::string cell;
    while (in >> cell)
        out += cell == "." ? '.' : '1';
    return out;
}

std::string edge_rows(int size) {
    // Rows above the middle weigh -1 and rows below it 1, with no taps in the middle row, so the
    // weights sum to 0.
    std::string s;
    const int m = size / 2;
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c)
            s += r < m ? "-1 " : r == m ? ". " : "1 ";
    return s;
}

std::string transpose(const std::string& grid, int size) {
    std::istringstream in(grid);
    std::vector<std::string> cells;
    std::string cell;
    while (in >> cell)
        cells.push_back(cell);
    // Output row r, column c reads input row c, column r. Applied to the edge rows, this puts -1
    // on the left and 1 on the right.
    std::string s;
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c)
            s += cells[std::size_t(c * size + r)] + " ";
    return s;
}

struct Builtins {
    std::vector<KERNAL> table; // the 45 indexed records
    std::vector<KERNAL> extra; // named records outside the table
};

// Function-local static: the first call builds the set, and the language makes concurrent first
// calls wait for it. The vectors are not changed afterwards, which keeps pointers to their
// elements valid.
const Builtins& builtins() {
    static const Builtins b = [] {
        const char* laplace5 = ".  -1 -1 -1 .   -1 . 1 . -1   -1 1 8 1 -1   -1 . 1 . -1   .  -1 -1 -1 .";
        const char* higauss5 = ".  -1 -1 -1 .   -1 . 2 . -1   -1 2 5 2 -1   -1 . 2 . -1   .  -1 -1 -1 .";
        const char* higauss7 = ". . -1 -1 -1 . .   . -1 -1 . -1 -1 .   -1 -1 2 4 2 -1 -1   -1 . 4 10 4 . -1 "
                               "  -1 -1 2 4 2 -1 -1   . -1 -1 . -1 -1 .   . . -1 -1 -1 . .";
        const char* higauss9 =
            "-1 . -1 -3 -4 -3 -1 . -1   . -2 -7 -8 -7 -8 -7 -2 .   -1 -7 -5 3 7 3 -5 -7 -1 "
            "  -3 -8 3 19 27 19 3 -8 -3   -4 -7 7 27 42 27 7 -7 -4   -3 -8 3 19 27 19 3 -8 -3 "
            "  -1 -7 -5 3 7 3 -5 -7 -1   . -2 -7 -8 -7 -8 -7 -2 .   -1 . -1 -3 -4 -3 -1 . -1";
        const char* tophat5 = ". -1 -1 -1 .   -1 -1 3 -1 -1   -1 3 4 3 -1   -1 -1 3 -1 -1   . -1 -1 -1 .";
        const char* tophat7 = ". . -1 -1 -1 . .   . -1 -1 -1 -1 -1 .   -1 -1 3 3 3 -1 -1   -1 -1 3 4 3 -1 -1 "
                              "  -1 -1 3 3 3 -1 -1   . -1 -1 -1 -1 -1 .   . . -1 -1 -1 . .";
        const char* gauss3 = "1 2 1  2 4 2  1 2 1";
        const char* gauss5 = "1 1 2 1 1  1 2 4 2 1  2 4 8 4 2  1 2 4 2 1  1 1 2 1 1";
        const char* gauss7 = "1 1 2 2 2 1 1  1 2 2 4 2 2 1  2 2 4 8 4 2 2  2 4 8 16 8 4 2  2 2 4 8 4 2 2 "
                             " 1 2 2 4 2 2 1  1 1 2 2 2 1 1";
        const std::string circle5 = box_grid(5, 1, 1, 1), circle7 = box_grid(7, 1, 1, 2);
        std::string circle11;
        for (int width : {5, 7, 9, 11, 11, 11, 11, 11, 9, 7, 5}) {
            // Each row is padded to 11 characters, as a width of 5 gets 3 dots on either side; a
            // row of another length would shift all the rows after it.
            const int pad = (11 - width) / 2;
            circle11 += std::string(std::size_t(pad), '.') + std::string(std::size_t(width), '1') +
                        std::string(std::size_t(pad), '.');
        }
        // The rings are the circles with their middle cleared. In the 5x5 shape only the central
        // cross of five cells goes, so the four diagonal neighbours of the centre stay and 16 taps
        // remain.
        std::string ring5 = shape_from_grid(circle5), ring7 = shape_from_grid(circle7);
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c)
                if (r == 2 || c == 2)
                    ring5[std::size_t(r * 5 + c)] = '.';
        // Here the whole central 3x3 block goes, leaving 28 of the 37 taps.
        for (int r = 2; r <= 4; ++r)
            for (int c = 2; c <= 4; ++c)
                ring7[std::size_t(r * 7 + c)] = '.';

        const KERNAL tophat3 = from_grid(u"tophat 3x3", 3, 3, box_grid(3, -1, 8, 0).c_str());
        const KERNAL tophat5k = from_grid(u"tophat 5x5", 5, 5, tophat5);
        const KERNAL tophat7k = from_grid(u"tophat 7x7", 7, 7, tophat7);
        KERNAL square2 = element(u"Square 2x2", 2, 2, "1111");
        // The anchor moves to the top left cell, and the taps are rewritten to match, with y = -1
        // for the row below. They must stay four in number, because the four weights from
        // element() are kept.
        square2.anchorX = 0;
        square2.anchorY = 0;
        square2.taps = {{0, 0}, {1, 0}, {0, -1}, {1, -1}};

        Builtins out;
        // The position in this list is the index that builtin_kernel takes, so inserting or
        // reordering entries changes what existing indices return. The number of entries must
        // equal kBuiltinKernelCount, since the range check uses that constant and not the size of
        // the table. The generated hipass weights sum to 1, as in 21 - 20 for 5x5, and the laplace
        // ones to 0.
        out.table = {
            element(u"Circle 3x3", 3, 3, "111111111"),
            element(u"Circle 5x5", 5, 5, shape_from_grid(circle5)),
            element(u"Circle 7x7", 7, 7, shape_from_grid(circle7)),
            element(u"Circle 11x11", 11, 11, circle11),
            element(u"Colomn 1x3", 1, 3, "111"),
            element(u"Cross 3x3", 3, 3, ".1.111.1."),
            from_grid(u"hipass 3x3", 3, 3, box_grid(3, -1, 9, 0).c_str()),
            from_grid(u"hipass 5x5", 5, 5, box_grid(5, -1, 21, 1).c_str()),
            from_grid(u"hipass 7x7", 7, 7, box_grid(7, -1, 37, 2).c_str()),
            from_grid(u"higauss 5x5", 5, 5, higauss5),
            from_grid(u"higauss 7x7", 7, 7, higauss7),
            from_grid(u"higauss 9x9", 9, 9, higauss9),
            from_grid(u"horzedge 3x3", 3, 3, "-1 -2 -1  . . .  1 2 1"),
            from_grid(u"horzedge 5x5", 5, 5, edge_rows(5).c_str()),
            from_grid(u"horzedge 7x7", 7, 7, edge_rows(7).c_str()),
            from_grid(u"laplace 3x3", 3, 3, box_grid(3, -1, 8, 0).c_str()),
            from_grid(u"laplace 5x5", 5, 5, laplace5),
            from_grid(u"laplace 7x7", 7, 7, box_grid(7, -1, 48, 0).c_str()),
            from_grid(u"lopass 3x3", 3, 3, box_grid(3, 1, 0, 0, false).c_str()),
            from_grid(u"lopass 5x5", 5, 5, box_grid(5, 1, 1, 0).c_str()),
            from_grid(u"lopass 7x7", 7, 7, box_grid(7, 1, 1, 0).c_str()),
            element(u"Ring 3x3", 3, 3, "1111.1111"),
            element(u"Ring 5x5", 5, 5, ring5),
            element(u"Ring 7x7", 7, 7, ring7),
            element(u"Row 3x1", 3, 1, "111"),
            element(u"Row 5x1", 5, 1, "11111"),
            element(u"Row 7x1", 7, 1, "1111111"),
            from_grid(u"sculpt ", 3, 3, "-1 . .  . . .  . . 1", 128),
            square2,
            element(u"Square 3x3", 3, 3, std::string(9, '1')),
            element(u"Square 5x5", 5, 5, std::string(25, '1')),
            element(u"Square 7x7", 7, 7, std::string(49, '1')),
            tophat3,
            tophat5k,
            tophat7k,
            from_grid(u"unsharp 3x3", 3, 3, box_grid(3, -1, 17, 0).c_str()),
            from_grid(u"unsharp 5x5", 5, 5, box_grid(5, -1, 49, 0).c_str()),
            from_grid(u"unsharp 7x7", 7, 7, box_grid(7, -1, 97, 0).c_str()),
            from_grid(u"variance 3x3", 3, 3, box_grid(3, 1, 0, 0, false).c_str()),
            from_grid(u"vertedge 3x3", 3, 3, "-1 . 1  -2 . 2  -1 . 1"),
            from_grid(u"vertedge 5x5", 5, 5, transpose(edge_rows(5), 5).c_str()),
            from_grid(u"vertedge 7x7", 7, 7, transpose(edge_rows(7), 7).c_str()),
            negated(tophat3, u"well 3x3"),
            negated(tophat5k, u"well 5x5"),
            negated(tophat7k, u"well 7x7"),
        };
        // Reachable by name only; they have no index.
        out.extra = {
            from_grid(u"gauss 3x3", 3, 3, gauss3),
            from_grid(u"gauss 5x5", 5, 5, gauss5),
            from_grid(u"gauss 7x7", 7, 7, gauss7),
        };
        return out;
    }();
    return b;
}

} // namespace

bool KERNAL::isConsistent() const {
    // The anchor has to lie inside the box before the tap limits below, which are measured from
    // it, make sense.
    if (cols <= 0 || rows <= 0 || anchorX < 0 || anchorX >= cols || anchorY < 0 || anchorY >= rows)
        return false;
    if (weights.size() != taps.size())
        return false;
    // The limits are the distances from the anchor to the sides of the box: the 2x2 square allows
    // x from 0 to 1 and y from -1 to 0. A kernel without taps or weights passes.
    return std::all_of(taps.begin(), taps.end(), [this](const KernelTap& t) {
        return t.x >= -anchorX && t.x <= cols - 1 - anchorX && t.y >= -(rows - 1 - anchorY) && t.y <= anchorY;
    });
}

const KERNAL* builtin_kernel(int index) {
    if (index < 0 || index >= kBuiltinKernelCount)
        return nullptr;
    return &builtins().table[std::size_t(index)];
}

const KERNAL* builtin_kernel_named(std::u16string_view name) {
    // Names are compared exactly, including case and the trailing space of "sculpt ". The table is
    // searched before the extra records, and the first match is returned.
    for (const auto* list : {&builtins().table, &builtins().extra})
        for (const KERNAL& k : *list)
            if (k.name == name)
                return &k;
    return nullptr;
}
