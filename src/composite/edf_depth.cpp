/*
 * Turns the per-level focus decisions of a frame stack into a depth map, then blends the frames by
 * it and finishes the colours. ComposeDepthStack runs the steps in a fixed order, each working on
 * the planes the one before left behind, and gives up between steps once Running() is false. A
 * depth is a frame index with eight fraction bits in the low 16 bits, beside valid and unknown
 * flags: 896 is halfway between frames 3 and 4. Planes are pinned or acquired around each step and
 * handed back after it, so pointers into them hold only in between.
 */
#include "composite/edf_engine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kJobFillInit = 17, kJobFillFixedBack = 18, kJobFillSmooth9 = 19, kJobFillFreeBack = 20,
              kJobRestrict = 21, kJobProlong = 22, kJobSmooth5 = 23;

// A decision packs the frame into the high half and 1 into the low half when it is set, so
// 0x00030001 is a settled frame 3 and 0 is no decision. The unsigned cast keeps the shift in
// DecisionFrame from dragging in a sign.
inline bool DecisionSet(std::int32_t v) {
    return (std::uint32_t(v) & 0xFFFF) == 1;
}
inline int DecisionFrame(std::int32_t v) {
    return int(std::uint32_t(v) >> 16);
}

} // namespace

void EdfEngine::ComposeDepthStack(int p0, int p1, int p2, int p3, int p4) {
    const int levels = std::min(L_, p0);
    depthLevelLimit_ = levels;
    if (loaded_ < 1 || L_ == 0)
        return;
    // The first parameter sets both how many levels take part and the unit of the thresholds: 4
    // allows up to four levels and gives a unit of 64.
    BuildDepthMap(levels, p0 * 16);
    if (!Running())
        return;
    RemoveIslands(p1);
    if (!Running())
        return;
    // Filling comes before the transform, which would otherwise take in the holes left by the vote
    // and by RemoveIslands.
    FillDepthMap();
    if (!Running())
        return;
    MakeLowpassMask(float(p2) / 1000.0f, 0.0f);
    LoadDepthForFft();
    ForwardFft();
    ApplyMask();
    InverseFft();
    FftToDepthMap();
    if (!Running())
        return;
    BlendByDepth();
    if (!Running())
        return;
    AppendResultFrame();
    MakeHighBoostMask(float(p3) / 1000.0f, 1.0f);
    LoadColourForFft(n_);
    ForwardFft();
    ApplyMask();
    InverseFft();
    FftToColour();
    if (!Running())
        return;
    // StretchContrast reads the frame plane and writes the result plane, so the result is copied
    // across before it and once more after it.
    CopyResultToFramePlane();
    StretchContrast(p4);
    CopyResultToFramePlane();
}

// Works on each colour channel by itself: strong coefficients hand their decision down from coarse
// levels to finer ones, and what arrives at the picture's own resolution is that channel's vote.
// The propagation changes a copy of the packed levels, leaving the originals as they were.
void EdfEngine::BuildDepthMap(int k, int t) {
    k = std::max(k, 3);
    // The cap comes after the raise to 3, so it wins when there are few levels: with L_ at 1, k
    // ends as 2 and the loop over the levels does not run.
    k = std::min(k, L_ + 1);
    const std::vector<int> pins = {540, 541, 542, 543, 524, 525, 526, 527, 528, 529, 530, 531, 532};
    if (PinPlanes(pins)) {
        std::int32_t* copy = Plane32(543);
        const int w0 = lw_[0];
        for (int c = 0; c < 3; ++c) {
            std::memcpy(copy, Plane32(kPlanePackedResult + c), std::size_t(T_) * 3 * 4);
            std::int32_t* vote = Plane32(540 + c);
            const std::int32_t* best0 = Plane32(kPlaneLevel0Result + c);
            const std::int32_t* dec0 = Plane32(kPlaneLevel0Decision + c);
            const std::size_t cells0 = std::size_t(lw_[0]) * lh_[0];
            // A weak finest coefficient casts no vote of its own, since 0 reads as undecided; a
            // coarser level may still supply one below.
            for (std::size_t e = 0; e < cells0; ++e)
                vote[e] = std::abs(best0[e]) > 2 * t ? dec0[e] : 0;
            std::int32_t* coefA = copy;
            std::int32_t* decC = copy + 2 * T_;
            // The bar at level i is i * t, so coarser levels must be stronger to be heard. With k
            // at 5 and t at 64 it is 256, 192 and 128 for levels 4, 3 and 2, and level 1 is later
            // tested against 64.
            int threshold = t * (k - 1);
            for (int i = k - 1; i >= 2; --i, threshold -= t) {
                const int pw = lw_[i], cwid = lw_[i - 1];
                for (int y = 0; y < lh_[i - 1] - 4; ++y)
                    for (int x = 0; x < cwid - 4; ++x) {
                        // Levels carry a border of two cells, which is taken off before halving
                        // and put back after. Child column 7 is x = 5, whose parent is column 5 /
                        // 2 + 2 = 4, so four children share a parent.
                        const std::size_t pe =
                            std::size_t(loff_[i]) + std::size_t(y / 2 + 2) * pw + x / 2 + 2;
                        const std::size_t ce = std::size_t(loff_[i - 1]) + std::size_t(y + 2) * cwid + x + 2;
                        if (std::abs(coefA[pe]) <= threshold || !DecisionSet(decC[pe]))
                            continue;
                        if (std::abs(coefA[ce]) < std::abs(coefA[pe])) {
                            decC[ce] = decC[pe];
                            // The coefficient travels with the decision, letting a strong coarse
                            // cell win through several levels. Level 1 takes over decisions but
                            // keeps its own coefficients, and those are what the last step
                            // compares with level 0.
                            if (i - 1 > 1)
                                coefA[ce] = coefA[pe];
                        }
                    }
            }
            const int w1 = lw_[1];
            for (int y = 0; y < PH_; ++y)
                for (int x = 0; x < PW_; ++x) {
                    const std::size_t pe = std::size_t(loff_[1]) + std::size_t(y / 2 + 2) * w1 + x / 2 + 2;
                    const std::size_t e = std::size_t(y + 2) * w0 + x + 2;
                    if (std::abs(coefA[pe]) > t && DecisionSet(decC[pe]) &&
                        std::abs(best0[e]) < std::abs(coefA[pe]))
                        vote[e] = decC[pe];
                }
        }
        // Called while the pins are held, because it reads planes 540 to 542 without acquiring
        // them itself.
        VoteDepth();
    }
    UnpinPlanes(pins);
}

// A pixel gets a depth when at least two of the three channels settle on the same frame. Votes of
// 7, 2 and 7 give 7 * 256 = 1792; three different frames leave it unknown.
void EdfEngine::VoteDepth() {
    std::uint32_t* depth = AcquirePlane(kPlaneDepth);
    const std::int32_t* votes[3] = {Plane32(540), Plane32(541), Plane32(542)};
    if (depth != nullptr && votes[0] != nullptr && votes[1] != nullptr && votes[2] != nullptr) {
        const int w0 = lw_[0];
        auto agree = [](std::int32_t a, std::int32_t b) {
            return DecisionSet(a) && DecisionSet(b) && DecisionFrame(a) == DecisionFrame(b);
        };
        for (int y = 0; y < PH_; ++y)
            for (int x = 0; x < PW_; ++x) {
                const std::size_t e = std::size_t(y + 2) * w0 + x + 2;
                const std::int32_t r = votes[0][e], g = votes[1][e], b = votes[2][e];
                std::uint32_t d = kDepthUnknown;
                if (agree(r, g))
                    d = std::uint32_t(DecisionFrame(r)) * 256 | kDepthValid;
                else if (agree(g, b))
                    d = std::uint32_t(DecisionFrame(g)) * 256 | kDepthValid;
                else if (agree(r, b))
                    d = std::uint32_t(DecisionFrame(r)) * 256 | kDepthValid;
                depth[std::size_t(y) * PW_ + x] = d;
            }
    }
    ReleasePlaneKept(kPlaneDepth);
}

// Flood-fills connected regions of similar depth and makes the small ones unknown, to be filled in
// later. The first pass groups depths within one frame of the seed and wants 3 * s pixels, the
// second groups equal rounded frames and wants s: with s at 50, the limits are 150 and then 50.
void EdfEngine::RemoveIslands(int s) {
    std::uint32_t* depth = AcquirePlane(kPlaneDepth);
    if (depth == nullptr) {
        ReleasePlaneKept(kPlaneDepth);
        return;
    }
    const std::size_t cells = std::size_t(PW_) * PH_;
    std::vector<std::int32_t> label(cells);
    std::vector<std::uint32_t> visited(cells);
    std::vector<std::int32_t> sizes;
    std::vector<std::uint32_t> stack;
    auto valid = [&](std::size_t e) {
        return (depth[e] & kDepthValid) != 0 && (depth[e] & kDepthUnknown) == 0;
    };
    auto rounded = [&](std::size_t e) { return int(((depth[e] & 0xFFFF) + 128) >> 8); };
    for (int pass = 0; pass < 2 && Running(); ++pass) {
        std::fill(label.begin(), label.end(), 0);
        std::fill(visited.begin(), visited.end(), 0);
        // Entry 0 stands for unlabelled cells, so region ids start at 1 and index this list
        // directly.
        sizes.assign(1, 0);
        for (std::size_t seed = 0; seed < cells; ++seed) {
            if (label[seed] != 0 || !valid(seed))
                continue;
            const int id = int(sizes.size());
            const int w = rounded(seed);
            auto joins = [&](std::size_t e) {
                if (!valid(e))
                    return false;
                const int r = rounded(e);
                // Compared with the seed and not with the neighbour, so a region cannot creep
                // along a slope through many frames.
                return pass == 0 ? (r > w - 2 && r < std::min(loaded_, w + 2)) : r == w;
            };
            int count = 0;
            stack.clear();
            stack.push_back(std::uint32_t(seed));
            // Marked when pushed, so no cell is stacked twice for one region. The mark is the
            // region's id and not a flag: in the first pass a later region may run through cells
            // of an earlier one and relabel them, while the earlier count stands.
            visited[seed] = std::uint32_t(id);
            while (!stack.empty()) {
                const std::size_t e = stack.back();
                stack.pop_back();
                label[e] = id;
                ++count;
                const int x = int(e % std::size_t(PW_)), y = int(e / std::size_t(PW_));
                // These indices may wrap at the picture's edge; they are used only after the
                // matching inside test.
                const std::size_t nb[4] = {e - 1, e + 1, e - std::size_t(PW_), e + std::size_t(PW_)};
                const bool inside[4] = {x > 0, x<PW_ - 1, y> 0, y < PH_ - 1};
                for (int q = 0; q < 4; ++q)
                    if (inside[q] && visited[nb[q]] != std::uint32_t(id) && joins(nb[q])) {
                        visited[nb[q]] = std::uint32_t(id);
                        stack.push_back(std::uint32_t(nb[q]));
                    }
            }
            sizes.push_back(count);
        }
        const int minimum = pass == 0 ? 3 * s : s;
        // Erased after all regions are counted, so the outcome of a pass does not depend on cells
        // vanishing midway. The second pass then sees them as invalid.
        for (std::size_t e = 0; e < cells; ++e)
            if (label[e] != 0 && sizes[std::size_t(label[e])] < minimum)
                depth[e] = kDepthUnknown;
    }
    ReleasePlaneKept(kPlaneDepth);
}

// Lays out the grids for the fill. Level 0 is the picture with a border of one cell, and each next
// level has half the size plus 2: a width of 642 leads to 323 and 163. The coarser levels share
// plane 543, each with its cells followed by its flags, so the planes must be pinned first.
void EdfEngine::FillLevelGeometry() {
    fillCount_ = 1;
    fillW_[0] = PW_ + 2;
    fillH_[0] = PH_ + 2;
    fillCells_[0] = Plane32(541);
    fillFlags_[0] = reinterpret_cast<std::uint8_t*>(slots_[542].buffer);
    std::uint8_t* next = reinterpret_cast<std::uint8_t*>(slots_[543].buffer);
    while (fillCount_ < 64) {
        const int pw = fillW_[fillCount_ - 1], ph = fillH_[fillCount_ - 1];
        const int nw = pw / 2 + 2, nh = ph / 2 + 2;
        if (!(nh > 15 && pw / 2 >= 14))
            break;
        fillW_[fillCount_] = nw;
        fillH_[fillCount_] = nh;
        fillCells_[fillCount_] = reinterpret_cast<std::int32_t*>(next);
        next += std::size_t(nw) * nh * 4;
        fillFlags_[fillCount_] = next;
        next += std::size_t(nw) * nh;
        // Flags take a byte each, so the next level's 32-bit cells need padding: 289 flags are
        // followed by 3 spare bytes.
        next += (4 - reinterpret_cast<std::uintptr_t>(next) % 4) % 4;
        ++fillCount_;
    }
}

// Treats known depths as fixed and spreads them smoothly into the rest. Holes touching a known
// pixel take their neighbours' mean and become fixed too; the others are solved by multigrid
// cycles, smoothed twice and clamped. Each job gives worker k of N every Nth row, and a worker
// writes only to its own rows.
void EdfEngine::FillDepthMap() {
    const std::vector<int> pins = {kPlaneDepth, 541, 542, 543, 544};
    if (PinPlanes(pins)) {
        FillLevelGeometry();
        std::uint32_t* depth = slots_[kPlaneDepth].buffer;
        std::int32_t* cellsL = fillCells_[0];
        std::uint8_t* fixedL = fillFlags_[0];
        const int fw = fillW_[0], fh = fillH_[0];
        std::memset(cellsL, 0, std::size_t(fw) * fh * 4);
        std::memset(fixedL, 0, std::size_t(fw) * fh);
        auto isValid = [&](int x, int y) {
            const std::uint32_t d = depth[std::size_t(y) * PW_ + x];
            return (d & kDepthValid) != 0 && (d & kDepthUnknown) == 0;
        };
        RunTask(kJobFillInit, [&](int k, int N) {
            // Leaves out the outermost ring of pixels so that the 3 x 3 neighbourhood stays inside
            // the picture. That ring starts free, whatever depth it held.
            for (int y = 1 + k; y <= PH_ - 2; y += N)
                for (int x = 1; x <= PW_ - 2; ++x) {
                    const std::size_t f = std::size_t(y + 1) * fw + x + 1;
                    if (isValid(x, y)) {
                        // Cells carry 16 fraction bits, eight more than the depth map, to keep
                        // precision through repeated averaging.
                        cellsL[f] = std::int32_t(depth[std::size_t(y) * PW_ + x] & 0xFFFF) * 256;
                        fixedL[f] = 1;
                        continue;
                    }
                    std::int64_t sum = 0;
                    int E = 0;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            if ((dx != 0 || dy != 0) && isValid(x + dx, y + dy)) {
                                sum += depth[std::size_t(y + dy) * PW_ + x + dx] & 0xFFFF;
                                ++E;
                            }
                    if (E > 0) {
                        // A rounded mean in cell units: neighbours at 768 and 1024, frames 3 and
                        // 4, give (256 * 1792 + 1) / 2 = 229376, which is 3.5 * 65536.
                        cellsL[f] = std::int32_t((256 * sum + E / 2) / E);
                        fixedL[f] = 1;
                    } else {
                        cellsL[f] = 0;
                        fixedL[f] = 0;
                    }
                }
        });
        // A job of its own, since the one before reads depths from neighbouring rows that other
        // workers would be overwriting.
        RunTask(kJobFillFixedBack, [&](int k, int N) {
            for (int y = 1 + k; y <= PH_; y += N)
                for (int x = 1; x <= PW_; ++x) {
                    const std::size_t f = std::size_t(y) * fw + x;
                    if (fixedL[f])
                        depth[std::size_t(y - 1) * PW_ + x - 1] =
                            std::uint32_t((cellsL[f] + 128) >> 8) | kDepthValid;
                }
        });
        for (int cycle = 0; cycle < 4 && Running(); ++cycle)
            MultigridCycle(0);
        std::int32_t* copy = Plane32(544);
        for (int pass = 0; pass < 2; ++pass) {
            // Each pass reads a snapshot, so the means do not depend on which worker gets to a row
            // first.
            std::memcpy(copy, cellsL, std::size_t(fw) * fh * 4);
            RunTask(kJobFillSmooth9, [&](int k, int N) {
                for (int y = 1 + k; y <= fh - 2; y += N)
                    for (int x = 1; x <= fw - 2; ++x) {
                        const std::size_t f = std::size_t(y) * fw + x;
                        if (fixedL[f])
                            continue;
                        std::int64_t sum = 0;
                        for (int dy = -1; dy <= 1; ++dy)
                            for (int dx = -1; dx <= 1; ++dx)
                                sum += copy[f + std::size_t(std::ptrdiff_t(dy) * fw + dx)];
                        cellsL[f] = std::int32_t((sum + 5) / 9);
                    }
            });
        }
        const std::int64_t top = std::int64_t(std::max(n_ - 1, 0)) * 65536;
        RunTask(kJobFillFreeBack, [&](int k, int N) {
            for (int y = 1 + k; y <= PH_; y += N)
                for (int x = 1; x <= PW_; ++x) {
                    const std::size_t f = std::size_t(y) * fw + x;
                    if (fixedL[f])
                        continue;
                    // The conditional binds more loosely than the or, so both arms carry
                    // kDepthValid. A negative value becomes depth 0, and a large one stops at the
                    // last frame before rounding back to eight fraction bits.
                    const std::int64_t v = cellsL[f];
                    depth[std::size_t(y - 1) * PW_ + x - 1] =
                        v < 0 ? kDepthValid : std::uint32_t((std::min(v, top) + 128) >> 8) | kDepthValid;
                }
        });
    }
    UnpinPlanes(pins);
}

// Improves one level by way of the next: restrict to half size, solve there by recursion,
// interpolate back into the free cells and smooth. Fixed cells keep their value throughout, apart
// from the clamp at zero. The coarsest level is not relaxed; its restricted values are used as
// they are.
void EdfEngine::MultigridCycle(int j) {
    if (j + 1 >= fillCount_ || !Running())
        return;
    const int w = fillW_[j], h = fillH_[j];
    if (!(std::max(w, h) > 63 && w / 2 > 13 && h / 2 > 13))
        return;
    std::int32_t* fine = fillCells_[j];
    std::uint8_t* fineFixed = fillFlags_[j];
    const int cw = fillW_[j + 1], ch = fillH_[j + 1];
    std::int32_t* coarse = fillCells_[j + 1];
    std::uint8_t* coarseFixed = fillFlags_[j + 1];
    std::memset(coarse, 0, std::size_t(cw) * ch * 4);
    std::memset(coarseFixed, 0, std::size_t(cw) * ch);
    RunTask(kJobRestrict, [&](int k, int N) {
        for (int y = 1 + k; y <= ch - 2; y += N)
            for (int x = 1; x <= cw - 2; ++x) {
                // Coarse cell x samples fine cell 2x - 1, held inside the border: for w = 64, x =
                // 32 would give 63 and is moved to 62.
                const int fx = std::min(2 * x - 1, w - 2), fy = std::min(2 * y - 1, h - 2);
                const std::size_t f = std::size_t(fy) * w + fx;
                const std::size_t c = std::size_t(y) * cw + x;
                if (fineFixed[f]) {
                    coarse[c] = fine[f];
                    coarseFixed[c] = 1;
                } else {
                    std::int64_t sum = 0;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            sum += fine[f + std::size_t(std::ptrdiff_t(dy) * w + dx)];
                    coarse[c] = std::int32_t((sum + 5) / 9);
                }
            }
    });
    // The border repeats its inner neighbour because the interpolation reads one cell to the right
    // and below. Columns go first, so that the rows copied afterwards bring the corners along.
    for (int y = 1; y <= ch - 2; ++y) {
        coarse[std::size_t(y) * cw] = coarse[std::size_t(y) * cw + 1];
        coarse[std::size_t(y) * cw + cw - 1] = coarse[std::size_t(y) * cw + cw - 2];
        coarseFixed[std::size_t(y) * cw] = coarseFixed[std::size_t(y) * cw + cw - 1] = 0;
    }
    std::memcpy(coarse, coarse + cw, std::size_t(cw) * 4);
    std::memcpy(coarse + std::size_t(ch - 1) * cw, coarse + std::size_t(ch - 2) * cw, std::size_t(cw) * 4);
    std::memset(coarseFixed, 0, std::size_t(cw));
    std::memset(coarseFixed + std::size_t(ch - 1) * cw, 0, std::size_t(cw));
    // Three visits to a level with about a quarter of the cells cost some three quarters of this
    // level's work, so the total stays bounded at roughly four times the finest level.
    for (int i = 0; i < 3; ++i)
        MultigridCycle(j + 1);
    RunTask(kJobProlong, [&](int k, int N) {
        for (int y = 1 + k; y <= ch - 2; y += N)
            for (int x = 1; x <= cw - 2; ++x) {
                const std::size_t c = std::size_t(y) * cw + x;
                const std::int64_t v = coarse[c], right = coarse[c + 1], below = coarse[c + cw],
                                   belowRight = coarse[c + cw + 1];
                // Values for the four fine cells under one coarse cell: itself, halfway right,
                // halfway down and the centre of four. With v = 100 and right = 103 the second is
                // 204 / 2 = 102.
                const std::int64_t values[4] = {v, (v + right + 1) / 2, (v + below + 1) / 2,
                                                (v + right + below + belowRight + 2) / 4};
                const int fx[4] = {2 * x - 1, 2 * x, 2 * x - 1, 2 * x};
                const int fy[4] = {2 * y - 1, 2 * y - 1, 2 * y, 2 * y};
                for (int q = 0; q < 4; ++q) {
                    if (fx[q] < 1 || fx[q] > w - 2 || fy[q] < 1 || fy[q] > h - 2)
                        continue;
                    const std::size_t f = std::size_t(fy[q]) * w + fx[q];
                    if (!fineFixed[f])
                        fine[f] = std::int32_t(values[q]);
                }
            }
    });
    std::vector<std::int32_t> copy(std::size_t(w) * h);
    for (std::size_t e = 0; e < copy.size(); ++e) {
        if (fine[e] < 0)
            fine[e] = 0;
        // The smoothing below reads this copy, so a row does not see neighbours already smoothed
        // by another worker.
        copy[e] = fine[e];
    }
    RunTask(kJobSmooth5, [&](int k, int N) {
        for (int y = 1 + k; y <= h - 2; y += N)
            for (int x = 1; x <= w - 2; ++x) {
                const std::size_t f = std::size_t(y) * w + x;
                if (!fineFixed[f])
                    fine[f] = (copy[f] + copy[f - w] + copy[f + w] + copy[f - 1] + copy[f + 1] + 3) / 5;
            }
    });
}

// Goes through the frames in pairs, so no more than two are held at a time, and each pair writes
// the pixels whose whole depth is its first frame. The fraction weighs the second: depth 896 has t
// = 128, and channel values 100 and 200 give (100 * 127 + 200 * 128) / 255 = 150.
void EdfEngine::BlendByDepth() {
    std::uint32_t* depth = AcquirePlane(kPlaneDepth);
    std::uint32_t* result = AcquirePlane(kPlaneResult);
    const std::size_t cells = std::size_t(PW_) * PH_;
    for (int i = 0; i < loaded_ && depth != nullptr && result != nullptr && Running(); ++i) {
        const bool last = i == loaded_ - 1;
        const std::uint32_t* fi = AcquirePlane(i);
        const std::uint32_t* fn = last ? nullptr : AcquirePlane(i + 1);
        if (fi != nullptr && (last || fn != nullptr)) {
            for (std::size_t e = 0; e < cells; ++e) {
                const std::uint32_t d = depth[e];
                if ((d & kDepthUnknown) != 0) {
                    result[e] = kStateNoValue << 24;
                    continue;
                }
                if (int((d >> 8) & 0xFF) != i)
                    continue;
                // The last frame has no successor to blend with, so the fraction is dropped and
                // the pixel copied.
                if (last) {
                    result[e] = fi[e];
                    continue;
                }
                const std::uint32_t t = d & 0xFF;
                std::uint32_t v = kStateFrame << 24;
                for (int shift = 0; shift <= 16; shift += 8)
                    v |= ((((fi[e] >> shift) & 0xFF) * (255 - t) + ((fn[e] >> shift) & 0xFF) * t) / 255)
                         << shift;
                result[e] = v;
            }
        }
        ReleasePlaneKept(i);
        if (!last)
            ReleasePlaneKept(i + 1);
    }
    ReleasePlaneKept(kPlaneResult);
    ReleasePlaneKept(kPlaneDepth);
}

// Stretches the three channels with one shared histogram and one scale, so they are treated alike.
void EdfEngine::StretchContrast(int a) {
    const std::uint32_t* frame = AcquirePlane(n_);
    std::uint32_t* result = AcquirePlane(kPlaneResult);
    if (frame != nullptr && result != nullptr) {
        const std::size_t cells = std::size_t(PW_) * PH_;
        std::int64_t hist[256] = {};
        for (std::size_t e = 0; e < cells; ++e) {
            ++hist[frame[e] & 0xFF];
            ++hist[(frame[e] >> 8) & 0xFF];
            ++hist[(frame[e] >> 16) & 0xFF];
        }
        // A value counts as the dark end only when more than a thousandth of the pixel count plus
        // 10 samples have it, which passes over stray specks: 1010 for a million pixels.
        const std::int64_t d = std::int64_t(PW_) * PH_ / 1000 + 10;
        int e = 256;
        for (int v = 0; v < 256; ++v)
            if (hist[v] > d) {
                e = v;
                break;
            }
        int j = 255;
        while (j > d && hist[j] == 0)
            --j;
        // Black sits at h and white at j less half of a. With a = 20, e = 4 and j = 235, h is 14,
        // m is 211 and the factor about 1.21: 14 and below become 0, and 120 becomes 128.
        const int h = std::min(a, a / 2 + e);
        const double m = double(j) - double((a + 1) / 2) - double(h);
        const double o = m != 0.0 ? 255.0 / m : 255.0;
        auto stretch = [&](std::uint32_t v) {
            return std::uint32_t(std::clamp<std::int64_t>(std::int64_t((double(v) - h) * o), 0, 255));
        };
        for (std::size_t k = 0; k < cells; ++k) {
            const std::uint32_t v = frame[k];
            // The top byte keeps the state already in the result; only the colours come from the
            // frame.
            result[k] = (result[k] & 0xFF000000u) | (stretch((v >> 16) & 0xFF) << 16) |
                        (stretch((v >> 8) & 0xFF) << 8) | stretch(v & 0xFF);
        }
    }
    ReleasePlaneKept(kPlaneResult);
    ReleasePlaneKept(n_);
}
