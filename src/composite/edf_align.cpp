/*
 * Lines up the frames of a stack with the last one, in place. Each frame is compared with the one
 * before it on pyramids of halved planes, coarsest level first, and the shift, scale and, in the
 * rotating variant, angle go into transforms_. Only when the whole stack has been measured does a
 * walk from the last frame back to the first accumulate these transforms and resample each plane
 * from a scratch copy. Margins are mirrored again afterwards, and work ends early when Running()
 * turns false.
 */
#include "composite/edf_engine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr int kJobCost = 24, kJobMaskedCost = 25, kJobHalve = 26, kJobResample = 27, kJobResampleRotate = 28,
              kJobRotate = 29;
// Far above any real cost, yet the sum of two (2^61) still fits, as the angle search needs.
constexpr std::int64_t kOutOfRange = std::int64_t(1) << 60;
constexpr int kScratchRef = 540, kScratchCand = 541, kScratchRotated = 542, kScratchSource = 543;

// Each channel's squared difference is divided by 16 in whole numbers, so a difference of 3 counts
// nothing (9 / 16 = 0) and 4 counts 1. The state byte plays no part.
inline std::int64_t CellCost(std::uint32_t a, std::uint32_t b) {
    std::int64_t sum = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        sum += d * d / 16;
    }
    return sum;
}

// Limits a trial to an eighth of the picture each way and an inverse scale of 0.95 to 1.05: at
// width 32 a shift of 4 passes, 5 does not.
bool ShiftOutOfRange(int w, int h, int dx, int dy, float scale) {
    const float inv = 1.0f / scale;
    return dx > w / 8 || dx < -(w / 8) || dy > h / 8 || dy < -(h / 8) || inv > 1.05f || inv < 0.95f;
}

inline int Wrap(int v, int size) {
    v %= size;
    return v < 0 ? v + size : v;
}

} // namespace

// Reflects about the outermost frame cells without repeating them: with M = 8, column 7 takes
// column 9. Side margins come first, so that copying whole rows then fills the corners too.
void EdfEngine::MirrorPlaneMargins(int k) {
    std::uint32_t* cells = AcquirePlane(k);
    if (cells == nullptr)
        return;
    const int M = margin_;
    const std::uint32_t outside = kStateOutside << 24;
    // Tiny frames have margins wider than themselves: mirrored positions are kept inside the frame.
    auto srcCol = [&](int x) { return std::clamp(x < M ? 2 * M - x : 2 * (M + W_ - 1) - x, M, M + W_ - 1); };
    auto srcRow = [&](int y) { return std::clamp(y < M ? 2 * M - y : 2 * (M + H_ - 1) - y, M, M + H_ - 1); };
    for (int y = M; y < M + H_; ++y) {
        std::uint32_t* row = cells + std::size_t(y) * PW_;
        for (int x = 0; x < M; ++x)
            row[x] = (row[srcCol(x)] & 0x00FFFFFFu) | outside;
        for (int x = M + W_; x < PW_; ++x)
            row[x] = (row[srcCol(x)] & 0x00FFFFFFu) | outside;
    }
    auto copyRow = [&](int y) {
        const std::uint32_t* src = cells + std::size_t(srcRow(y)) * PW_;
        std::uint32_t* dst = cells + std::size_t(y) * PW_;
        for (int x = 0; x < PW_; ++x)
            dst[x] = (src[x] & 0x00FFFFFFu) | outside;
    };
    for (int y = 0; y < M; ++y)
        copyRow(y);
    for (int y = M + H_; y < PH_; ++y)
        copyRow(y);
    ReleasePlaneKept(k);
}

// Takes the rounded mean of 2 x 2 cells per channel: 1, 2, 2, 2 give (7 + 2) / 4 = 2. The state
// byte becomes zero, and an odd last column or row is not read.
void EdfEngine::HalveLevelRows(const std::uint32_t* src, int sw, std::uint32_t* dst, int nw, int nh) {
    RunTask(kJobHalve, [&](int k, int N) {
        for (int y = k; y < nh; y += N) {
            const std::uint32_t* a = src + std::size_t(2 * y) * sw;
            const std::uint32_t* b = a + sw;
            std::uint32_t* d = dst + std::size_t(y) * nw;
            for (int x = 0; x < nw; ++x) {
                std::uint32_t v = 0;
                for (int shift = 0; shift <= 16; shift += 8) {
                    const std::uint32_t s = ((a[2 * x] >> shift) & 0xFF) + ((a[2 * x + 1] >> shift) & 0xFF) +
                                            ((b[2 * x] >> shift) & 0xFF) + ((b[2 * x + 1] >> shift) & 0xFF);
                    v |= ((s + 2) / 4) << shift;
                }
                d[x] = v;
            }
        }
    });
}

// Level 0 is the plane itself, not a copy, so the plane must stay acquired while the pyramid is in
// use. The smaller levels lie one after another in scratch and fill less than a third of a plane.
// Halving stops once a side is 32 or less: 1000 x 800 ends at 31 x 25, the sixth level.
void EdfEngine::BuildAlignPyramid(const std::uint32_t* plane, std::uint32_t* scratch, AlignPyramid& pyr) {
    pyr = AlignPyramid{};
    pyr.level[0] = plane;
    pyr.w[0] = PW_;
    pyr.h[0] = PH_;
    pyr.count = 1;
    std::uint32_t* next = scratch;
    while (pyr.count < 25 && pyr.w[pyr.count - 1] > 32 && pyr.h[pyr.count - 1] > 32) {
        const int i = pyr.count - 1;
        const int sw = pyr.w[i], nw = sw / 2, nh = pyr.h[i] / 2;
        std::uint32_t* dst = next;
        HalveLevelRows(pyr.level[i], sw, dst, nw, nh);
        pyr.level[pyr.count] = dst;
        pyr.w[pyr.count] = nw;
        pyr.h[pyr.count] = nh;
        ++pyr.count;
        next += std::size_t(nw) * nh;
    }
}

// Compares a sparse grid of reference cells with the nearest candidate cells under a shift and a
// scale about the middle. With w = 1000, dx = 10 and scale 1, reference column 510 meets candidate
// column 500. In-range trials on a level sum equally many samples, so their costs compare
// directly.
std::int64_t EdfEngine::ShiftScaleCost(const std::uint32_t* cand, const std::uint32_t* ref, int w, int h,
                                       int dx, int dy, float scale) {
    if (ShiftOutOfRange(w, h, dx, dy, scale))
        return kOutOfRange;
    const float inv = 1.0f / scale;
    const int cw = w / 2, ch = h / 2;
    // A sample mapped beyond these bounds is compared with the cell at the bound, not dropped. For
    // w = 320 the columns run from 310 / 16 = 19 to 310 * 15 / 16 = 290.
    const int tLo = (w - w / 32) / 16, tHi = (w - w / 32) * 15 / 16;
    const int uLo = h / 16, uHi = h * 15 / 16;
    const int stepX = std::max(2, w / 1000), stepY = std::max(2, h / 1000);
    std::vector<int> colMap;
    for (int i = w / 32; i < w - w / 32; i += stepX)
        colMap.push_back(std::clamp(int(float(i - dx - cw) * inv + float(cw) + 0.5f), tLo, tHi));
    std::array<std::int64_t, 4> partial{};
    RunTask(kJobCost, [&](int k, int N) {
        std::int64_t sum = 0;
        int row = 0;
        for (int r = h / 32; r < h - h / 32; r += stepY, ++row) {
            // Rows are dealt out by sample number, not by r: with a step of 2, r keeps its parity
            // and two of four workers would get nothing.
            if (row % N != k)
                continue;
            const int u = std::clamp(int(float(r - dy - ch) * inv + float(ch) + 0.5f), uLo, uHi);
            const std::uint32_t* refRow = ref + std::size_t(r) * w;
            const std::uint32_t* candRow = cand + std::size_t(u) * w;
            int c = 0;
            for (int i = w / 32; i < w - w / 32; i += stepX, ++c)
                sum += CellCost(refRow[i], candRow[colMap[c]]);
        }
        // Each worker writes only its own entry, which needs no lock but allows four workers at
        // most. Whole-number sums give the same total however the rows are split.
        partial[k] = sum;
    });
    return partial[0] + partial[1] + partial[2] + partial[3];
}

// Like ShiftScaleCost, but over a disc, which leaves out the plane's corners, where
// RotatePlaneColumns wraps cells round from the opposite side. For 640 x 480 the disc is centred
// at (300, 225) with radius 225 - 30 = 195.
std::int64_t EdfEngine::MaskedShiftScaleCost(const std::uint32_t* cand, const std::uint32_t* ref, int pw,
                                             int ph, int dx, int dy, float scale) {
    if (ShiftOutOfRange(pw, ph, dx, dy, scale))
        return kOutOfRange;
    const float inv = 1.0f / scale;
    const int l = pw / 2 - pw / 32, h = ph / 2 - ph / 32;
    const int R = ph < pw ? h - ph / 16 : l - pw / 16;
    const int tHi = (l + R) * 17 / 16, uHi = (h + R) * 17 / 16;
    const int stepX = std::max(2, pw / 1000), stepY = std::max(2, ph / 1000);
    std::array<std::int64_t, 4> partial{};
    RunTask(kJobMaskedCost, [&](int k, int N) {
        std::int64_t sum = 0;
        int row = 0;
        for (int r = h - R; r < h + R; r += stepY, ++row) {
            if (row % N != k)
                continue;
            const int u = std::clamp(int(float(r - dy - ph / 2) * inv + float(ph / 2) + 0.5f), 2, uHi);
            const std::uint32_t* refRow = ref + std::size_t(r) * pw;
            const std::uint32_t* candRow = cand + std::size_t(u) * pw;
            for (int i = l - R; i < l + R; i += stepX) {
                if ((r - h) * (r - h) + (i - l) * (i - l) > R * R)
                    continue;
                const int t = std::clamp(int(float(i - dx - pw / 2) * inv + float(pw / 2) + 0.5f), 2, tHi);
                sum += CellCost(refRow[i], candRow[t]);
            }
        }
        partial[k] = sum;
    });
    return partial[0] + partial[1] + partial[2] + partial[3];
}

// On each level, shift rounds and scale walks take turns until neither lowers the cost, and the
// result seeds the next finer level. Shifts double on the way (3 at level 2 becomes 12 at level
// 0), while the scale, a ratio, carries over. Cancelling returns the position reached so far, so
// callers check Running() before moving frames.
EdfEngine::SearchResult EdfEngine::SearchShiftScale(const AlignPyramid& cand, const AlignPyramid& ref) {
    SearchResult r;
    int level = std::min(cand.count, ref.count) - 1;
    auto cost = [&](int i, int dx, int dy, float s) {
        return ShiftScaleCost(cand.level[i], ref.level[i], ref.w[i], ref.h[i], dx, dy, s);
    };
    // One round of single-pixel shift trials; true when a trial beat the current position.
    auto shiftRound = [&](int i) {
        std::int64_t best = cost(i, r.dx, r.dy, r.scale);
        bool improved = false;
        int bestDx = r.dx;
        for (int ddx : {-1, 1}) {
            const std::int64_t c = cost(i, r.dx + ddx, r.dy, r.scale);
            if (c < best) {
                best = c;
                bestDx = r.dx + ddx;
                improved = true;
            }
        }
        r.dx = bestDx;
        int bestDy = r.dy;
        for (int ddy : {-1, 1}) {
            const std::int64_t c = cost(i, r.dx, r.dy + ddy, r.scale);
            if (c < best) {
                best = c;
                bestDy = r.dy + ddy;
                improved = true;
            }
        }
        r.dy = bestDy;
        return improved;
    };
    auto scaleWalk = [&](int i) {
        const float m = float(std::max(ref.w[i], ref.h[i]));
        // The step is 2 / m, which moves the ends of the longer side, m / 2 from the middle, by
        // about one pixel: 0.004 for m = 500.
        const float step = (m + 2.0f) / m - 1.0f;
        const float s0 = r.scale;
        const std::int64_t start = cost(i, r.dx, r.dy, s0);
        std::int64_t J = start;
        bool took = false;
        // Steps count from s0 because r.scale changes during the walk. Equal costs are walked over
        // but not taken, and a rise ends the walk, as does leaving the allowed range.
        for (int k = 1; k < 100000 && Running(); ++k) {
            const float s = s0 + float(k) * step;
            const std::int64_t p = cost(i, r.dx, r.dy, s);
            if (p < J) {
                J = p;
                r.scale = s;
                took = true;
            } else if (p > J || p >= kOutOfRange) {
                break;
            }
        }
        // Going down, each cost is compared with its neighbour's, but a scale is taken only if it
        // also beats the best of the upward walk.
        std::int64_t prev = start;
        for (int k = 1; k < 100000 && Running(); ++k) {
            const float s = s0 - float(k) * step;
            const std::int64_t p = cost(i, r.dx, r.dy, s);
            if (p > prev || p >= kOutOfRange)
                break;
            if (p < prev && p < J) {
                J = p;
                r.scale = s;
                took = true;
            }
            prev = p;
        }
        return took;
    };
    for (; level >= 0; --level) {
        for (;;) {
            if (!Running())
                return r;
            while (shiftRound(level) && Running()) {
            }
            // A new scale may allow better shifts, so they are tried again. Each change strictly
            // lowers the cost, so the alternation cannot go round in circles.
            if (!scaleWalk(level))
                break;
        }
        if (level > 0) {
            r.dx *= 2;
            r.dy *= 2;
        }
    }
    while (Running() && shiftRound(0)) {
    }
    return r;
}

// Target column x reads from (x - DX - PW_ / 2) * S + PW_ / 2, and rows likewise, interpolated
// from a copy that needs room for a whole plane. Only the frame's own cells are written; the
// margins stay black until MirrorPlaneMargins fills them.
void EdfEngine::ResampleShiftScaleRows(int k, int DX, int DY, float S, std::uint32_t* source) {
    std::uint32_t* plane = AcquirePlane(k);
    if (plane == nullptr)
        return;
    const std::size_t cells = std::size_t(PW_) * PH_;
    std::memcpy(source, plane, cells * 4);
    std::fill(plane, plane + cells, kStateOutside << 24);
    const int M = margin_;
    std::vector<int> colX(static_cast<std::size_t>(PW_)), colF(static_cast<std::size_t>(PW_));
    std::vector<std::uint8_t> colOut(static_cast<std::size_t>(PW_));
    for (int x = 0; x < PW_; ++x) {
        float C = float(x - DX - PW_ / 2) * S + float(PW_ / 2);
        int X = int(C);
        bool out = false;
        // X stops one short of the last frame column so that X + 1 still lies in the frame. A
        // clamped column gets fraction 0 and is flagged outside.
        if (X < M) {
            X = M;
            C = float(M);
            out = true;
        } else if (X > W_ + M - 2) {
            X = W_ + M - 2;
            C = float(X);
            out = true;
        }
        colX[x] = X;
        colF[x] = int((C - float(X)) * 2048.0f);
        colOut[x] = out;
    }
    RunTask(kJobResample, [&](int kk, int N) {
        for (int y = M + kk; y < M + H_; y += N) {
            float R = float(y - DY - PH_ / 2) * S + float(PH_ / 2);
            int Y = int(R);
            bool rowOut = false;
            if (Y < M) {
                Y = M;
                R = float(M);
                rowOut = true;
            } else if (Y > H_ + M - 2) {
                Y = H_ + M - 2;
                R = float(Y);
                rowOut = true;
            }
            const std::int64_t fy = std::int64_t((R - float(Y)) * 2048.0f);
            const std::uint32_t* r0 = source + std::size_t(Y) * PW_;
            const std::uint32_t* r1 = r0 + PW_;
            std::uint32_t* dst = plane + std::size_t(y) * PW_;
            for (int x = M; x < M + W_; ++x) {
                const int X = colX[x];
                const std::int64_t fx = colF[x];
                const std::uint32_t a = r0[X], b = r0[X + 1], c = r1[X], d = r1[X + 1];
                // The weights add up to 2048 * 2048 = 4194304, the divisor below. With fx = 1024
                // and fy = 0, a and b weigh half each, so 100 and 50 give 75.
                const std::int64_t wa = (2048 - fx) * (2048 - fy), wb = fx * (2048 - fy),
                                   wc = (2048 - fx) * fy, wd = fx * fy;
                std::uint32_t v = 0;
                for (int shift = 0; shift <= 16; shift += 8) {
                    const std::int64_t s = wa * ((a >> shift) & 0xFF) + wb * ((b >> shift) & 0xFF) +
                                           wc * ((c >> shift) & 0xFF) + wd * ((d >> shift) & 0xFF);
                    v |= std::uint32_t(std::min<std::int64_t>(255, s / 4194304)) << shift;
                }
                std::uint32_t state = ((a | b | c | d) >> 24) & 0xFF;
                if (rowOut || colOut[x])
                    state |= kStateOutside;
                dst[x] = v | (state << 24);
            }
        }
    });
    ReleasePlaneKept(k);
}

// transforms_[k] relates frame k to frame k - 1, and entry 0 keeps its default. The last frame
// stays where it is and the others are moved onto it.
void EdfEngine::AlignShiftScale() {
    if (n_ < 2)
        return;
    transforms_.assign(std::size_t(n_), EdfAlignTransform{});
    const std::vector<int> scratchIds = {kScratchRef, kScratchCand, kScratchSource};
    if (PinPlanes(scratchIds)) {
        std::uint32_t* scratchA = slots_[kScratchRef].buffer;
        std::uint32_t* scratchB = slots_[kScratchCand].buffer;
        AlignPyramid ref, cand;
        bool complete = true;
        const std::uint32_t* plane0 = AcquirePlane(0);
        if (plane0 != nullptr) {
            BuildAlignPyramid(plane0, scratchA, ref);
            for (int k = 1; k < n_; ++k) {
                const std::uint32_t* plane = AcquirePlane(k);
                if (plane == nullptr || !Running()) {
                    ReleasePlaneKept(k);
                    complete = false;
                    ReleasePlaneKept(k - 1);
                    break;
                }
                BuildAlignPyramid(plane, scratchB, cand);
                const SearchResult r = SearchShiftScale(cand, ref);
                transforms_[k] = {r.dx, r.dy, double(r.scale), 0.0};
                // Frame k becomes the reference for the next round. Its pyramid's level 0 points
                // into plane k, so only k - 1 is released, and the swap keeps the next candidate
                // from overwriting its smaller levels.
                ReleasePlaneKept(k - 1);
                std::swap(scratchA, scratchB);
                ref = cand;
                if (k == n_ - 1)
                    ReleasePlaneKept(k);
            }
        } else {
            complete = false;
        }
        // No frame moves unless all pairs were measured, because each frame's position depends on
        // every pair after it.
        if (complete && Running()) {
            int DX = 0, DY = 0;
            float S = 1.0f;
            // With shifts of 3 in transforms_[n_ - 1] and 2 in transforms_[n_ - 2], frame n_ - 2
            // is resampled with DX = -3 and frame n_ - 3 with DX = -5.
            for (int k = n_ - 2; k >= 0 && Running(); --k) {
                DX -= transforms_[k + 1].dx;
                DY -= transforms_[k + 1].dy;
                S *= float(transforms_[k + 1].scale);
                if (DX == 0 && DY == 0 && S > 0.9999f && S < 1.0001f)
                    continue;
                ResampleShiftScaleRows(k, DX, DY, S, slots_[kScratchSource].buffer);
                MirrorPlaneMargins(k);
            }
            for (int k = 0; k < n_; ++k)
                MirrorPlaneMargins(k);
        }
    }
    UnpinPlanes(scratchIds);
}

// ---- rotation ----

void EdfEngine::RotatePlaneColumns(const std::uint32_t* src, std::uint32_t* dst, double angle) {
    // The angle is in radians, and its sine and cosine are kept in 1/2048. Cells are copied whole,
    // state included, from the nearest source position.
    const int c = int(std::cos(angle) * 2048.0);
    const int s = int(std::sin(angle) * 2048.0);
    const int hw = PW_ / 2, hh = PH_ / 2;
    RunTask(kJobRotate, [&](int k, int N) {
        for (int x = k; x < PW_; x += N) {
            // Distances from the middle are doubled to reach cell centres, hence a shift by 12,
            // not 11. At angle 0, x = hw + 1 gives X2 = 3 and (3 * 2048 + 1024) >> 12 = 1, the
            // same cell.
            const int X2 = 2 * x - 2 * hw + 1;
            for (int y = 0; y < PH_; ++y) {
                const int Y2 = 2 * y - 2 * hh + 1;
                const int sx = Wrap(hw + ((X2 * c + Y2 * s + 1024) >> 12), PW_);
                const int sy = Wrap(hh + ((Y2 * c - X2 * s + 1024) >> 12), PH_);
                dst[std::size_t(y) * PW_ + x] = src[std::size_t(sy) * PW_ + sx];
            }
        }
    });
}

// Takes scaleCode in 1/10000 and angleCode in hundredths of a degree, turning and scaling about
// (cx, cy). It writes the whole plane, margins included. A scaleCode of 0 or less leaves the plane
// as it is, since 0 could not be inverted.
void EdfEngine::ResampleRotate(int k, int DX, int DY, int cx, int cy, int scaleCode, int angleCode,
                               std::uint32_t* source) {
    std::uint32_t* plane = AcquirePlane(k);
    if (plane == nullptr || scaleCode <= 0) {
        ReleasePlaneKept(k);
        return;
    }
    std::memcpy(source, plane, std::size_t(PW_) * PH_ * 4);
    const double g = 1.0 / (double(scaleCode) / 10000.0);
    // The caller passes 36000 minus the angle, so b is that angle again: 36057 gives -57 * 6.28318
    // / 36000 = -0.00995 radians.
    const double b = double(36000 - angleCode) * 6.28318 / 36000.0;
    const double sb = std::sin(b), cb = std::cos(b);
    RunTask(kJobResampleRotate, [&](int kk, int N) {
        for (int x = kk; x < PW_; x += N) {
            const double A = double(x - cx) * g;
            for (int y = 0; y < PH_; ++y) {
                const double Bv = double(y - cy) * g;
                double Cx = Bv * sb + A * cb + cx - DX;
                double Cy = Bv * cb - A * sb + cy - DY;
                bool flagged = false;
                // A source position off the plane wraps round, several times if need be, so the
                // cell still gets a colour but is marked outside.
                while (Cx < 0) {
                    Cx += PW_;
                    flagged = true;
                }
                while (Cx >= PW_) {
                    Cx -= PW_;
                    flagged = true;
                }
                while (Cy < 0) {
                    Cy += PH_;
                    flagged = true;
                }
                while (Cy >= PH_) {
                    Cy -= PH_;
                    flagged = true;
                }
                const int X = std::min(int(Cx), PW_ - 1), Y = std::min(int(Cy), PH_ - 1);
                const int X1 = X + 1 == PW_ ? 0 : X + 1, Y1 = Y + 1 == PH_ ? 0 : Y + 1;
                const double fx = Cx - X, fy = Cy - Y;
                const std::uint32_t a = source[std::size_t(Y) * PW_ + X],
                                    bb = source[std::size_t(Y) * PW_ + X1],
                                    c = source[std::size_t(Y1) * PW_ + X],
                                    d = source[std::size_t(Y1) * PW_ + X1];
                std::uint32_t v = 0;
                for (int shift = 0; shift <= 16; shift += 8) {
                    const double s = (1 - fx) * (1 - fy) * ((a >> shift) & 0xFF) +
                                     fx * (1 - fy) * ((bb >> shift) & 0xFF) +
                                     (1 - fx) * fy * ((c >> shift) & 0xFF) + fx * fy * ((d >> shift) & 0xFF);
                    v |= std::uint32_t(std::clamp(s, 0.0, 255.0)) << shift;
                }
                const std::uint32_t state = flagged ? kStateOutside : (((a | bb | c | d) >> 24) & 0xFF);
                plane[std::size_t(y) * PW_ + x] = v | (state << 24);
            }
        }
    });
    ReleasePlaneKept(k);
}

void EdfEngine::AlignShiftScaleRotate(int maxAngleHundredths) {
    if (n_ < 2)
        return;
    transforms_.assign(std::size_t(n_), EdfAlignTransform{});
    const std::vector<int> scratchIds = {kScratchRef, kScratchCand, kScratchRotated, kScratchSource};
    struct Probe {
        std::int64_t cost = kOutOfRange;
        SearchResult r;
    };
    bool complete = true;
    if (PinPlanes(scratchIds)) {
        std::uint32_t* scratchA = slots_[kScratchRef].buffer;
        std::uint32_t* scratchB = slots_[kScratchCand].buffer;
        std::uint32_t* rotated = slots_[kScratchRotated].buffer;
        AlignPyramid ref, cand;
        const std::uint32_t* refPlane = AcquirePlane(0);
        if (refPlane != nullptr)
            BuildAlignPyramid(refPlane, scratchA, ref);
        for (int k = 1; k < n_ && refPlane != nullptr; ++k) {
            const std::uint32_t* plane = AcquirePlane(k);
            if (plane == nullptr || !Running()) {
                ReleasePlaneKept(k);
                ReleasePlaneKept(k - 1);
                complete = false;
                break;
            }
            auto probe = [&](double angle) {
                RotatePlaneColumns(plane, rotated, angle);
                BuildAlignPyramid(rotated, scratchB, cand);
                Probe p;
                p.r = SearchShiftScale(cand, ref);
                p.cost = MaskedShiftScaleCost(rotated, refPlane, PW_, PH_, p.r.dx, p.r.dy, p.r.scale);
                return p;
            };
            double H = 0.0;
            // A maximum of 500 gives 500 * 7.284 / 36000 = 0.101 radians, about 5.8 degrees, as
            // the first step.
            double I = double(float(maxAngleHundredths) * 7.284f / 36000.0f);
            Probe centre;
            bool centreKnown = false;
            // These values let the first round run. Afterwards D, E and F hold the previous
            // round's centre, lower and upper costs, and the search ends once both sides lie
            // within a thousandth of D.
            std::int64_t D = 1, E = kOutOfRange, F = kOutOfRange;
            SearchResult current;
            bool identity = false;
            // Differences stay 64-bit: a 32-bit view of them could end the search at random.
            for (int round = 0; round < 64 && Running(); ++round) {
                if (!(std::llabs(D - E) > D / 1000 || std::llabs(D - F) > D / 1000))
                    break;
                const Probe o = probe(H - I);
                const Probe m = probe(H + I);
                // The centre is probed once; later rounds take over the last winner's cost and
                // match, which saves a rotation and a search each.
                if (!centreKnown) {
                    centre = probe(H);
                    centreKnown = true;
                }
                Probe best = centre;
                double bestAngle = H;
                if (o.cost < best.cost) {
                    best = o;
                    bestAngle = H - I;
                }
                if (m.cost < best.cost) {
                    best = m;
                    bestAngle = H + I;
                }
                const bool centreWon = best.cost == centre.cost;
                H = bestAngle;
                const std::int64_t Lc = best.cost;
                current = best.r;
                // N is the vertex of the parabola through the three costs; equal costs are
                // skipped, as they would divide by zero. Costs of 140, 100 and 120 put N at 20 * h
                // / 60 = h / 3 above H. If a side won, the formula gives H - h or H + h, the ends
                // of the open range tested below.
                if (o.cost + m.cost != 2 * Lc) {
                    const double h = I / 2;
                    const double N = double(o.cost - m.cost) * h / double(m.cost + o.cost - 2 * Lc) + H;
                    if (H - h < N && N < H + h) {
                        if (h > std::fabs(H - N))
                            I = h;
                        H = N;
                    }
                }
                // With an accepted vertex as well, a winning centre cuts the step to a quarter. A
                // winning side keeps the step, and the three angles move along.
                if (centreWon)
                    I /= 2;
                // A full turn is 360000 thousandths of a degree, and the search stops below one of
                // them.
                if (I * 360000.0 / 6.28318 < 1.0)
                    break;
                E = o.cost;
                F = m.cost;
                // A search that ran beyond 45 degrees has lost the scene.
                if (std::fabs(H) * 36000.0 / 6.28318 > 4500.0) {
                    identity = true;
                    break;
                }
                D = centre.cost;
                centre.cost = Lc;
                centre.r = current;
            }
            if (identity) {
                transforms_[k] = {};
            } else {
                transforms_[k] = {current.dx, current.dy, double(current.scale), H};
            }
            // The probes left a rotated copy's pyramid in scratchB. The next frame is measured
            // against this one unrotated, so the pyramid is rebuilt from the plane itself.
            BuildAlignPyramid(plane, scratchB, cand);
            ReleasePlaneKept(k - 1);
            std::swap(scratchA, scratchB);
            ref = cand;
            refPlane = plane;
            if (k == n_ - 1)
                ReleasePlaneKept(k);
        }
        if (refPlane == nullptr)
            complete = false;
        if (complete && Running()) {
            int DX = 0, DY = 0;
            double Q = 1.0, G = 0.0;
            // Q gathers inverse scales because ResampleRotate inverts the code again: a scale of
            // 1.004 gives Q = 0.99602, code 9960 and a factor of 1.00402.
            for (int k = n_ - 2; k >= 0 && Running(); --k) {
                DX -= transforms_[k + 1].dx;
                DY -= transforms_[k + 1].dy;
                Q *= 1.0 / transforms_[k + 1].scale;
                G -= transforms_[k + 1].angle;
                ResampleRotate(k, DX, DY, PW_ / 2, PH_ / 2, int(Q * 10000.0),
                               36000 - int(G * 36000.0 / 6.28318), slots_[kScratchSource].buffer);
            }
            // ResampleRotate has filled the margins with turned cells, which reflections of the
            // moved frame now replace.
            for (int k = 0; k < n_; ++k)
                MirrorPlaneMargins(k);
        }
    }
    UnpinPlanes(scratchIds);
}
