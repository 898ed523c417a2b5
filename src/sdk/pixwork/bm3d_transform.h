#pragma once
// The separable 3D transform of block-matching and 3D filtering (Dabov, Foi, Katkovnik and Egiazarian,
// "Image denoising by sparse 3D transform-domain collaborative filtering", IEEE TIP 2007): an
// orthonormal 2D DCT-II of each square block, then an orthonormal Haar transform along the group of
// matched blocks. Both are orthonormal, so white noise keeps its standard deviation in every
// coefficient and one threshold serves them all.

#include <vector>

class Bm3dTransform {
public:
    // Blocks of size x size pixels; size is a power of two from 2 to 32.
    explicit Bm3dTransform(int size);

    int Size() const { return size_; }
    int Area() const { return size_ * size_; }

    // The 2D DCT of the block at pixels (its row stride in floats) into Area() coefficients.
    void Forward2d(const float* pixels, int stride, float* coefficients) const;
    // The block of Area() pixels of its 2D coefficients.
    void Inverse2d(const float* coefficients, float* pixels) const;

    // The Haar transform along a group of `count` (a power of two) coefficient blocks stored one after
    // another, in place, and its inverse.
    void ForwardGroup(float* group, int count) const;
    void InverseGroup(float* group, int count) const;

private:
    int size_;
    std::vector<float> dct_;             // row k: the k-th DCT basis vector
    std::vector<float> transposed_;      // the same, column k
    mutable std::vector<float> scratch_; // one block, or one group for the Haar steps
};
