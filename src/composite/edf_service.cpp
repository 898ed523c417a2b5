/*
 * Runs focus-stacking jobs one at a time on a background thread and reports through each job's
 * callback. A start call checks the request, waits on idleEvent, copies the job into the shared
 * slot, raises EdfRunFlag and signals jobEvent; the dispatcher copies the slot out, calls the
 * buffer or file runner, clears the flag and signals idleEvent. Clearing EdfRunFlag is also how a
 * cancel or a stop reaches a running job, which polls it between steps. A runner either hands its
 * frames to the single-pass stacker or takes an EdfEngine through loading, alignment, selection
 * and composition. Start calls are refused until edf_dispatcher_start has created the thread.
 */
#include "composite/edf_service.h"

#include "composite/edf_engine.h"
#include "composite/edf_frame_files.h"
#include "composite/edf_single_pass.h"
#include "sdk/pixwork/pxwk_align.h"

#include "image/packed_dib.h"

#include <fftw3.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

// Zero asks a job to stop. The flag starts at zero, so a runner called directly, without the
// dispatcher, needs it raised first or the job ends as cancelled.
EdfFlag EdfRunFlag{0};

namespace {

// An auto-reset event: a wait consumes the signal.
class EdfEvent {
public:
    explicit EdfEvent(bool signalled) : signalled_(signalled) {}
    void Set() {
        std::lock_guard lock(mutex_);
        signalled_ = true;
        cv_.notify_one();
    }
    void Wait() {
        std::unique_lock lock(mutex_);
        // The predicate catches a Set that came before this wait and ignores spurious wake-ups.
        // Two Sets with no wait between them count as one.
        cv_.wait(lock, [this] { return signalled_; });
        signalled_ = false;
    }
    // Wakes nobody, so it belongs where no thread is waiting on the event.
    void Reset(bool signalled) {
        std::lock_guard lock(mutex_);
        signalled_ = signalled;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool signalled_;
};

struct EdfJob {
    std::int32_t command = EDF_CMD_NONE;
    std::uint64_t user = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t methodWord = 0;
    EdfParams params{};
    EdfCallback callback = nullptr;
    // Pixel pointers in a buffer job, wide-character paths in a file job; the command decides the
    // cast. Only the pointers are held, so what they point to must outlive the job.
    const void* frames[EDF_MAX_FRAMES] = {};
    std::uint8_t* output = nullptr;
    std::uint64_t count = 0;
};

struct EdfService {
    std::mutex lock;
    // Guarded by lock, and written only after idleEvent was consumed, so a job not yet picked up
    // is not overwritten.
    EdfJob job;
    EdfEvent jobEvent{false};
    // Starts signalled, so the first request does not block. Whoever consumes the signal must
    // queue a command, because the dispatcher's pass over that command is what raises it again.
    EdfEvent idleEvent{true};
    std::thread thread;
    bool fftwThreads = false;
};

EdfService& Service() {
    // edf_dispatcher_stop must have joined the thread before this static is destroyed: destroying
    // a joinable std::thread terminates the program.
    static EdfService service;
    return service;
}

// Takes the code before the size, while the callback receives it last. Without a callback the
// report is dropped.
void Report(EdfCallback cb, std::uint64_t user, std::uintptr_t result, std::int32_t code, std::uint32_t w = 0,
            std::int32_t h = 0) {
    if (cb != nullptr)
        cb(result, w, h, std::uintptr_t(user), code);
}

bool Running() {
    return edf_flag_set(&EdfRunFlag);
}

// Jobs run below the user interface's priority; the engine's workers inherit it.
void LowerDispatcherPriority() {
    // Linux keeps nice values per thread, so the thread id limits the change to this thread. A
    // nice value of 0 becomes 5, and 17 stops at 19, the lowest priority.
    const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
    const int current = ::getpriority(PRIO_PROCESS, tid);
    ::setpriority(PRIO_PROCESS, tid, std::min(current + 5, 19));
}

void edf_dispatcher_thread() {
    EdfService& s = Service();
    LowerDispatcherPriority();
    // A private copy lets the lock go before the job runs, however long that takes.
    auto copy = std::make_unique<EdfJob>();
    for (;;) {
        s.jobEvent.Wait();
        {
            std::lock_guard lock(s.lock);
            *copy = s.job;
        }
        if (copy->command == EDF_CMD_QUIT) {
            s.idleEvent.Set();
            return;
        }
        const std::size_t count = std::size_t(std::min<std::uint64_t>(copy->count, EDF_MAX_FRAMES));
        if (copy->command == EDF_CMD_BUFFERS) {
            // The runner gets this local list, so a frame swap in the single-pass branch leaves
            // the shared slot and the client's array in their order.
            std::vector<const std::uint8_t*> frames(count);
            for (std::size_t i = 0; i < count; ++i)
                frames[i] = static_cast<const std::uint8_t*>(copy->frames[i]);
            edf_run_buffer_job(frames.data(), count, copy->width, copy->height, copy->output,
                               copy->methodWord, copy->params, copy->callback, copy->user);
        } else if (copy->command == EDF_CMD_FILES) {
            std::vector<const wchar_t*> paths(count);
            for (std::size_t i = 0; i < count; ++i)
                paths[i] = static_cast<const wchar_t*>(copy->frames[i]);
            edf_run_file_job(paths.data(), count, copy->methodWord, copy->params, copy->callback, copy->user);
        }
        // Cleared before idleEvent is set. The other way round, a waiting client could raise the
        // flag for its next job and have it wiped here, which would cancel that job at once.
        EdfRunFlag.store(0);
        s.idleEvent.Set();
    }
}

// Refuses what no job can take; true when the request may be queued.
bool AcceptRequest(std::uint64_t count, EdfCallback cb, std::uint64_t user) {
    if (count > std::uint64_t(EDF_MAX_FRAMES)) {
        // The result carries the largest number of frames a job can take.
        Report(cb, user, EDF_MAX_FRAMES, EDF_ERR_TOO_MANY);
        return false;
    }
    if (!Service().thread.joinable()) {
        Report(cb, user, 0, EDF_ERR_FAILED);
        return false;
    }
    return true;
}

// Blocks until the dispatcher is idle. Calling it from a job's callback would deadlock, since
// idleEvent is set only after the runner has returned.
void Queue(const EdfJob& request) {
    EdfService& s = Service();
    s.idleEvent.Wait();
    {
        std::lock_guard lock(s.lock);
        s.job = request;
    }
    // Raised after the idle wait, when the previous job has done its clearing, and before the
    // signal, so the new job does not find it at zero and end as cancelled.
    EdfRunFlag.store(1);
    s.jobEvent.Set();
}

// Steps shared by both runners after loading; false when the job has ended (code reported).
bool RunEngineSteps(EdfEngine& engine, int method, int align, const EdfParams& params, EdfCallback cb,
                    std::uint64_t user) {
    const std::int32_t* p = params.p;
    // Sends the cancel report itself, so the callers just return and the client hears of it once.
    auto cancelled = [&] {
        if (Running())
            return false;
        Report(cb, user, 0, EDF_ERR_CANCELLED);
        return true;
    };
    if (cancelled())
        return false;
    Report(cb, user, 0, 20);
    std::uint64_t base = 20;
    if (align != 0) {
        engine.AlignFrames(align, p[5]);
        if (cancelled())
            return false;
        Report(cb, user, 0, 30);
        base = 30;
    }
    engine.PreparePyramids();
    const std::uint64_t frames = std::uint64_t(engine.frameCount());
    for (std::uint64_t i = 0; i < frames; ++i) {
        if (method == Weighted)
            engine.AccumulateFrameWeighted(int(i));
        else
            engine.SelectFrameMaximum(int(i));
        if (cancelled())
            return false;
        // The frames share the range from base up to 95. With alignment and 10 frames, frame 5
        // reports 30 + 65 * 5 / 10 = 62 and the last one 88; the rest is left for composing.
        Report(cb, user, 0, std::int32_t(base + (95 - base) * i / frames));
    }
    if (method == Weighted)
        engine.ComposeWeighted(p[0], p[1], p[2]);
    else if (method == DepthStack)
        engine.ComposeDepthStack(p[0], p[1], p[2], p[3], p[4]);
    else
        engine.ComposeMaximum(p[0], p[1], p[2]);
    // Catches a cancel that arrived during composition, before the runner writes a result.
    return !cancelled();
}

// A method word that names none of the three other methods falls back to Maximum.
int MethodOf(std::int32_t word) {
    const int m = edf_method_of(word);
    return m == Weighted || m == SinglePass || m == DepthStack ? m : Maximum;
}

// Reads biSize from the block itself, so the header must have been copied in before this is
// called.
std::uint8_t* OutputPixels(void* block) {
    auto* header = static_cast<BITMAPINFOHEADER*>(block);
    return static_cast<std::uint8_t*>(block) + header->biSize;
}

void RunSinglePassFiles(const wchar_t** paths, std::uint64_t count, const EdfParams& params, EdfCallback cb,
                        std::uint64_t user) {
    std::vector<PackedDib> images(count);
    // Points into images, which therefore has to live until the stacking is done.
    std::vector<const std::uint8_t*> pixels;
    int width = 0, height = 0;
    BITMAPINFOHEADER header{};
    for (std::uint64_t k = 0; k < count; ++k) {
        images[k] = edf_open_frame(paths[k]);
        if (!images[k]) {
            Report(cb, user, std::uintptr_t(k), EDF_ERR_OPEN);
            return;
        }
        if (images[k].bitCount() != 24) {
            Report(cb, user, 0, EDF_ERR_NOT_RGB24);
            return;
        }
        if (k == 0) {
            width = images[0].width();
            height = images[0].height();
            std::memcpy(&header, images[0].header(), sizeof header);
        } else if (images[k].width() != width || images[k].height() != height) {
            // Frames of another size are left out with a report instead of ending the job.
            Report(cb, user, std::uintptr_t(k), EDF_CODE_FRAME_SKIPPED);
            // Frees the skipped frame's memory now; its pixels were not added to the list.
            images[k] = PackedDib();
            continue;
        }
        pixels.push_back(images[k].bits());
        if (!Running()) {
            Report(cb, user, 0, EDF_ERR_CANCELLED);
            return;
        }
        // Loading takes the first 10 percent: four frames report 2, 5, 7 and 10. The single pass
        // is given a share of 90 below and carries on from 10.
        Report(cb, user, 0, std::int32_t(10 * (k + 1) / count));
    }
    void* block = cb != nullptr
                      ? cb(0, std::uint32_t(width), height, std::uintptr_t(user), EDF_CODE_NEED_OUTPUT)
                      : nullptr;
    if (block == nullptr) {
        Report(cb, user, 0, EDF_ERR_MEMORY);
        return;
    }
    std::memcpy(block, &header, sizeof header);
    if (params.p[0] != 0) {
        const int ref = pxwk_entropy(pixels.data(), pixels.size(), width, height);
        // The index counts the frames kept, not the paths. Zero needs no swap, as that frame is
        // already first, and a negative or too large index leaves the order alone.
        if (ref > 0 && std::size_t(ref) < pixels.size())
            std::swap(pixels[0], pixels[std::size_t(ref)]);
    }
    if (edf_single_pass(pixels.data(), pixels.size(), width, height, OutputPixels(block), cb, user, 90))
        Report(cb, user, reinterpret_cast<std::uintptr_t>(block), EDF_CODE_DONE, std::uint32_t(width),
               height);
}

} // namespace

void edf_dispatcher_start() {
    EdfService& s = Service();
    if (s.thread.joinable())
        return;
    const unsigned processors = std::thread::hardware_concurrency();
    // An unknown processor count comes back as 0 and is treated like a single processor. The
    // thread count set here applies to the FFTW plans made afterwards.
    if (processors > 1 && fftwf_init_threads() != 0) {
        fftwf_plan_with_nthreads(int(processors));
        s.fftwThreads = true;
    }
    {
        std::lock_guard lock(s.lock);
        s.job = EdfJob{};
        s.job.command = EDF_CMD_NONE;
    }
    s.jobEvent.Reset(false);
    s.idleEvent.Reset(true);
    try {
        s.thread = std::thread(edf_dispatcher_thread);
    } catch (const std::system_error&) {
        // No dispatcher: start requests are refused with EDF_ERR_FAILED.
    }
}

void edf_dispatcher_stop() {
    EdfService& s = Service();
    if (s.thread.joinable()) {
        // Makes a running job end at its next check; otherwise the wait below would last for the
        // whole job.
        EdfRunFlag.store(0);
        s.idleEvent.Wait();
        {
            std::lock_guard lock(s.lock);
            s.job.command = EDF_CMD_QUIT;
        }
        EdfRunFlag.store(1);
        s.jobEvent.Set();
        s.thread.join();
        EdfRunFlag.store(0);
        s.idleEvent.Reset(true);
    }
    // Comes after the join, when no job on the dispatcher can still be using FFTW's threads.
    if (s.fftwThreads) {
        fftwf_cleanup_threads();
        s.fftwThreads = false;
    }
}

void edf_start_files(const wchar_t* const* paths, std::uint64_t count, std::int32_t methodWord,
                     const EdfParams* params, EdfCallback callback, std::uint64_t user) {
    if (!AcceptRequest(count, callback, user))
        return;
    auto request = std::make_unique<EdfJob>();
    request->command = EDF_CMD_FILES;
    request->callback = callback;
    request->user = user;
    // AcceptRequest has already bounded count, so the index stays within the fixed array.
    for (std::uint64_t i = 0; i < count; ++i)
        request->frames[i] = paths[i];
    request->count = count;
    request->methodWord = methodWord;
    if (params != nullptr)
        request->params = *params;
    Queue(*request);
}

void edf_start_buffers(const std::uint8_t* const* bits, std::uint64_t count, int width, int height,
                       std::int32_t methodWord, const EdfParams* params, std::uint8_t* output,
                       EdfCallback callback, std::uint64_t user) {
    if (!AcceptRequest(count, callback, user))
        return;
    auto request = std::make_unique<EdfJob>();
    request->command = EDF_CMD_BUFFERS;
    request->callback = callback;
    request->user = user;
    for (std::uint64_t i = 0; i < count; ++i)
        request->frames[i] = bits[i];
    request->count = count;
    request->output = output;
    request->width = width;
    request->height = height;
    request->methodWord = methodWord;
    if (params != nullptr)
        request->params = *params;
    Queue(*request);
}

void edf_cancel() {
    EdfService& s = Service();
    // Cleared even when there is no dispatcher, so a runner called directly on another thread sees
    // it too.
    EdfRunFlag.store(0);
    if (!s.thread.joinable())
        return;
    s.idleEvent.Wait();
    {
        std::lock_guard lock(s.lock);
        // The wait above consumed the idle signal. An empty command sends the dispatcher through
        // one pass that runs nothing, clears the flag and signals idle again; without it the next
        // request would block for good.
        s.job.command = EDF_CMD_NONE;
    }
    EdfRunFlag.store(1);
    s.jobEvent.Set();
}

void edf_run_buffer_job(const std::uint8_t** frames, std::uint64_t count, int width, int height,
                        std::uint8_t* output, std::int32_t methodWord, const EdfParams& params,
                        EdfCallback callback, std::uint64_t user) {
    const int method = MethodOf(methodWord);
    const int align = edf_align_of(methodWord);
    if (method == SinglePass) {
        if (params.p[0] != 0 && count > 0) {
            const int ref = pxwk_entropy(frames, count, width, height);
            if (ref > 0 && std::uint64_t(ref) < count)
                std::swap(frames[0], frames[ref]);
        }
        if (edf_single_pass(frames, count, width, height, output, callback, user, 100))
            Report(callback, user, reinterpret_cast<std::uintptr_t>(output), EDF_CODE_DONE,
                   std::uint32_t(width), height);
        return;
    }
    auto engine = std::make_unique<EdfEngine>(method == DepthStack, &EdfRunFlag, callback, user);
    // The clamp keeps the 64-bit count within int. When loading fails, the job ends here without a
    // further report.
    if (!engine->LoadFrameBuffers(frames, int(std::min<std::uint64_t>(count, 1u << 30)), width, height))
        return;
    if (!RunEngineSteps(*engine, method, align, params, callback, user))
        return;
    Report(callback, user, 0, 100);
    // memoryFailed is tested first, so no result is written from an engine that ran out of memory.
    if (engine->memoryFailed() || !engine->WriteResult(output)) {
        Report(callback, user, 0, EDF_ERR_MEMORY);
        return;
    }
    Report(callback, user, reinterpret_cast<std::uintptr_t>(output), EDF_CODE_DONE, std::uint32_t(width),
           height);
}

void edf_run_file_job(const wchar_t** paths, std::uint64_t count, std::int32_t methodWord,
                      const EdfParams& params, EdfCallback callback, std::uint64_t user) {
    const int method = MethodOf(methodWord);
    const int align = edf_align_of(methodWord);
    // Refused before either branch could ask the callback for an output block of no size.
    if (count == 0) {
        Report(callback, user, 0, EDF_ERR_FAILED);
        return;
    }
    if (method == SinglePass) {
        RunSinglePassFiles(paths, count, params, callback, user);
        return;
    }
    auto engine = std::make_unique<EdfEngine>(method == DepthStack, &EdfRunFlag, callback, user);
    if (!engine->LoadFrameFiles(paths, int(std::min<std::uint64_t>(count, 1u << 30))))
        return;
    if (!RunEngineSteps(*engine, method, align, params, callback, user))
        return;
    Report(callback, user, 0, 100);
    // Checked before the callback is asked for a block, so a failed job does not make the client
    // allocate one.
    if (engine->memoryFailed()) {
        Report(callback, user, 0, EDF_ERR_MEMORY);
        return;
    }
    const int w = engine->width(), h = engine->height();
    void* block = callback != nullptr
                      ? callback(0, std::uint32_t(w), h, std::uintptr_t(user), EDF_CODE_NEED_OUTPUT)
                      : nullptr;
    if (block == nullptr) {
        Report(callback, user, 0, EDF_ERR_MEMORY);
        return;
    }
    std::memcpy(block, &engine->firstHeader(), sizeof(BITMAPINFOHEADER));
    if (!engine->WriteResult(OutputPixels(block))) {
        // The block was handed out by the callback; without a result it goes back unused.
        Report(callback, user, 0, EDF_ERR_MEMORY);
        return;
    }
    Report(callback, user, reinterpret_cast<std::uintptr_t>(block), EDF_CODE_DONE, std::uint32_t(w), h);
}

// Keeps pointers into the images, which must outlive the selection. For a null entry, 800 x 600,
// 640 x 480 and 800 x 600 it takes images 1 and 3 and lists 0 and 2 as skipped.
EdfFrameSelection edf_select_frames(const PackedDib* const* images, std::size_t count) {
    EdfFrameSelection sel;
    for (std::size_t i = 0; i < count; ++i) {
        const PackedDib* image = images[i];
        const bool rgb = image != nullptr && !image->empty() && image->bitCount() == 24;
        // The first usable image sets the size and then always passes the test below, so the size
        // is set once.
        if (rgb && sel.bits.empty()) {
            sel.width = image->width();
            sel.height = image->height();
        }
        if (!rgb || image->width() != sel.width || image->height() != sel.height) {
            sel.skipped.push_back(i);
            continue;
        }
        sel.bits.push_back(image->bits());
    }
    return sel;
}
