#include "composite/edf_engine.h"
#include "composite/edf_fftw.h"
#include "composite/edf_frame_files.h"

#include "image/packed_dib.h"

#include <algorithm>
#include <cstring>
#include <system_error>

EdfEngine::EdfEngine(bool depthStack, EdfFlag* runFlag, EdfCallback callback, std::uint64_t user)
    : depthStack_(depthStack), runFlag_(runFlag), callback_(callback), user_(user) {}

EdfEngine::~EdfEngine() {
    StopWorkers();
    FreePlanes();
    std::lock_guard lock(edf_fftw_planner_mutex());
    if (forwardPlan_ != nullptr)
        fftwf_destroy_plan(forwardPlan_);
    if (inversePlan_ != nullptr)
        fftwf_destroy_plan(inversePlan_);
}

void EdfEngine::Report(std::uintptr_t result, std::int32_t code, std::uint32_t w, std::int32_t h) {
    if (callback_ != nullptr)
        callback_(result, w, h, std::uintptr_t(user_), code);
}

bool EdfEngine::CheckFrameLimit(int count) {
    if (count > EDF_ENGINE_MAX_FRAMES) {
        Report(EDF_ENGINE_MAX_FRAMES, EDF_ERR_TOO_MANY);
        return false;
    }
    if (count < 1) {
        Report(0, EDF_ERR_FAILED);
        return false;
    }
    return true;
}

void EdfEngine::FinishLoading() {
    loaded_ = n_;
    cropX0_ = margin_;
    cropY0_ = margin_;
    cropX1_ = W_ + margin_ - 1;
    cropY1_ = H_ + margin_ - 1;
    StartWorkers();
}

bool EdfEngine::LoadFrameBuffers(const std::uint8_t* const* frames, int count, int width, int height) {
    if (!CheckFrameLimit(count))
        return false;
    n_ = count;
    H_ = height;
    W_ = width;
    if (width < 1 || height < 1 || !SizePlanes()) {
        Report(0, EDF_ERR_MEMORY);
        return false;
    }
    if (!Running()) {
        Report(0, EDF_ERR_CANCELLED);
        return false;
    }
    Report(0, 2);
    for (int i = 0; i < n_; ++i) {
        if (LoadFramePlane(i, frames[i]) != 0) {
            Report(0, EDF_ERR_MEMORY);
            return false;
        }
        Report(std::uintptr_t(i), EDF_CODE_FRAME_LOADED);
        if (!Running()) {
            Report(0, EDF_ERR_CANCELLED);
            return false;
        }
        Report(0, 2 + 16 * i / n_);
    }
    FinishLoading();
    return true;
}

bool EdfEngine::LoadFrameFiles(const wchar_t* const* paths, int count) {
    if (!CheckFrameLimit(count))
        return false;
    PackedDib first = edf_open_frame(paths[0]);
    if (!first) {
        Report(0, EDF_ERR_OPEN);
        return false;
    }
    if (first.bitCount() != 24) {
        Report(0, EDF_ERR_NOT_RGB24);
        return false;
    }
    if (!Running()) {
        Report(0, EDF_ERR_CANCELLED);
        return false;
    }
    Report(0, 1);
    n_ = count;
    H_ = first.height();
    W_ = first.width();
    if (W_ < 1 || H_ < 1 || !SizePlanes()) {
        Report(0, EDF_ERR_MEMORY);
        return false;
    }
    if (!Running()) {
        Report(0, EDF_ERR_CANCELLED);
        return false;
    }
    Report(0, 3);
    if (LoadFramePlane(0, first.bits()) != 0) {
        Report(0, EDF_ERR_MEMORY);
        return false;
    }
    std::memcpy(&firstHeader_, first.header(), sizeof(BITMAPINFOHEADER));
    first = PackedDib();
    if (!Running()) {
        Report(0, EDF_ERR_CANCELLED);
        return false;
    }
    Report(0, 4);
    // Frames of another size are left out (with a report) rather than ending the job.
    int stored = 1;
    for (int i = 1; i < count; ++i) {
        PackedDib image = edf_open_frame(paths[i]);
        if (!image) {
            Report(std::uintptr_t(i), EDF_ERR_OPEN);
            return false;
        }
        if (image.bitCount() != 24) {
            Report(0, EDF_ERR_NOT_RGB24);
            return false;
        }
        if (image.width() != W_ || image.height() != H_) {
            Report(std::uintptr_t(i), EDF_CODE_FRAME_SKIPPED);
            continue;
        }
        if (LoadFramePlane(stored, image.bits()) != 0) {
            Report(0, EDF_ERR_MEMORY);
            return false;
        }
        ++stored;
        if (!Running()) {
            Report(0, EDF_ERR_CANCELLED);
            return false;
        }
        Report(0, 4 + 16 * i / count);
    }
    n_ = stored;
    FinishLoading();
    return true;
}

int EdfEngine::LoadFramePlane(int index, const std::uint8_t* rows) {
    std::uint32_t* cells = AcquirePlane(index);
    if (cells == nullptr)
        return EDF_ERR_MEMORY;
    const std::size_t stride = dib_stride(W_, 24);
    for (int y = 0; y < H_; ++y) {
        const std::uint8_t* src = rows + std::size_t(y) * stride;
        std::uint32_t* dst = cells + std::size_t(y + margin_) * PW_ + margin_;
        for (int x = 0; x < W_; ++x, src += 3)
            dst[x] =
                (kStateFrame << 24) | (std::uint32_t(src[2]) << 16) | (std::uint32_t(src[1]) << 8) | src[0];
    }
    ReleasePlaneKept(index);
    MirrorPlaneMargins(index);
    return 0;
}

void EdfEngine::EqualizeFrameColours() {
    if (n_ < 1)
        return;
    std::vector<std::array<std::uint64_t, 3>> sums(std::size_t(n_), {0, 0, 0});
    const int sx = PW_ / 100 + 1;
    const int sy = PH_ / 100 + 1;
    for (int i = 0; i < n_; ++i) {
        if (!Running())
            return;
        const std::uint32_t* cells = AcquirePlane(i);
        if (cells == nullptr)
            continue;
        for (int y = 0; y < PH_; y += sy)
            for (int x = 0; x < PW_; x += sx) {
                const std::uint32_t v = cells[std::size_t(y) * PW_ + x];
                sums[i][0] += (v >> 16) & 0xFF;
                sums[i][1] += (v >> 8) & 0xFF;
                sums[i][2] += v & 0xFF;
            }
        for (auto& s : sums[i])
            s = std::max<std::uint64_t>(s, 1);
        ReleasePlaneKept(i);
    }
    const auto& ref = sums[std::size_t(n_ - 1)];
    for (int i = 0; i < n_; ++i) {
        if (!Running())
            return;
        std::uint32_t* cells = AcquirePlane(i);
        if (cells == nullptr)
            continue;
        std::uint64_t gain[3];
        std::uint8_t table[3][256];
        for (int c = 0; c < 3; ++c) {
            gain[c] = 64 * ref[c] / sums[i][c];
            for (int v = 0; v < 256; ++v)
                table[c][v] = std::uint8_t(std::min<std::uint64_t>(255, std::uint64_t(v) * gain[c] / 64));
        }
        const std::size_t count = std::size_t(PW_) * PH_;
        for (std::size_t k = 0; k < count; ++k) {
            const std::uint32_t v = cells[k];
            const std::uint32_t r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
            std::uint32_t nr = table[0][r], ng = table[1][g], nb = table[2][b];
            if (nr == 255 || ng == 255 || nb == 255) {
                // Keep the hue of a clipped pixel: the brightest channel becomes 255.
                const std::uint64_t sr = r * gain[0] / 64, sg = g * gain[1] / 64, sb = b * gain[2] / 64;
                const std::uint64_t m = std::max<std::uint64_t>({sr, sg, sb, 1});
                nr = std::uint32_t(std::min<std::uint64_t>(255, sr * 255 / m));
                ng = std::uint32_t(std::min<std::uint64_t>(255, sg * 255 / m));
                nb = std::uint32_t(std::min<std::uint64_t>(255, sb * 255 / m));
            }
            cells[k] = (v & 0xFF000000u) | (nr << 16) | (ng << 8) | nb;
        }
        ReleasePlaneKept(i);
    }
}

void EdfEngine::AlignFrames(int alignMode, int p5) {
    EqualizeFrameColours();
    if (!Running())
        return;
    if (alignMode == EdfAlignShiftScale)
        AlignShiftScale();
    else
        AlignShiftScaleRotate(p5 * 10);
}

void EdfEngine::AppendResultFrame() {
    if (loaded_ == 0 || loaded_ >= 512)
        return;
    const int c = loaded_;
    ++loaded_;
    std::uint32_t* dst = AcquirePlane(c);
    const std::uint32_t* src = AcquirePlane(kPlaneResult);
    if (dst != nullptr && src != nullptr) {
        const std::size_t count = std::size_t(PW_) * PH_;
        for (std::size_t k = 0; k < count; ++k)
            dst[k] = (src[k] & 0x00FFFFFFu) | (kStateFrame << 24);
    }
    ReleasePlaneKept(kPlaneResult);
    ReleasePlaneKept(c);
}

void EdfEngine::CopyResultToFramePlane() {
    if (loaded_ <= n_)
        return;
    std::uint32_t* dst = AcquirePlane(n_);
    const std::uint32_t* src = AcquirePlane(kPlaneResult);
    if (dst != nullptr && src != nullptr) {
        const std::size_t count = std::size_t(PW_) * PH_;
        for (std::size_t k = 0; k < count; ++k)
            dst[k] = (src[k] & 0x00FFFFFFu) | (kStateFrame << 24);
    }
    ReleasePlaneKept(kPlaneResult);
    ReleasePlaneKept(n_);
}

bool EdfEngine::WriteResult(std::uint8_t* rows) {
    AppendResultFrame();
    if (loaded_ == 0)
        return false;
    const int last = loaded_ - 1;
    const std::uint32_t* cells = AcquirePlane(last);
    if (cells == nullptr) {
        ReleasePlaneKept(last);
        return false;
    }
    const std::size_t stride = dib_stride(W_, 24);
    for (int y = 0; y < H_; ++y) {
        std::uint8_t* dst = rows + std::size_t(y) * stride;
        const std::uint32_t* src = cells + std::size_t(y + margin_) * PW_ + margin_;
        for (int x = 0; x < W_; ++x, dst += 3) {
            dst[0] = std::uint8_t(src[x]);
            dst[1] = std::uint8_t(src[x] >> 8);
            dst[2] = std::uint8_t(src[x] >> 16);
        }
    }
    ReleasePlaneKept(last);
    return true;
}

// ---- workers ----

void EdfEngine::StartWorkers() {
    int count = 0;
    if (forcedWorkers_ >= 0) {
        count = std::min(forcedWorkers_, 4);
    } else {
        const int processors = int(std::thread::hardware_concurrency());
        const std::uint64_t sizeCount =
            std::uint64_t(n_) * std::uint64_t(PW_) * std::uint64_t(PH_) / 4194304u;
        if (n_ >= 4 && sizeCount >= 2 && W_ >= 128 && H_ >= 128 && processors >= 2)
            count = int(std::min<std::uint64_t>({std::uint64_t(processors), 4u, sizeCount}));
    }
    if (count % 2 != 0)
        count -= 1;
    if (count < 2)
        return;
    workQuit_ = false;
    for (int k = 0; k < count; ++k) {
        try {
            workers_.emplace_back([this, k] { WorkerLoop(k); });
        } catch (const std::system_error&) {
            break;
        }
    }
    workerCount_ = int(workers_.size());
    // An odd number of started threads still works: every task takes N from the count.
}

void EdfEngine::WorkerLoop(int k) {
    std::uint64_t seen = 0;
    for (;;) {
        const std::function<void(int, int)>* task = nullptr;
        int active = 0;
        {
            std::unique_lock lock(workMutex_);
            workStart_.wait(lock, [&] { return workQuit_ || workGeneration_ != seen; });
            if (workQuit_)
                return;
            seen = workGeneration_;
            task = workTask_;
            active = workActive_;
        }
        if (k < active)
            (*task)(k, active);
        {
            std::lock_guard lock(workMutex_);
            if (--workPending_ == 0)
                workDone_.notify_one();
        }
    }
}

void EdfEngine::RunTask(int /*code*/, const std::function<void(int, int)>& fn, bool singleWorker) {
    if (workerCount_ < 2) {
        fn(0, 1);
        return;
    }
    std::unique_lock lock(workMutex_);
    workTask_ = &fn;
    workActive_ = singleWorker ? 1 : workerCount_;
    workPending_ = workerCount_;
    ++workGeneration_;
    workStart_.notify_all();
    workDone_.wait(lock, [this] { return workPending_ == 0; });
    workTask_ = nullptr;
}

void EdfEngine::StopWorkers() {
    {
        std::lock_guard lock(workMutex_);
        workQuit_ = true;
    }
    workStart_.notify_all();
    for (std::thread& t : workers_)
        if (t.joinable())
            t.join();
    workers_.clear();
    workerCount_ = 0;
}
