/*
 * Fills the gaps of the depth plane on a stack of grids, each about half as wide and high as the
 * one before. FillDepthMap pins the work planes and lays the grids out; DepthFill::Run seeds the
 * finest grid, writes its fixed cells back, runs the cycles, smooths and writes the free cells.
 * The passes share the cells and their fixed flags: seeding settles the flags of grid 0, and
 * Restrict rebuilds those of a coarser grid each time. A pass splits its grid among the workers,
 * and the next one relies on it being finished.
 */
#include "composite/edf_depth_fill.h"

#include "composite/edf_cells.h"
#include "composite/edf_depth_fill_rows.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Work planes of the fill: the finest grid's cells and fixed flags, the coarser grids, a copy.
constexpr int kFineCells = kPlaneScratch0 + 1;
constexpr int kFineFixed = kPlaneScratch0 + 2;
constexpr int kCoarseGrids = kPlaneScratch0 + 3;
constexpr int kFineCopy = kPlaneScratch0 + 4;

// Capacity of the arrays in Grids. Sides roughly halve from grid to grid, so the size test in
// LayOutGrids ends the stack long before this limit.
constexpr int kMaxGrids = 64;

// Grids of at most this many rows are worked on by the calling thread alone: on the small grids of
// the cycles' deeper levels, waking the workers took longer than the work.
constexpr int kOneWorkerMaxRows = 64;

EdfWorkerPool::Spread SpreadOver(int rows) {
    return rows <= kOneWorkerMaxRows ? EdfWorkerPool::Spread::OneWorker : EdfWorkerPool::Spread::AllWorkers;
}

// The grids, finest first; each has a one-cell border.
struct Grids {
    int count = 0;
    int width[kMaxGrids] = {};
    int height[kMaxGrids] = {};
    std::int32_t* cells[kMaxGrids] = {};
    std::uint8_t* fixed[kMaxGrids] = {};
};

// Grid 0 uses two planes of its own; the coarser grids lie one after another in a single plane,
// each as its 32-bit cells followed by one flag byte per cell. A 1024 x 768 plane gives grids of
// 1026 x 770, 515 x 387, 259 x 195, 131 x 99, 67 x 51 and 35 x 27; the stack ends there because 27
// / 2 = 13 is too low.
Grids LayOutGrids(const EdfFrameGeometry& frame, const EdfPlanePool& planes) {
    Grids grids;
    grids.count = 1;
    grids.width[0] = frame.paddedWidth + 2;
    grids.height[0] = frame.paddedHeight + 2;
    grids.cells[0] = planes.BoundSigned(kFineCells);
    grids.fixed[0] = reinterpret_cast<std::uint8_t*>(planes.Bound(kFineFixed));
    std::uint8_t* next = reinterpret_cast<std::uint8_t*>(planes.Bound(kCoarseGrids));
    while (grids.count < kMaxGrids) {
        const int width = grids.width[grids.count - 1], height = grids.height[grids.count - 1];
        const int nextWidth = width / 2 + 2, nextHeight = height / 2 + 2;
        if (!(nextHeight > 15 && width / 2 >= 14))
            break;
        grids.width[grids.count] = nextWidth;
        grids.height[grids.count] = nextHeight;
        grids.cells[grids.count] = reinterpret_cast<std::int32_t*>(next);
        next += std::size_t(nextWidth) * nextHeight * 4;
        grids.fixed[grids.count] = next;
        next += std::size_t(nextWidth) * nextHeight;
        // The flag bytes can end off a 4-byte boundary, where the next grid's 32-bit cells must
        // not start: 515 x 387 flags are 199305 bytes, so 3 more are skipped.
        next += (4 - reinterpret_cast<std::uintptr_t>(next) % 4) % 4;
        ++grids.count;
    }
    return grids;
}

// Holds references to the step and the grids and owns none of the planes, so all of them must
// outlive the object.
class DepthFill {
public:
    DepthFill(const EdfStepContext& step, std::uint32_t* depth, const Grids& grids, std::int32_t* copy)
        : step_(step), depth_(depth), grids_(grids), frame_(step.frame), copy_(copy) {}

    void Run(int frameCount);

private:
    void SeedFineGrid();
    void WriteFixedBack();
    // The fixed cells' depths, or the free cells' limited to `top`, into the depth plane.
    void WriteBack(bool fixedCells, std::int32_t top);
    void Cycle(int j);
    void Restrict(int j);
    void Prolong(int j);
    void SmoothFree(int j);
    void SmoothFineGrid();
    void WriteFreeBack(int frameCount);

    const EdfStepContext& step_;
    std::uint32_t* depth_;
    const Grids& grids_;
    const EdfFrameGeometry& frame_;
    std::int32_t* copy_; // a plane that holds any grid: the copy a smoothing pass reads
};

// Known cells are fixed; unknown cells with known neighbours take their mean and are fixed too.
// Each worker keeps the known depths of three plane rows, each row read once.
void DepthFill::SeedFineGrid() {
    const int fw = grids_.width[0], pw = frame_.paddedWidth;
    step_.workers.Run([&](int k, int N) {
        // Only inner plane rows are seeded, because a cell's neighbours are read on all sides. The
        // outermost rows and columns count as neighbours, but their own grid cells stay 0 and
        // free, as Run cleared them.
        const EdfRowsOfWorker band(1, frame_.paddedHeight - 1, k, N);
        std::vector<std::int32_t> store(6 * std::size_t(pw));
        std::int32_t* depth[3];
        std::int32_t* known[3];
        for (int i = 0; i < 3; ++i) {
            depth[i] = store.data() + std::size_t(2 * i) * pw;
            known[i] = store.data() + std::size_t(2 * i + 1) * pw;
        }
        const auto readRow = [&](int slot, int y) {
            EdfKnownDepthsRow(depth_ + frame_.cell(0, y), depth[slot], known[slot], pw);
        };
        // A worker can get no rows when there are more workers than rows; it must leave before it
        // reads the first row of its band.
        if (!(band.begin() != band.end()))
            return;
        readRow(0, *band.begin() - 1);
        readRow(1, *band.begin());
        for (const int y : band) {
            readRow(2, y + 1);
            const EdfKnownRows rows{{depth[0], depth[1], depth[2]}, {known[0], known[1], known[2]}};
            // The grid's border shifts everything by one: plane cell (x, y) is grid cell (x + 1, y
            // + 1), so f is the grid cell of plane column 0.
            const std::size_t f = std::size_t(y + 1) * std::size_t(fw) + 1;
            EdfSeedRow(rows, grids_.cells[0] + f, grids_.fixed[0] + f, pw - 2);
            // Rotating the pointers moves rows y and y + 1 into slots 0 and 1 without copying;
            // slot 2 then holds the oldest row, which the next readRow overwrites.
            std::rotate(depth, depth + 1, depth + 3);
            std::rotate(known, known + 1, known + 3);
        }
    });
}

void DepthFill::WriteFixedBack() {
    WriteBack(true, 0);
}

void DepthFill::WriteBack(bool fixedCells, std::int32_t top) {
    const int fw = grids_.width[0];
    step_.workers.Run([&](int k, int N) {
        for (const int y : EdfRowsOfWorker(1, frame_.paddedHeight + 1, k, N)) {
            const std::size_t f = std::size_t(y) * fw + 1;
            EdfWriteDepthRow(grids_.cells[0] + f, grids_.fixed[0] + f, fixedCells, top,
                             depth_ + frame_.cell(0, y - 1), frame_.paddedWidth);
        }
    });
}

// Grid j + 1 from grid j: fixed cells carry over, the others take the 3 x 3 mean; borders repeat.
void DepthFill::Restrict(int j) {
    const int w = grids_.width[j], h = grids_.height[j];
    const std::int32_t* fine = grids_.cells[j];
    const std::uint8_t* fineFixed = grids_.fixed[j];
    const int cw = grids_.width[j + 1], ch = grids_.height[j + 1];
    std::int32_t* coarse = grids_.cells[j + 1];
    std::uint8_t* coarseFixed = grids_.fixed[j + 1];
    std::memset(coarse, 0, std::size_t(cw) * ch * 4);
    std::memset(coarseFixed, 0, std::size_t(cw) * ch);
    // Coarse cells whose fine cell lies inside the fine grid's border; the last may have to clamp.
    const int inside = std::min(cw - 2, (w - 1) / 2);
    step_.workers.Run(
        [&](int k, int N) {
            for (const int y : EdfRowsOfWorker(1, ch - 1, k, N)) {
                const int fy = std::min(2 * y - 1, h - 2);
                const std::int32_t* fineRow = fine + std::size_t(fy) * w;
                const std::uint8_t* fixedRow = fineFixed + std::size_t(fy) * w;
                std::int32_t* coarseRow = coarse + std::size_t(y) * cw;
                std::uint8_t* coarseFixedRow = coarseFixed + std::size_t(y) * cw;
                EdfRestrictRow(fineRow, fixedRow, w, inside, coarseRow, coarseFixedRow);
                // The coarse columns EdfRestrictRow could not take, present when w is even: for w
                // = 514, coarse column 257 would sit on fine column 513, the border, and is
                // clamped to 512.
                for (int x = inside + 1; x <= cw - 2; ++x) {
                    const int fx = std::min(2 * x - 1, w - 2);
                    if (fixedRow[fx]) {
                        coarseRow[x] = fineRow[fx];
                        coarseFixedRow[x] = 1;
                        continue;
                    }
                    std::int32_t sum = 0;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            sum += fineRow[std::ptrdiff_t(dy) * w + fx + dx];
                    coarseRow[x] = (sum + 5) / 9;
                }
            }
        },
        SpreadOver(ch));
    // The side columns come first, so that the row copies below also fill the corners. Prolong
    // reads the cells to the right and below, and so needs these repeated borders. Border flags
    // stay 0, since a border cell is never carried over as fixed.
    for (int y = 1; y <= ch - 2; ++y) {
        coarse[std::size_t(y) * cw] = coarse[std::size_t(y) * cw + 1];
        coarse[std::size_t(y) * cw + cw - 1] = coarse[std::size_t(y) * cw + cw - 2];
        coarseFixed[std::size_t(y) * cw] = coarseFixed[std::size_t(y) * cw + cw - 1] = 0;
    }
    std::memcpy(coarse, coarse + cw, std::size_t(cw) * 4);
    std::memcpy(coarse + std::size_t(ch - 1) * cw, coarse + std::size_t(ch - 2) * cw, std::size_t(cw) * 4);
    std::memset(coarseFixed, 0, std::size_t(cw));
    std::memset(coarseFixed + std::size_t(ch - 1) * cw, 0, std::size_t(cw));
}

// Grid j's free cells from grid j + 1, interpolated bilinearly.
void DepthFill::Prolong(int j) {
    const int w = grids_.width[j], h = grids_.height[j];
    std::int32_t* fine = grids_.cells[j];
    const std::uint8_t* fineFixed = grids_.fixed[j];
    const int cw = grids_.width[j + 1], ch = grids_.height[j + 1];
    const std::int32_t* coarse = grids_.cells[j + 1];
    // Coarse cells whose two fine columns both lie inside the fine grid's border.
    const int inside = std::min(cw - 2, (w - 2) / 2);
    // Coarse row y writes fine rows 2y - 1 and 2y and no others, so workers on different coarse
    // rows never write the same fine row.
    step_.workers.Run(
        [&](int k, int N) {
            for (const int y : EdfRowsOfWorker(1, ch - 1, k, N)) {
                const std::int32_t* coarseRow = coarse + std::size_t(y) * cw;
                const int upperY = 2 * y - 1, lowerY = 2 * y;
                const bool upperInside = upperY <= h - 2, lowerInside = lowerY <= h - 2;
                EdfProlongRows(coarseRow, coarseRow + cw,
                               upperInside ? fine + std::size_t(upperY) * w : nullptr,
                               fineFixed + std::size_t(upperY) * w,
                               lowerInside ? fine + std::size_t(lowerY) * w : nullptr,
                               fineFixed + std::size_t(lowerY) * w, inside);
                for (int x = inside + 1; x <= cw - 2; ++x) {
                    const std::size_t c = std::size_t(y) * cw + x;
                    const std::int32_t v = coarse[c], right = coarse[c + 1], below = coarse[c + cw],
                                       belowRight = coarse[c + cw + 1];
                    // The same weights as in EdfProlongRows, for the columns it leaves out. With v
                    // = 100, right = 200, below = 300 and belowRight = 400 the four fine cells get
                    // 100, 150, 200 and 250.
                    const std::int32_t values[4] = {v, (v + right + 1) / 2, (v + below + 1) / 2,
                                                    (v + right + below + belowRight + 2) / 4};
                    const int fx[4] = {2 * x - 1, 2 * x, 2 * x - 1, 2 * x};
                    const int fy[4] = {2 * y - 1, 2 * y - 1, 2 * y, 2 * y};
                    for (int q = 0; q < 4; ++q) {
                        // At the right and lower edges some of the four fine cells fall on the
                        // border or beyond the grid: for w = 515, coarse column 257 gives fine
                        // columns 513, still inside, and 514, the border.
                        if (fx[q] < 1 || fx[q] > w - 2 || fy[q] < 1 || fy[q] > h - 2)
                            continue;
                        const std::size_t f = std::size_t(fy[q]) * w + fx[q];
                        if (!fineFixed[f])
                            fine[f] = values[q];
                    }
                }
            }
        },
        SpreadOver(ch));
}

// Negative values become 0; free cells take the 5-point mean.
void DepthFill::SmoothFree(int j) {
    const int w = grids_.width[j], h = grids_.height[j];
    std::int32_t* fine = grids_.cells[j];
    const std::uint8_t* fineFixed = grids_.fixed[j];
    const EdfWorkerPool::Spread spread = SpreadOver(h);
    step_.workers.Run(
        [&](int k, int N) {
            const auto [first, end] = EdfCellsOfWorker(std::size_t(w) * std::size_t(h), k, N);
            EdfClampAndCopy(fine + first, copy_ + first, end - first);
        },
        spread);
    // Starts only after the whole copy is made, because a row's means read the rows above and
    // below, which may belong to another worker. Reading from the copy alone makes the result
    // independent of how the rows are split.
    step_.workers.Run(
        [&](int k, int N) {
            for (const int y : EdfRowsOfWorker(1, h - 1, k, N)) {
                const std::size_t row = std::size_t(y) * std::size_t(w);
                EdfFreeMeanRow5(copy_ + row, fineFixed + row, fine + row, w);
            }
        },
        spread);
}

// Each call on grid j makes three on grid j + 1, so grid 4 is visited 81 times per Cycle(0). That
// is why the cost of waking workers matters on the small grids.
void DepthFill::Cycle(int j) {
    if (j + 1 >= grids_.count || !step_.running())
        return;
    const int w = grids_.width[j], h = grids_.height[j];
    // A grid with both sides at most 63, or one side under 28, is left as Restrict filled it; it
    // serves as the coarsest level.
    if (!(std::max(w, h) > 63 && w / 2 > 13 && h / 2 > 13))
        return;
    // Restrict must come before the recursion: the inner calls may return at once, on a small grid
    // or a stopped step, and Prolong then still finds values taken from this grid.
    Restrict(j);
    for (int i = 0; i < 3; ++i)
        Cycle(j + 1);
    Prolong(j);
    SmoothFree(j);
}

void DepthFill::SmoothFineGrid() {
    std::int32_t* cells = grids_.cells[0];
    const std::uint8_t* fixed = grids_.fixed[0];
    const int fw = grids_.width[0], fh = grids_.height[0];
    for (int pass = 0; pass < 2; ++pass) {
        // Each pass needs a fresh copy, since the second one averages the results of the first.
        std::memcpy(copy_, cells, std::size_t(fw) * fh * 4);
        step_.workers.Run([&](int k, int N) {
            for (const int y : EdfRowsOfWorker(1, fh - 1, k, N)) {
                const std::size_t row = std::size_t(y) * std::size_t(fw);
                EdfFreeMeanRow9(copy_ + row, fixed + row, cells + row, fw);
            }
        });
    }
}

void DepthFill::WriteFreeBack(int frameCount) {
    // A grid value is the frame index x 256 for the depth's fraction x 256 for the grid's own,
    // hence 65536 per frame. Ten frames give a top of 589824, written as depth 2304, which is
    // frame 9 with no fraction.
    WriteBack(false, std::max(frameCount - 1, 0) * 65536);
}

void DepthFill::Run(int frameCount) {
    const std::size_t fineCells = std::size_t(grids_.width[0]) * grids_.height[0];
    // Clearing makes every cell 0 and free, border included; seeding relies on it for the cells it
    // does not visit.
    std::memset(grids_.cells[0], 0, fineCells * 4);
    std::memset(grids_.fixed[0], 0, fineCells);
    SeedFineGrid();
    WriteFixedBack();
    // A stopped step ends the cycles early, but the smoothing and the final write still run on the
    // values reached so far.
    for (int cycle = 0; cycle < 4 && step_.running(); ++cycle)
        Cycle(0);
    SmoothFineGrid();
    WriteFreeBack(frameCount);
}

} // namespace

void FillDepthMap(const EdfStepContext& step, int frameCount) {
    // The planes must stay pinned until Run returns, because the grids and the fill hold plain
    // pointers into them.
    const EdfPlanePins pins(step.planes, {kPlaneDepth, kFineCells, kFineFixed, kCoarseGrids, kFineCopy});
    if (!pins.complete())
        return;
    const Grids grids = LayOutGrids(step.frame, step.planes);
    DepthFill(step, step.planes.Bound(kPlaneDepth), grids, step.planes.BoundSigned(kFineCopy))
        .Run(frameCount);
}
