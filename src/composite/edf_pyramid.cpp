/*
 * Fuses the frames of a stack through image pyramids. PreparePyramids clears the fusion state and
 * sets the level sizes, so it must run before the first frame. Each frame then goes through
 * SelectFrameMaximum or AccumulateFrameWeighted, which build a grey activity pyramid and one
 * detail pyramid per colour channel and merge them into the state planes. The matching compose
 * call rebuilds the channels from the coarsest level down and writes the result plane. Both rules
 * store different data in the same state planes, so one run must not mix them. Level 0 has planes
 * of its own; levels 1 and up are packed one after another at loff_.
 */
#include "composite/edf_engine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The green and blue loads run as kJobRed + channel, so 3 and 4 are taken as well.
constexpr int kJobRed = 2, kJobSmooth5 = 5, kJobReduce = 6, kJobExpand = 7, kJobLaplace = 8;
constexpr int kJobSelectLevel = 9, kJobSelectLevel0 = 10, kJobWeightLevel = 11, kJobWeightLevel0 = 12;
constexpr int kJobGrey = 13, kJobGreyReduce = 14, kJobGreyExpand = 15, kJobActivity = 16;

// The frame sits in the upper 16 bits and the low bit marks the cell as decided: frame 3 gives
// 0x00030001. Without that bit, frame 0 would look like a cleared cell.
constexpr std::int32_t Decision(int frame) {
    return std::int32_t(1 | (std::uint32_t(frame) << 16));
}

// 3 x 3 binomial smoothing (1 2 1 / 2 4 2 / 1 2 1) / 16, truncated toward zero.
inline std::int32_t Binomial(const std::int32_t* s, int w, int x, int y) {
    const std::int32_t* a = s + std::size_t(y - 1) * w + x;
    const std::int32_t* b = a + w;
    const std::int32_t* c = b + w;
    const std::int32_t sum =
        a[-1] + 2 * a[0] + a[1] + 2 * b[-1] + 4 * b[0] + 2 * b[1] + c[-1] + 2 * c[0] + c[1];
    return sum / 16;
}

// The low word has to go through unsigned; sign extension would otherwise fill the high word with
// ones whenever its top bit is set.
inline std::int64_t Combine64(std::int32_t lo, std::int32_t hi) {
    return std::int64_t((std::uint64_t(std::uint32_t(hi)) << 32) | std::uint32_t(lo));
}
inline void Split64(std::int64_t v, std::int32_t& lo, std::int32_t& hi) {
    lo = std::int32_t(std::uint32_t(std::uint64_t(v)));
    hi = std::int32_t(std::uint32_t(std::uint64_t(v) >> 32));
}

} // namespace

// Level sizes include a border of two cells on every side. The inner size halves from level to
// level and an odd half is rounded up to even: an inner width of 54 gives 27, stored as 28 with
// roundX_ set, so lw_ is 32. The last level, L_, is the first from 2 on that is 6 by 6.
void EdfEngine::ComputeLevelGeometry() {
    L_ = 0;
    lw_[0] = PW_ + 4;
    lh_[0] = PH_ + 4;
    lw_[1] = PW_ / 2 + 4;
    lh_[1] = PH_ / 2 + 4;
    roundX_[0] = roundY_[0] = roundX_[1] = roundY_[1] = false;
    int i = 1;
    for (;;) {
        const int innerX = (lw_[i] - 4) / 2;
        const int innerY = (lh_[i] - 4) / 2;
        // Adding 5 instead of 4 is the border plus the one cell that makes the inner size even.
        lw_[i + 1] = innerX % 2 == 0 ? innerX + 4 : innerX + 5;
        lh_[i + 1] = innerY % 2 == 0 ? innerY + 4 : innerY + 5;
        roundX_[i + 1] = innerX % 2 != 0;
        roundY_[i + 1] = innerY % 2 != 0;
        if ((i >= 2 && lw_[i] == 6 && lh_[i] == 6) || i >= 24)
            break;
        ++i;
    }
    L_ = i;
    loff_[1] = 0;
    for (int k = 1; k <= L_; ++k)
        loff_[k + 1] = loff_[k] + lw_[k] * lh_[k];
    // The 36 cells are level L_ + 1, which the step at level L_ still writes. T_ is the length of
    // one packed section, and a packed plane holds up to three.
    T_ = loff_[L_ + 1] + 36;
    // Frames too small for three packed sections in one plane get no pyramid.
    if (std::size_t(T_) * 3 > planeCells_)
        L_ = 0;
}

// Copies the outermost real cells outwards so that filters can read past the edge. On a rounded
// level the added column or row counts as border: at a width of 32 the real columns are 2..28, and
// 29..31 repeat column 28.
void EdfEngine::ReplicateBorders(std::int32_t* level, int i) const {
    const int w = lw_[i], h = lh_[i];
    const int lastX = roundX_[i] ? w - 4 : w - 3;
    const int lastY = roundY_[i] ? h - 4 : h - 3;
    for (int y = 2; y <= lastY; ++y) {
        std::int32_t* row = level + std::size_t(y) * w;
        row[0] = row[1] = row[2];
        for (int x = lastX + 1; x < w; ++x)
            row[x] = row[lastX];
    }
    // Whole rows are copied after the columns are done, which fills the corners too.
    for (int y = 0; y < 2; ++y)
        std::memcpy(level + std::size_t(y) * w, level + std::size_t(2) * w, std::size_t(w) * 4);
    for (int y = lastY + 1; y < h; ++y)
        std::memcpy(level + std::size_t(y) * w, level + std::size_t(lastY) * w, std::size_t(w) * 4);
}

// The 3 x 3 passes write cells 1..w - 2 and 1..h - 2, since they need a neighbour on each side.
// This gives the ring around them the values of the cells next to it, columns first so that the
// row copies carry the corners.
void EdfEngine::FillOuterRing(std::int32_t* level, int i) const {
    const int w = lw_[i], h = lh_[i];
    for (int y = 1; y < h - 1; ++y) {
        std::int32_t* row = level + std::size_t(y) * w;
        row[0] = row[1];
        if (roundX_[i])
            row[w - 1] = row[w - 2] = row[w - 3];
        else
            row[w - 1] = row[w - 2];
    }
    std::memcpy(level, level + w, std::size_t(w) * 4);
    std::memcpy(level + std::size_t(h - 1) * w, level + std::size_t(h - 2) * w, std::size_t(w) * 4);
}

// Goes on after a failure, so that every id has been tried and one UnpinPlanes over the same list
// balances the holds. Planes that could not be had are not harmed by that release.
bool EdfEngine::PinPlanes(const std::vector<int>& ids) {
    bool ok = true;
    for (int id : ids)
        ok = AcquirePlane(id) != nullptr && ok;
    return ok;
}

void EdfEngine::UnpinPlanes(const std::vector<int>& ids) {
    for (int id : ids)
        ReleasePlaneKept(id);
}

void EdfEngine::PreparePyramids() {
    if (loaded_ < 1)
        return;
    // Sums, weights, activities and decisions all start from 0, and a newly bound plane holds
    // arbitrary data, so clearing is required.
    for (int id = kPlaneLevel0Result; id <= kPlanePackedActivity + 2; ++id) {
        std::uint32_t* p = AcquirePlane(id);
        if (p != nullptr)
            std::memset(p, 0, planeCells_ * 4);
        ReleasePlaneKept(id);
    }
    ComputeLevelGeometry();
}

// ---- grey activity pyramid ----

void EdfEngine::BuildActivityPyramid(const std::uint32_t* frame) {
    std::int32_t* act0 = Plane32(kPlaneScratch0 + 4);
    std::int32_t* actP = Plane32(kPlaneScratch0 + 5);
    std::int32_t* scratch = Plane32(kPlaneScratch0 + 3);
    const int w0 = lw_[0];
    // Each call takes row k and then every Nth row, so stripes write different rows. The next step
    // reads the whole level, so RunTask has to have finished them all when it returns.
    RunTask(kJobGrey, [&](int k, int N) {
        for (int y = k; y < PH_; y += N) {
            const std::uint32_t* src = frame + std::size_t(y) * PW_;
            std::int32_t* dst = act0 + std::size_t(y + 2) * w0 + 2;
            for (int x = 0; x < PW_; ++x) {
                const std::uint32_t v = src[x];
                // The plain mean of the three bytes, truncated: 200, 100 and 50 give 116.
                dst[x] = std::int32_t(((v & 0xFF) + ((v >> 8) & 0xFF) + ((v >> 16) & 0xFF)) / 3);
            }
        }
    });
    ReplicateBorders(act0, 0);
    // Each step leaves plain grey values in the next level, which the following step then turns
    // into activity. The order from fine to coarse is therefore fixed.
    ActivityLevelStep(act0, 0, actP + loff_[1], scratch);
    for (int i = 1; i <= L_; ++i)
        ActivityLevelStep(actP + loff_[i], i, actP + loff_[i + 1], scratch);
}

// Repeats each coarse cell as a 2 x 2 block. Under a rounded coarse level the last block falls on
// the fine level's border: with widths 32 and 58 it covers columns 56 and 57, still inside the
// row. ReplicateBorders then overwrites it.
void EdfEngine::ExpandLevel(const std::int32_t* coarse, int c, std::int32_t* fine) {
    const int cw = lw_[c], fw = lw_[c - 1];
    const int innerW = cw - 4, innerH = lh_[c] - 4;
    RunTask(kJobExpand, [&](int k, int N) {
        for (int y = k; y < innerH; y += N) {
            const std::int32_t* src = coarse + std::size_t(y + 2) * cw + 2;
            std::int32_t* d0 = fine + std::size_t(2 * y + 2) * fw + 2;
            std::int32_t* d1 = d0 + fw;
            for (int x = 0; x < innerW; ++x) {
                d0[2 * x] = d0[2 * x + 1] = d1[2 * x] = d1[2 * x + 1] = src[x];
            }
        }
    });
    ReplicateBorders(fine, c - 1);
}

// Writes the halved grey level to dst, then replaces src by the squared difference between itself
// and dst scaled back up. Scratch first carries a copy of src and then the enlarged level, so the
// reduction must be complete before ExpandLevel runs.
void EdfEngine::ActivityLevelStep(std::int32_t* src, int i, std::int32_t* dst, std::int32_t* scratch) {
    const int w = lw_[i], h = lh_[i];
    const int nw = lw_[i + 1], innerW = lw_[i + 1] - 4, innerH = lh_[i + 1] - 4;
    std::memcpy(scratch, src, std::size_t(w) * h * 4);
    RunTask(kJobGreyReduce, [&](int k, int N) {
        for (int y = k; y < innerH; y += N) {
            const std::int32_t* a = scratch + std::size_t(2 * y + 2) * w + 2;
            const std::int32_t* b = a + w;
            std::int32_t* d = dst + std::size_t(y + 2) * nw + 2;
            for (int x = 0; x < innerW; ++x)
                d[x] = (a[2 * x] + a[2 * x + 1] + b[2 * x] + b[2 * x + 1]) / 4;
        }
    });
    ReplicateBorders(dst, i + 1);
    ExpandLevel(dst, i + 1, scratch);
    RunTask(kJobActivity, [&](int k, int N) {
        for (int y = 1 + k; y <= h - 2; y += N) {
            std::int32_t* row = src + std::size_t(y) * w;
            for (int x = 1; x <= w - 2; ++x) {
                // Grey values lie in 0..255, so d stays within 255 either way and its square is at
                // most 65025. A cell of 116 over a smooth surrounding of 100 gives 256.
                const std::int32_t d = row[x] - Binomial(scratch, w, x, y);
                row[x] = d * d;
            }
        }
    });
    FillOuterRing(src, i);
}

// ---- channel Laplacian pyramid ----

void EdfEngine::BuildChannelPyramid(const std::uint32_t* frame, int channel) {
    std::int32_t* ch0 = Plane32(kPlaneScratch0);
    std::int32_t* packed = Plane32(kPlaneScratch0 + 1);
    std::int32_t* scratch = Plane32(kPlaneScratch0 + 3);
    const int shift = 16 - 8 * channel; // red, green, blue
    const int w0 = lw_[0];
    // Values are scaled by 16 to keep four fraction bits through the integer filters;
    // WriteComposite takes the factor out again.
    RunTask(kJobRed + channel, [&](int k, int N) {
        for (int y = k; y < PH_; y += N) {
            const std::uint32_t* src = frame + std::size_t(y) * PW_;
            std::int32_t* dst = ch0 + std::size_t(y + 2) * w0 + 2;
            for (int x = 0; x < PW_; ++x)
                dst[x] = std::int32_t((src[x] >> shift) & 0xFF) * 16;
        }
    });
    ReplicateBorders(ch0, 0);
    ChannelLevelStep(ch0, 0, packed + loff_[1], packed + T_ + loff_[1], scratch);
    for (int i = 1; i <= L_; ++i)
        ChannelLevelStep(packed + loff_[i], i, packed + loff_[i + 1], packed + T_ + loff_[i + 1], scratch);
}

// Splits level i into detail, left in src, and a smoothed level of half the size, written to both
// dstA and dstB. The next step overwrites dstA with its own detail, and dstB remains as the copy
// the rebuild starts from.
void EdfEngine::ChannelLevelStep(std::int32_t* src, int i, std::int32_t* dstA, std::int32_t* dstB,
                                 std::int32_t* scratch) {
    const int w = lw_[i], h = lh_[i];
    const int nw = lw_[i + 1], innerW = lw_[i + 1] - 4, innerH = lh_[i + 1] - 4;
    RunTask(
        kJobSmooth5,
        [&](int k, int N) {
            // The 5 x 5 window reaches two cells out, exactly the border width, so src must have
            // its borders filled.
            for (int y = 2 + k; y <= h - 3; y += N) {
                std::int32_t* d = scratch + std::size_t(y) * w;
                for (int x = 2; x <= w - 3; ++x) {
                    std::int32_t sum = 0;
                    for (int dy = -2; dy <= 2; ++dy) {
                        const std::int32_t* r = src + std::size_t(y + dy) * w + x;
                        sum += r[-2] + r[-1] + r[0] + r[1] + r[2];
                    }
                    // Adding 12 rounds the mean to the nearest integer: a sum of 412 gives 16 and
                    // 413 gives 17.
                    d[x] = (sum + 12) / 25;
                }
            }
        },
        h <= 510);
    // When level i + 1 is rounded, its added column and row read scratch cells the smoothing did
    // not write. ReplicateBorders replaces those results before they are used.
    RunTask(kJobReduce, [&](int k, int N) {
        for (int y = k; y < innerH; y += N) {
            const std::int32_t* a = scratch + std::size_t(2 * y + 2) * w + 2;
            const std::int32_t* b = a + w;
            std::int32_t* da = dstA + std::size_t(y + 2) * nw + 2;
            std::int32_t* db = dstB + std::size_t(y + 2) * nw + 2;
            for (int x = 0; x < innerW; ++x)
                da[x] = db[x] = (a[2 * x] + a[2 * x + 1] + b[2 * x] + b[2 * x + 1]) / 4;
        }
    });
    ReplicateBorders(dstA, i + 1);
    ReplicateBorders(dstB, i + 1);
    ExpandLevel(dstA, i + 1, scratch);
    // Src is overwritten only now, since the smoothing above needed its original values.
    RunTask(kJobLaplace, [&](int k, int N) {
        for (int y = 1 + k; y <= h - 2; y += N) {
            std::int32_t* row = src + std::size_t(y) * w;
            for (int x = 1; x <= w - 2; ++x)
                row[x] -= Binomial(scratch, w, x, y);
        }
    });
    FillOuterRing(src, i);
}

// ---- per-frame passes ----

void EdfEngine::ForEachChannelPyramid(int f, const std::function<void(const ChannelPyramids&)>& pass) {
    if (loaded_ < 1 || L_ == 0 || f < 0 || f >= n_)
        return;
    std::vector<int> pins = {f, 540, 541, 542, 543, 544, 545};
    for (int id = kPlaneLevel0Result; id <= kPlanePackedActivity + 2; ++id)
        pins.push_back(id);
    if (PinPlanes(pins)) {
        const std::uint32_t* frame = slots_[f].buffer;
        BuildActivityPyramid(frame);
        // Activity comes from grey and is built once, so the three channels are judged by the same
        // measure. The pass must finish with a channel before the next one overwrites planes 540
        // and 541.
        for (int c = 0; c < 3; ++c) {
            BuildChannelPyramid(frame, c);
            pass({c, Plane32(544), Plane32(545), Plane32(540), Plane32(541)});
        }
    }
    UnpinPlanes(pins);
}

void EdfEngine::SelectFrameMaximum(int f) {
    ForEachChannelPyramid(f, [&](const ChannelPyramids& p) {
        const int c = p.channel;
        const std::int32_t *act0 = p.act0, *actP = p.actP, *coef0 = p.coef0, *coefP = p.coefP;
        std::int32_t* best0 = Plane32(kPlaneLevel0Result + c);
        std::int32_t* bestP = Plane32(kPlanePackedResult + c);
        std::int32_t* dec0 = Plane32(kPlaneLevel0Decision + c);
        std::int32_t* bestAct0 = Plane32(kPlaneLevel0Activity + c);
        std::int32_t* bestActP = Plane32(kPlanePackedActivity + c);
        const std::int32_t record = Decision(f);
        // The first frame seeds every cell: a cell where no frame shows activity keeps the first
        // frame's coefficient instead of none.
        const bool first = f == 0;
        // Offsets into the packed planes are the same in every section, so one index e serves
        // coefficient, activity, decision and Gaussian.
        auto select = [&](int rows, int w, std::size_t off, const std::int32_t* coef, const std::int32_t* act,
                          std::int32_t* best, std::int32_t* bestAct, std::int32_t* dec,
                          std::int32_t* gaussDst, const std::int32_t* gaussSrc, int k, int N) {
            for (int y = k; y < rows; y += N)
                for (int x = 0; x < w; ++x) {
                    const std::size_t e = off + std::size_t(y) * w + x;
                    if (std::abs(best[e]) < std::abs(coef[e]))
                        dec[e] = record;
                    // The comparison is strict, so on equal activity the earlier frame stays.
                    // Frame 0 overwrites whatever is there and therefore has to be the first one
                    // passed in.
                    if (first || std::abs(bestAct[e]) < std::abs(act[e])) {
                        best[e] = coef[e];
                        bestAct[e] = act[e];
                    }
                    if (gaussDst != nullptr)
                        gaussDst[e] = gaussSrc[e];
                }
        };
        for (int i = L_; i >= 1; --i) {
            const std::size_t off = std::size_t(loff_[i]);
            RunTask(kJobSelectLevel, [&](int k, int N) {
                // Sections: A best coefficient, B last frame's Gaussian, C decisions.
                select(lh_[i], lw_[i], off, coefP, actP, bestP, bestActP, bestP + 2 * T_, bestP + T_,
                       coefP + T_, k, N);
            });
        }
        RunTask(kJobSelectLevel0, [&](int k, int N) {
            select(lh_[0], lw_[0], 0, coef0, act0, best0, bestAct0, dec0, nullptr, nullptr, k, N);
        });
    });
}

void EdfEngine::AccumulateFrameWeighted(int f) {
    ForEachChannelPyramid(f, [&](const ChannelPyramids& p) {
        const int c = p.channel;
        const std::int32_t *act0 = p.act0, *actP = p.actP, *coef0 = p.coef0, *coefP = p.coefP;
        // Sums are 64-bit: low words in the result planes, high words in the planes that only
        // the maximum method needs; weights stay 32-bit.
        std::int32_t* lo0 = Plane32(kPlaneLevel0Result + c);
        std::int32_t* hi0 = Plane32(kPlaneLevel0Activity + c);
        std::int32_t* wt0 = Plane32(kPlaneLevel0Decision + c);
        std::int32_t* loP = Plane32(kPlanePackedResult + c);
        std::int32_t* hiP = Plane32(kPlanePackedActivity + c);
        // Adds activity times coefficient to the sum and the activity to the weight. An activity
        // of 9 with a coefficient of -32 adds -320 to the sum and 10 to the weight.
        auto accumulate = [&](int rows, int w, std::size_t off, const std::int32_t* coef,
                              const std::int32_t* act, std::int32_t* lo, std::int32_t* hi, std::int32_t* wt,
                              std::int32_t* gaussDst, const std::int32_t* gaussSrc, int k, int N) {
            for (int y = k; y < rows; y += N)
                for (int x = 0; x < w; ++x) {
                    const std::size_t e = off + std::size_t(y) * w + x;
                    // Every frame weighs at least 1, so that a cell without activity
                    // anywhere still averages the frames' detail instead of dropping it.
                    const std::int32_t a = act[e];
                    // One product can reach 65026 * 4080, about 265 million, so 32 bits could
                    // overflow after about eight frames. The weights grow by at most 65026 a frame
                    // and fit.
                    std::int64_t sum = Combine64(lo[e], hi[e]) + std::int64_t(a + 1) * coef[e];
                    Split64(sum, lo[e], hi[e]);
                    wt[e] += a + 1;
                    if (gaussDst != nullptr)
                        gaussDst[e] = gaussSrc[e];
                }
        };
        for (int i = L_; i >= 1; --i) {
            const std::size_t off = std::size_t(loff_[i]);
            RunTask(kJobWeightLevel, [&](int k, int N) {
                accumulate(lh_[i], lw_[i], off, coefP, actP, loP, hiP, loP + 2 * T_, loP + T_, coefP + T_, k,
                           N);
            });
        }
        RunTask(kJobWeightLevel0, [&](int k, int N) {
            accumulate(lh_[0], lw_[0], 0, coef0, act0, lo0, hi0, wt0, nullptr, nullptr, k, N);
        });
    });
}

// ---- composition ----

void EdfEngine::ExpandSmoothed(const std::int32_t* coarse, int a, std::int32_t* expanded,
                               std::int32_t* smoothed) {
    ExpandLevel(coarse, a, expanded);
    const int w = lw_[a - 1], h = lh_[a - 1];
    RunTask(kJobLaplace, [&](int k, int N) {
        for (int y = 1 + k; y <= h - 2; y += N) {
            std::int32_t* row = smoothed + std::size_t(y) * w;
            for (int x = 1; x <= w - 2; ++x)
                row[x] = Binomial(expanded, w, x, y);
        }
    });
    FillOuterRing(smoothed, a - 1);
}

namespace {
// Detail gain in percent, where a is the level being enlarged, one above the detail it applies to.
// For p1 = 160 it is 155 for level 0, 150 for level 1, 145 for level 2 and 100 for coarser detail.
int DetailGain(int p1, int a) {
    return a <= 3 ? 100 + (p1 - 100) * (12 - a) / 12 : 100;
}
} // namespace

// Rebuilds one channel from the selected coefficients, from the coarsest level down. It works on
// copies, so the selection stays intact for later frames or another composition.
void EdfEngine::RebuildMaximumChannel(int c, std::int32_t* out) {
    std::int32_t* packed = Plane32(540);
    std::int32_t* expanded = Plane32(544);
    std::int32_t* smoothed = Plane32(545);
    std::memcpy(out, Plane32(kPlaneLevel0Result + c), std::size_t(lw_[0]) * lh_[0] * 4);
    std::memcpy(packed, Plane32(kPlanePackedResult + c), std::size_t(T_) * 3 * 4);
    const int p1 = gainForeground_, p2 = gainBackground_;
    {
        // The coarsest level is the background itself (see the weighted rebuild).
        std::int32_t* top = packed + loff_[L_];
        const std::int32_t* gauss = packed + T_ + loff_[L_];
        // The coarsest level takes the background gain in full: 3200 at p2 = 150 becomes 4800.
        for (int e = 0; e < lw_[L_] * lh_[L_]; ++e)
            top[e] = gauss[e] * p2 / 100;
    }
    for (int a = L_; a >= 2; --a) {
        ExpandSmoothed(packed + loff_[a], a, expanded, smoothed);
        // Further background gain applies only four or more levels below the top and fades towards
        // fine levels. With L_ = 8 and p2 = 150, a = 4 gives 100 + 50 * 16 / 64 = 112, a = 2 gives
        // 103 and a = 5 stays at 100.
        const int g = std::abs(a - L_) >= 4 ? 100 + (p2 - 100) * a * a / (L_ * L_) : 100;
        const int l = DetailGain(p1, a);
        std::int32_t* fine = packed + loff_[a - 1];
        // The result replaces the detail in place and is what the next round enlarges.
        for (int e = 0; e < lw_[a - 1] * lh_[a - 1]; ++e)
            fine[e] = g * smoothed[e] / 100 + l * fine[e] / 100;
    }
    ExpandSmoothed(packed + loff_[1], 1, expanded, smoothed);
    const int l1 = DetailGain(p1, 1);
    for (int e = 0; e < lw_[0] * lh_[0]; ++e)
        out[e] = l1 * out[e] / 100 + smoothed[e];
}

// Like the maximum rebuild, but the detail is the weighted mean of the frames. Sums and weights
// are read from the state planes; the copy in packed supplies the Gaussian and receives the
// rebuilt levels.
void EdfEngine::RebuildWeightedChannel(int c, std::int32_t* out) {
    std::int32_t* packed = Plane32(540);
    std::int32_t* expanded = Plane32(544);
    std::int32_t* smoothed = Plane32(545);
    const std::int32_t* lo0 = Plane32(kPlaneLevel0Result + c);
    const std::int32_t* hi0 = Plane32(kPlaneLevel0Activity + c);
    const std::int32_t* wt0 = Plane32(kPlaneLevel0Decision + c);
    const std::int32_t* loP = Plane32(kPlanePackedResult + c);
    const std::int32_t* hiP = Plane32(kPlanePackedActivity + c);
    const std::int32_t* wtP = loP + 2 * T_;
    std::memcpy(packed, loP, std::size_t(T_) * 3 * 4);
    const int p1 = gainForeground_, p2 = gainBackground_;
    {
        // The coarsest level is the background itself: adding its detail coefficients on top of
        // the Gaussian would count them twice.
        const std::size_t off = std::size_t(loff_[L_]);
        for (std::size_t e = off; e < off + std::size_t(lw_[L_]) * lh_[L_]; ++e)
            packed[e] = std::int32_t(std::int64_t(packed[T_ + e]) * p2 / 100);
    }
    for (int a = L_; a >= 2; --a) {
        ExpandSmoothed(packed + loff_[a], a, expanded, smoothed);
        // A weaker background gain than in the maximum rebuild, from two levels below the top:
        // with L_ = 8 and p2 = 150, a = 4 gives 100 + 50 * 4 / 64 = 103.
        const int B = std::abs(a - L_) >= 2 ? 100 + (p2 - 100) * a / (8 * L_) : 100;
        const int l = DetailGain(p1, a);
        const std::size_t off = std::size_t(loff_[a - 1]);
        const int count = lw_[a - 1] * lh_[a - 1];
        for (int i = 0; i < count; ++i) {
            const std::size_t e = off + std::size_t(i);
            // The gain is applied by shrinking the divisor. A sum of 64000 with weight 20 has a
            // mean of 3200; at l = 125 the divisor becomes 16 and the mean 4000. A gain or divisor
            // of 0 yields no detail instead of a division by zero.
            const std::int64_t D = l != 0 ? std::int64_t(wtP[e]) * 100 / l : 0;
            const std::int64_t mean = D != 0 ? Combine64(loP[e], hiP[e]) / D : 0;
            packed[e] = std::int32_t(mean + std::int64_t(B) * smoothed[i] / 100);
        }
    }
    ExpandSmoothed(packed + loff_[1], 1, expanded, smoothed);
    const int l1 = DetailGain(p1, 1);
    for (int e = 0; e < lw_[0] * lh_[0]; ++e) {
        const std::int64_t D = l1 != 0 ? std::int64_t(wt0[e]) * 100 / l1 : 0;
        const std::int64_t mean = D != 0 ? Combine64(lo0[e], hi0[e]) / D : 0;
        out[e] = std::int32_t(mean + smoothed[e]);
    }
}

void EdfEngine::WriteComposite(std::int32_t* const out[3], bool weighted, int p0) {
    std::uint32_t* result = AcquirePlane(kPlaneResult);
    if (result == nullptr)
        return;
    const int w0 = lw_[0];
    auto byteOf = [weighted, p0](std::int32_t v) {
        (void)weighted; // both keep 4 fraction bits now that the weighted sums are 64-bit
        // 1600 is 100 percent times the 16 of the fraction bits: 3200 at p0 = 120 gives 240.
        // Rebuilt values can leave the byte range in both directions, hence the clamp.
        const std::int64_t scaled = std::int64_t(v) * p0 / 1600;
        return std::uint32_t(std::clamp<std::int64_t>(scaled, 0, 255));
    };
    for (int y = 0; y < PH_; ++y)
        for (int x = 0; x < PW_; ++x) {
            // Skips the two border cells, as the result plane has none.
            const std::size_t e = std::size_t(y + 2) * w0 + x + 2;
            result[std::size_t(y) * PW_ + x] = (kStateFrame << 24) | (byteOf(out[0][e]) << 16) |
                                               (byteOf(out[1][e]) << 8) | byteOf(out[2][e]);
        }
    ReleasePlaneKept(kPlaneResult);
}

void EdfEngine::ComposeMaximum(int p0, int p1, int p2) {
    ComposePyramid(p0, p1, p2, false);
}

void EdfEngine::ComposeWeighted(int p0, int p1, int p2) {
    ComposePyramid(p0, p1, p2, true);
}

// Both pyramid methods pin the same planes and differ only in how each channel is rebuilt.
void EdfEngine::ComposePyramid(int p0, int p1, int p2, bool weighted) {
    // The rebuild functions read the gains from these members, so they must be set before the
    // channel loop.
    gainForeground_ = p1;
    gainBrightness_ = p0;
    gainBackground_ = p2;
    depthLevelLimit_ = L_ + 1;
    if (loaded_ < 1 || L_ == 0)
        return;
    std::vector<int> pins = {540, 541, 542, 543, 544, 545};
    for (int id = kPlaneLevel0Result; id <= kPlanePackedActivity + 2; ++id)
        pins.push_back(id);
    if (PinPlanes(pins)) {
        // The three channels stay in planes 541..543 until they are written together; the rebuilds
        // use 540, 544 and 545 for their own work and must not touch these.
        std::int32_t* const out[3] = {Plane32(541), Plane32(542), Plane32(543)};
        for (int c = 0; c < 3 && Running(); ++c) {
            if (weighted)
                RebuildWeightedChannel(c, out[c]);
            else
                RebuildMaximumChannel(c, out[c]);
        }
        // After a stop some channels may not have been rebuilt, so the result plane keeps its
        // previous content.
        if (Running())
            WriteComposite(out, weighted, p0);
    }
    UnpinPlanes(pins);
}
