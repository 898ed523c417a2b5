#include "composite/edf_band_transforms.h"
#include "composite/edf_fftw_wisdom.h"

#include <algorithm>
#include <cstddef>

namespace {

// Blocks are planned one thread each: the workers run them side by side.
class SingleThreadedPlanning {
public:
    SingleThreadedPlanning() : threads_(fftwf_planner_nthreads()) {
        if (threads_ > 1)
            fftwf_plan_with_nthreads(1);
    }
    ~SingleThreadedPlanning() {
        if (threads_ > 1)
            fftwf_plan_with_nthreads(threads_);
    }
    SingleThreadedPlanning(const SingleThreadedPlanning&) = delete;
    SingleThreadedPlanning& operator=(const SingleThreadedPlanning&) = delete;

private:
    int threads_;
};

int LastBlockSize(int count, int block) {
    return count % block == 0 ? block : count % block;
}

} // namespace

bool EdfBandTransforms::Plan(int rows, int length, float* buffer, unsigned flags) {
    Release();
    if (rows < 1 || length < 2 || length % 2 != 0 || buffer == nullptr)
        return false;
    rows_ = rows;
    length_ = length;
    columns_ = length / 2 + 1;
    const SingleThreadedPlanning single;
    // Reals of a row at stride 1, rows length + 2 floats apart; their spectra in the same place.
    const int rowDistance = length + 2, spectrumDistance = rowDistance / 2;
    auto* spectrum = reinterpret_cast<fftwf_complex*>(buffer);
    const int blockRows[2] = {std::min(kBlock, rows), LastBlockSize(rows, kBlock)};
    const int blockColumns[2] = {std::min(kBlock, columns_), LastBlockSize(columns_, kBlock)};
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
    for (int i = 0; i < 2; ++i)
        if (!rowsForward_[i] || !rowsInverse_[i] || !columnsForward_[i] || !columnsInverse_[i]) {
            Release();
            return false;
        }
    return true;
}

void EdfBandTransforms::Release() {
    for (fftwf_plan* plans : {rowsForward_, rowsInverse_, columnsForward_, columnsInverse_})
        for (int i = 0; i < 2; ++i) {
            if (plans[i] != nullptr)
                fftwf_destroy_plan(plans[i]);
            plans[i] = nullptr;
        }
    rows_ = length_ = columns_ = 0;
}

void EdfBandTransforms::RowPass(float* array, const fftwf_plan (&plans)[2], bool forward, int k,
                                int n) const {
    const std::size_t rowDistance = std::size_t(length_) + 2;
    const int blocks = RowBlocks();
    for (const int b : EdfRowsOfWorker(0, blocks, k, n)) {
        const fftwf_plan plan = plans[b == blocks - 1 && rows_ % kBlock != 0 ? 1 : 0];
        float* reals = array + std::size_t(b) * kBlock * rowDistance;
        auto* spectra = reinterpret_cast<fftwf_complex*>(reals);
        if (forward)
            fftwf_execute_dft_r2c(plan, reals, spectra);
        else
            fftwf_execute_dft_c2r(plan, spectra, reals);
    }
}

void EdfBandTransforms::ColumnPass(float* array, const fftwf_plan (&plans)[2], int k, int n) const {
    const int blocks = ColumnBlocks();
    auto* spectrum = reinterpret_cast<fftwf_complex*>(array);
    for (const int b : EdfRowsOfWorker(0, blocks, k, n)) {
        const fftwf_plan plan = plans[b == blocks - 1 && columns_ % kBlock != 0 ? 1 : 0];
        fftwf_complex* columns = spectrum + std::size_t(b) * kBlock;
        fftwf_execute_dft(plan, columns, columns);
    }
}

void EdfBandTransforms::Forward(float* array, EdfWorkerPool& workers) const {
    if (!planned())
        return;
    workers.Run([&](int k, int n) { RowPass(array, rowsForward_, true, k, n); });
    workers.Run([&](int k, int n) { ColumnPass(array, columnsForward_, k, n); });
}

void EdfBandTransforms::Inverse(float* array, EdfWorkerPool& workers) const {
    if (!planned())
        return;
    workers.Run([&](int k, int n) { ColumnPass(array, columnsInverse_, k, n); });
    workers.Run([&](int k, int n) { RowPass(array, rowsInverse_, false, k, n); });
}
