/*
 * Plans and runs a filter over float planes as blocked one-dimensional FFT passes: rows forward,
 * columns forward and back, rows back. Plan fills four pairs of FFTW plans for one plane size, and
 * Filter applies those same plans to several arrays at once, picking the pair's member by block
 * number. The sizes and plans are shared state that Filter only reads, so planning has to come
 * first and neither Plan nor Release may overlap a running Filter. Results overwrite the arrays,
 * with the caller's callbacks working between the passes.
 */
#include "composite/edf_band_transforms.h"
#include "composite/edf_fftw.h"
#include "composite/edf_fftw_wisdom.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

// An exact multiple gives a whole block instead of 0: with blocks of 32, 70 rows leave 6 and 64
// rows give 32.
int LastBlockSize(int count, int block) {
    return count % block == 0 ? block : count % block;
}

} // namespace

bool EdfBandTransforms::Plan(int rows, int length, float* buffer, unsigned flags) {
    Release();
    // An even length makes length + 2 floats a whole number of complex values, so each row's
    // spectrum fits exactly in its padded row. Old plans are already gone when this fails.
    if (rows < 1 || length < 2 || length % 2 != 0 || buffer == nullptr)
        return false;
    rows_ = rows;
    length_ = length;
    columns_ = length / 2 + 1;
    // Blocks are planned one thread each: the workers run them side by side.
    const EdfSingleThreadedPlanning single;
    // Reals of a row at stride 1, rows length + 2 floats apart; their spectra in the same place.
    const int rowDistance = length + 2, spectrumDistance = rowDistance / 2;
    auto* spectrum = reinterpret_cast<fftwf_complex*>(buffer);
    const int blockRows[2] = {std::min(kBlock, rows), LastBlockSize(rows, kBlock)};
    const int blockColumns[2] = {std::min(kBlock, columns_), LastBlockSize(columns_, kBlock)};
    // Counted in floats, while the column offset below counts complex values. For 70 rows there
    // are three blocks, so the last starts at row 64.
    const std::size_t lastRowBlock = std::size_t(RowBlocks() - 1) * kBlock * std::size_t(rowDistance);
    const std::size_t lastColumnBlock = std::size_t(ColumnBlocks() - 1) * kBlock;
    for (int i = 0; i < 2; ++i) {
        // Each plan is made where its blocks lie: the first block for whole ones, the last for the rest.
        float* rowsAt = i == 0 ? buffer : buffer + lastRowBlock;
        auto* rowSpectra = reinterpret_cast<fftwf_complex*>(rowsAt);
        fftwf_complex* columnsAt = i == 0 ? spectrum : spectrum + lastColumnBlock;
        const int blockRowCount = blockRows[i], blockColumnCount = blockColumns[i];
        rowsForward_[i] = EdfPlanFromKeptChoices(flags, [&](unsigned f) {
            return fftwf_plan_many_dft_r2c(1, &length, blockRowCount, rowsAt, nullptr, 1, rowDistance,
                                           rowSpectra, nullptr, 1, spectrumDistance, f);
        });
        rowsInverse_[i] = EdfPlanFromKeptChoices(flags, [&](unsigned f) {
            return fftwf_plan_many_dft_c2r(1, &length, blockRowCount, rowSpectra, nullptr, 1,
                                           spectrumDistance, rowsAt, nullptr, 1, rowDistance, f);
        });
        // A column's values lie a row's spectrum apart; neighbouring columns are neighbours in memory.
        const auto columnPlan = [&](int sign) {
            return EdfPlanFromKeptChoices(flags, [&](unsigned f) {
                return fftwf_plan_many_dft(1, &rows, blockColumnCount, columnsAt, nullptr, spectrumDistance,
                                           1, columnsAt, nullptr, spectrumDistance, 1, sign, f);
            });
        };
        columnsForward_[i] = columnPlan(FFTW_FORWARD);
        columnsInverse_[i] = columnPlan(FFTW_BACKWARD);
    }
    // One missing plan discards all of them, which is why planned() can judge by a single pointer.
    for (int i = 0; i < 2; ++i)
        if (!rowsForward_[i] || !rowsInverse_[i] || !columnsForward_[i] || !columnsInverse_[i]) {
            Release();
            return false;
        }
    return true;
}

void EdfBandTransforms::Release() {
    // The arrays decay to pointers in this list, so the loop clears the members themselves and a
    // second Release finds nothing to destroy.
    for (fftwf_plan* plans : {rowsForward_, rowsInverse_, columnsForward_, columnsInverse_})
        for (int i = 0; i < 2; ++i) {
            if (plans[i] != nullptr)
                fftwf_destroy_plan(plans[i]);
            plans[i] = nullptr;
        }
    rows_ = length_ = columns_ = 0;
}

// Index 1 is chosen only for a last block that is really short: with 70 rows, block 2 gets it;
// with 64 rows, both blocks use index 0. A plan of the wrong size would run past the plane or
// leave rows untransformed.
fftwf_plan EdfBandTransforms::RowPlan(const fftwf_plan (&plans)[2], int block) const {
    return plans[block == RowBlocks() - 1 && rows_ % kBlock != 0 ? 1 : 0];
}

fftwf_plan EdfBandTransforms::ColumnPlan(const fftwf_plan (&plans)[2], int block) const {
    return plans[block == ColumnBlocks() - 1 && columns_ % kBlock != 0 ? 1 : 0];
}

void EdfBandTransforms::Filter(float* const* arrays, int count, const EdfBandPasses& passes,
                               EdfWorkerPool& workers) const {
    if (!planned())
        return;
    const std::size_t rowDistance = std::size_t(length_) + 2;
    const auto rowsOf = [&](int block) {
        // The end is cut at rows_: block 2 of 70 rows is [64, 70).
        return std::pair{block * kBlock, std::min(rows_, (block + 1) * kBlock)};
    };
    workers.Run([&](int k, int n) {
        for (const int b : EdfRowsOfWorker(0, RowBlocks(), k, n)) {
            const auto [first, end] = rowsOf(b);
            passes.fillRows(first, end);
            for (int i = 0; i < count; ++i) {
                float* reals = arrays[i] + std::size_t(first) * rowDistance;
                // FFTW's new-array execution lets one plan serve many blocks and threads, provided
                // the array matches the planned one in alignment and in being transformed in
                // place.
                fftwf_execute_dft_r2c(RowPlan(rowsForward_, b), reals,
                                      reinterpret_cast<fftwf_complex*>(reals));
            }
        }
    });
    // A column crosses every row block, so this pass depends on the first Run having finished all
    // rows; the last pass depends on this one in the same way.
    workers.Run([&](int k, int n) {
        for (const int b : EdfRowsOfWorker(0, ColumnBlocks(), k, n)) {
            const int first = b * kBlock, end = std::min(columns_, first + kBlock);
            for (int i = 0; i < count; ++i) {
                // Columns are adjacent complex values in the first row, so the block starts
                // `first` complex values in; the plan's stride reaches the rows below.
                fftwf_complex* columns = reinterpret_cast<fftwf_complex*>(arrays[i]) + first;
                fftwf_execute_dft(ColumnPlan(columnsForward_, b), columns, columns);
            }
            // Called once per block, after that block is transformed in all arrays, so the
            // callback can combine their spectra.
            passes.scaleColumns(first, end);
            for (int i = 0; i < count; ++i) {
                fftwf_complex* columns = reinterpret_cast<fftwf_complex*>(arrays[i]) + first;
                fftwf_execute_dft(ColumnPlan(columnsInverse_, b), columns, columns);
            }
        }
    });
    workers.Run([&](int k, int n) {
        for (const int b : EdfRowsOfWorker(0, RowBlocks(), k, n)) {
            const auto [first, end] = rowsOf(b);
            for (int i = 0; i < count; ++i) {
                float* reals = arrays[i] + std::size_t(first) * rowDistance;
                fftwf_execute_dft_c2r(RowPlan(rowsInverse_, b), reinterpret_cast<fftwf_complex*>(reals),
                                      reals);
            }
            // The values arrive multiplied by rows x length, FFTW's factor for a forward and
            // inverse pair, unless scaleColumns has divided it out.
            passes.readRows(first, end);
        }
    });
}
