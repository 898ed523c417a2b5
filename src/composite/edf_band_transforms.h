#pragma once
// The band filter's 2-D real transforms, computed by row-column decomposition: a plane held
// transposed (`rows` rows of `length` reals, each row padded to length + 2 floats) goes through a
// real-to-complex pass along every row, then a complex pass down every column of the half spectrum;
// the inverse runs the passes the other way round. Each pass is cut into blocks of rows or columns
// that the engine's workers share, where FFTW's own 2-D plan runs on one thread. The blocks are
// FFTW "many" plans (one for a whole block, one for the last, shorter block), executed on each
// block's place in the array: every block starts a multiple of 128 bytes from the array's start,
// so it is as aligned as the array the plans were made on.

#include "composite/edf_worker_pool.h"

#include <fftw3.h>

class EdfBandTransforms {
public:
    EdfBandTransforms() = default;
    ~EdfBandTransforms() { Release(); }
    EdfBandTransforms(const EdfBandTransforms&) = delete;
    EdfBandTransforms& operator=(const EdfBandTransforms&) = delete;

    // Plans the passes of a rows x length plane (length even) on `buffer` (rows * (length + 2) floats, whose
    // contents planning may overwrite) with the given planner flags, single-threaded plans each,
    // from the kept choices where they answer (EdfPlanFromKeptChoices); false, with nothing planned,
    // when FFTW cannot plan them. The caller holds the planner lock.
    bool Plan(int rows, int length, float* buffer, unsigned flags);
    // Frees the plans; the caller holds the planner lock.
    void Release();
    bool planned() const { return rowsForward_[0] != nullptr; }

    // In place, spatial to half spectrum and back (unnormalised, as FFTW's), the blocks shared among
    // `workers`. `array` is aligned like the planning buffer.
    void Forward(float* array, EdfWorkerPool& workers) const;
    void Inverse(float* array, EdfWorkerPool& workers) const;

private:
    // Whole blocks use the plan at index 0, a last shorter block the one at index 1.
    static constexpr int kBlock = 32;
    void RowPass(float* array, const fftwf_plan (&plans)[2], bool forward, int k, int n) const;
    void ColumnPass(float* array, const fftwf_plan (&plans)[2], int k, int n) const;
    int RowBlocks() const { return (rows_ + kBlock - 1) / kBlock; }
    int ColumnBlocks() const { return (columns_ + kBlock - 1) / kBlock; }

    int rows_ = 0;
    int length_ = 0;
    int columns_ = 0; // complex columns of the half spectrum: length / 2 + 1
    fftwf_plan rowsForward_[2] = {};
    fftwf_plan rowsInverse_[2] = {};
    fftwf_plan columnsForward_[2] = {};
    fftwf_plan columnsInverse_[2] = {};
};
