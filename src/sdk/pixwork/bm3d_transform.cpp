/*
 * Applies an orthonormal cosine transform to square blocks and a Haar transform along a group of
 * them, each with its inverse. The constructor tabulates the cosine basis and its transpose, and
 * the 2D methods run one routine that swaps the two tables to invert. A group goes through
 * Forward2d block by block, then ForwardGroup; the way back is InverseGroup, then Inverse2d. All
 * four methods write to the same scratch buffer, so an object must not be used by two threads at
 * once, even through const methods.
 */
#include "sdk/pixwork/bm3d_transform.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// out = D * in * D^T (forward) or D^T * in * D (inverse), as two passes that each add scaled rows
// (basis holds D, transposed holds D^T); fixed sizes let the compiler unroll and vectorise them.
template <int N>
void separable(const float* basis, const float* transposed, const float* in, int stride, float* out,
               float* tmp, bool inverse) {
    const float* left = inverse ? transposed : basis;  // tmp = left * in
    const float* right = inverse ? basis : transposed; // out = tmp * right
    // Row k of tmp is a weighted sum of the input rows. The input is read to the end before out is
    // written, so out may be the same memory as in, but tmp may not. The stride, counted in
    // floats, matters only in this pass; tmp and out are packed.
    for (int k = 0; k < N; ++k) {
        float acc[N] = {};
        for (int r = 0; r < N; ++r) {
            const float b = left[k * N + r];
            const float* row = in + r * stride;
            for (int l = 0; l < N; ++l)
                acc[l] += b * row[l];
        }
        std::memcpy(tmp + k * N, acc, sizeof acc);
    }
    for (int k = 0; k < N; ++k) {
        float acc[N] = {};
        const float* t = tmp + k * N;
        for (int c = 0; c < N; ++c) {
            const float* r = right + c * N;
            for (int l = 0; l < N; ++l)
                acc[l] += t[c] * r[l];
        }
        std::memcpy(out + k * N, acc, sizeof acc);
    }
}

void separableAny(int n, const float* basis, const float* transposed, const float* in, int stride, float* out,
                  float* tmp, bool inverse) {
    // The size must match the one the tables were built for; 32 is also the default branch, so no
    // other sizes may come here.
    switch (n) {
    case 2:
        return separable<2>(basis, transposed, in, stride, out, tmp, inverse);
    case 4:
        return separable<4>(basis, transposed, in, stride, out, tmp, inverse);
    case 8:
        return separable<8>(basis, transposed, in, stride, out, tmp, inverse);
    case 16:
        return separable<16>(basis, transposed, in, stride, out, tmp, inverse);
    default:
        return separable<32>(basis, transposed, in, stride, out, tmp, inverse);
    }
}

} // namespace

Bm3dTransform::Bm3dTransform(int size)
    : size_(size), dct_(std::size_t(size * size)), transposed_(std::size_t(size * size)) {
    for (int k = 0; k < size; ++k) {
        // The smaller scale of row 0 gives each basis row unit length: for size 8 it is 0.354
        // against 0.5 for the others. A flat 8 x 8 block of 100 then has the single nonzero
        // coefficient 800.
        const double scale = std::sqrt((k == 0 ? 1.0 : 2.0) / size);
        for (int c = 0; c < size; ++c)
            dct_[std::size_t(k * size + c)] =
                float(scale * std::cos(std::numbers::pi * (2 * c + 1) * k / (2.0 * size)));
    }
    for (int k = 0; k < size; ++k)
        for (int c = 0; c < size; ++c)
            transposed_[std::size_t(c * size + k)] = dct_[std::size_t(k * size + c)];
}

void Bm3dTransform::Forward2d(const float* pixels, int stride, float* coefficients) const {
    // Going from a group down to one block keeps the vector's capacity, so alternating between the
    // 2D and group steps soon stops allocating.
    scratch_.resize(std::size_t(Area()));
    separableAny(size_, dct_.data(), transposed_.data(), pixels, stride, coefficients, scratch_.data(),
                 false);
}

void Bm3dTransform::Inverse2d(const float* coefficients, float* pixels) const {
    scratch_.resize(std::size_t(Area()));
    separableAny(size_, dct_.data(), transposed_.data(), coefficients, size_, pixels, scratch_.data(), true);
}

// Each level halves the run: pairwise sums to the front, differences behind them, both scaled by
// 1/sqrt(2) to keep the transform orthonormal.
void Bm3dTransform::ForwardGroup(float* group, int count) const {
    const int area = Area();
    scratch_.resize(std::size_t(count * area));
    const float h = float(std::numbers::sqrt2 / 2);
    // For one coefficient with values 1, 3, 5, 7 in four blocks, the first level gives 2.83, 8.49,
    // -1.41, -1.41 and the second turns the front pair into 8, -4. A count of 1 leaves the group
    // as it is.
    for (int n = count; n > 1; n /= 2) {
        float* out = scratch_.data();
        for (int i = 0; i < n / 2; ++i) {
            const float* a = group + 2 * i * area;
            const float* b = a + area;
            float* sum = out + i * area;
            float* difference = out + (n / 2 + i) * area;
            for (int j = 0; j < area; ++j) {
                sum[j] = (a[j] + b[j]) * h;
                difference[j] = (a[j] - b[j]) * h;
            }
        }
        // Built in scratch because the differences would overwrite blocks still to be read. Only
        // the first n blocks are copied, so the differences of earlier levels stay behind them.
        std::memcpy(group, out, sizeof(float) * std::size_t(n * area));
    }
}

void Bm3dTransform::InverseGroup(float* group, int count) const {
    const int area = Area();
    scratch_.resize(std::size_t(count * area));
    const float h = float(std::numbers::sqrt2 / 2);
    // Undoes the levels in reverse, smallest first: 8, -4 give back 2.83, 8.49, which with -1.41,
    // -1.41 give 1, 3, 5, 7.
    for (int n = 2; n <= count; n *= 2) {
        float* out = scratch_.data();
        for (int i = 0; i < n / 2; ++i) {
            const float* sum = group + i * area;
            const float* difference = group + (n / 2 + i) * area;
            float* a = out + 2 * i * area;
            float* b = a + area;
            for (int j = 0; j < area; ++j) {
                a[j] = (sum[j] + difference[j]) * h;
                b[j] = (sum[j] - difference[j]) * h;
            }
        }
        std::memcpy(group, out, sizeof(float) * std::size_t(n * area));
    }
}
