#pragma once
// The band filter's 2-D real transforms, computed by row-column decomposition: a plane held
// transposed (`rows` rows of `length` reals, each row padded to length + 2 floats) goes through a
// real-to-complex pass along every row, then a complex pass down every column of the half spectrum;
// the inverse runs the passes the other way round. Each pass is cut into blocks of rows or columns
// that the engine's workers share, where FFTW's own 2-D plan runs on one thread. The blocks are
// FFTW "many" plans (one for a whole block, one for the last, shorter block), executed on each
// block's place in the array: every block starts a multiple of 128 bytes from the array's start,
// so it is as aligned as the array the plans were made on.
//
// A filter runs as three passes over the arrays, each block's work done while the block is in the
// cache: rows filled and transformed; columns transformed, scaled and transformed back; rows
// transformed back and read out.

#include "composite/edf_worker_pool.h"

#include <fftw3.h>

#include <functional>

// What a filter does with its blocks besides transforming them. Each is called on a worker with a
// block's range and touches only that range of every array.
struct EdfBandPasses {
    // Fills array rows [first, end) before their forward transform.
    std::function<void(int first, int end)> fillRows;
    // Scales the half spectrum's columns [first, end) (complex values) between the column passes.
    std::function<void(int first, int end)> scaleColumns;
    // Reads array rows [first, end) after their inverse transform (unnormalised, as FFTW's).
    std::function<void(int first, int end)> readRows;
};

class EdfBandTransforms {
public:
    EdfBandTransforms() = default;
    ~EdfBandTransforms() { Release(); }
    EdfBandTransforms(const EdfBandTransforms&) = delete;
    EdfBandTransforms& operator=(const EdfBandTransforms&) = delete;

    // Plans the passes of a rows x length plane (length even) on `buffer` (rows * (length + 2)
    // floats, whose contents planning may overwrite) with the given planner flags, single-threaded
    // plans each, from the kept choices where they answer (EdfPlanFromKeptChoices); false, with
    // nothing planned, when FFTW cannot plan them. The caller holds the planner lock.
    bool Plan(int rows, int length, float* buffer, unsigned flags);
    // Frees the plans; the caller holds the planner lock.
    void Release();
    bool planned() const { return rowsForward_[0] != nullptr; }

    // Filters `count` arrays (each aligned like the planning buffer) in place, the blocks shared
    // among `workers`; nothing without plans.
    void Filter(float* const* arrays, int count, const EdfBandPasses& passes, EdfWorkerPool& workers) const;

private:
    // Whole blocks use the plan at index 0, a last shorter block the one at index 1.
    static constexpr int kBlock = 32;
    int RowBlocks() const { return (rows_ + kBlock - 1) / kBlock; }
    int ColumnBlocks() const { return (columns_ + kBlock - 1) / kBlock; }
    fftwf_plan RowPlan(const fftwf_plan (&plans)[2], int block) const;
    fftwf_plan ColumnPlan(const fftwf_plan (&plans)[2], int block) const;

    int rows_ = 0;
    int length_ = 0;
    int columns_ = 0; // complex columns of the half spectrum: length / 2 + 1
    fftwf_plan rowsForward_[2] = {};
    fftwf_plan rowsInverse_[2] = {};
    fftwf_plan columnsForward_[2] = {};
    fftwf_plan columnsInverse_[2] = {};
};
