// The job service's dispatcher (edf_service.h): one thread for the program's lifetime that takes
// one job at a time from a single-slot mailbox and runs it (edf_jobs.cpp).

#include "composite/edf_fftw_wisdom.h"
#include "composite/edf_phase_correlation.h"
#include "composite/edf_service.h"
#include "platform/usable_cores.h"

#include <fftw3.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

// Runs compositing jobs one after another on a single background thread. A start call checks its
// request, waits for idleEvent, copies the job into the shared slot, raises EdfRunFlag and signals
// jobEvent; the thread copies the slot, runs the job, clears the flag and signals idleEvent again.
// Consuming idleEvent is what gives a caller the right to fill the slot. Cancelling and stopping
// clear the flag first, then pass a command through the same slot.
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
        // The predicate lets a Set that came before the wait count, and puts spurious wake-ups
        // back to sleep. Several Sets before one wait collapse into a single signal.
        cv_.wait(lock, [this] { return signalled_; });
        signalled_ = false;
    }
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
    // Only the pointers are stored, so the caller's pictures or paths, and the output buffer, must
    // stay valid until the job has finished with them.
    const void* frames[EDF_MAX_FRAMES] = {};
    std::uint8_t* output = nullptr;
    std::uint64_t count = 0;
};

struct EdfService {
    std::mutex lock;
    EdfJob job;
    EdfEvent jobEvent{false};
    EdfEvent idleEvent{true};
    std::thread thread;
    bool fftwThreads = false;
};

EdfService& Service() {
    // Built on first use. The thread must be joined by edf_dispatcher_stop before the program
    // exits, because destroying a joinable std::thread terminates the process.
    static EdfService service;
    return service;
}

// Jobs run below the user interface's priority; the engine's workers inherit it.
void LowerDispatcherPriority() {
    const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
    // On Linux a nice value belongs to the single thread named by its id. It is raised by 5 and
    // capped at 19, the lowest priority: 0 becomes 5, 17 becomes 19.
    const int current = ::getpriority(PRIO_PROCESS, tid);
    ::setpriority(PRIO_PROCESS, tid, std::min(current + 5, 19));
}

template <typename Frame> std::vector<Frame> FramesOf(const EdfJob& job) {
    const std::size_t count = std::size_t(std::min<std::uint64_t>(job.count, EDF_MAX_FRAMES));
    std::vector<Frame> frames(count);
    for (std::size_t i = 0; i < count; ++i)
        frames[i] = static_cast<Frame>(job.frames[i]);
    return frames;
}

// EDF_CMD_NONE matches neither branch, so it passes through as an empty job that merely brings the
// idle signal back.
void RunJob(const EdfJob& job) {
    if (job.command == EDF_CMD_BUFFERS) {
        std::vector<const std::uint8_t*> frames = FramesOf<const std::uint8_t*>(job);
        edf_run_buffer_job(frames.data(), frames.size(), job.width, job.height, job.output, job.methodWord,
                           job.params, job.callback, job.user);
    } else if (job.command == EDF_CMD_FILES) {
        std::vector<const wchar_t*> paths = FramesOf<const wchar_t*>(job);
        edf_run_file_job(paths.data(), paths.size(), job.methodWord, job.params, job.callback, job.user);
    }
}

void edf_dispatcher_thread() {
    EdfService& s = Service();
    LowerDispatcherPriority();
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
        RunJob(*copy);
        // Cleared before idleEvent is set: the other way round, a waiting caller could raise the
        // flag for its new job and have it wiped here.
        EdfRunFlag.store(0);
        s.idleEvent.Set();
    }
}

// Refuses what no job can take; true when the request may be queued.
bool AcceptRequest(std::uint64_t count, const EdfReporter& report) {
    // Request copies `count` pointers into a fixed array without a check of its own, so this test
    // has to come first.
    if (count > std::uint64_t(EDF_MAX_FRAMES)) {
        report(EDF_MAX_FRAMES, EDF_ERR_TOO_MANY);
        return false;
    }
    if (!Service().thread.joinable()) {
        report(0, EDF_ERR_FAILED);
        return false;
    }
    return true;
}

void Queue(const EdfJob& request) {
    EdfService& s = Service();
    // A start request made during a job blocks here until that job ends. It must not come from the
    // dispatcher thread itself, which would wait for a signal that only it can give.
    s.idleEvent.Wait();
    {
        std::lock_guard lock(s.lock);
        s.job = request;
    }
    // Raised before the job is signalled, so that the job cannot begin with the flag still cleared
    // and take itself for cancelled.
    EdfRunFlag.store(1);
    s.jobEvent.Set();
}

// A request of the given command with its frames, method and settings.
template <typename Frame>
std::unique_ptr<EdfJob> Request(std::int32_t command, const Frame* frames, std::uint64_t count,
                                std::int32_t methodWord, const EdfParams* params, const EdfReporter& report) {
    auto request = std::make_unique<EdfJob>();
    request->command = command;
    request->callback = report.callback;
    request->user = report.user;
    for (std::uint64_t i = 0; i < count; ++i)
        request->frames[i] = frames[i];
    request->count = count;
    request->methodWord = methodWord;
    if (params != nullptr)
        request->params = *params;
    return request;
}

// Hands the dispatcher a command without a job and waits until it is idle again.
void PassCommand(std::int32_t command) {
    EdfService& s = Service();
    s.idleEvent.Wait();
    {
        std::lock_guard lock(s.lock);
        // The slot's other fields keep the previous job's values, which is harmless for commands
        // that run no job.
        s.job.command = command;
    }
    EdfRunFlag.store(1);
    s.jobEvent.Set();
}

} // namespace

void edf_dispatcher_start() {
    EdfService& s = Service();
    if (s.thread.joinable())
        return;
    const unsigned processors = unsigned(usable_cores());
    // fftwf_init_threads returns zero on failure and has to precede other FFTW calls; the thread
    // count set next applies to plans made afterwards.
    if (processors > 1 && fftwf_init_threads() != 0) {
        fftwf_plan_with_nthreads(int(processors));
        s.fftwThreads = true;
    }
    EdfReadFftwWisdom();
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
        // Lets a running job end early; PassCommand then waits for it before posting the quit
        // command.
        EdfRunFlag.store(0);
        PassCommand(EDF_CMD_QUIT);
        s.thread.join();
        // PassCommand raised the flag, and the quit path returns without clearing it.
        EdfRunFlag.store(0);
        s.idleEvent.Reset(true);
    }
    if (s.fftwThreads) {
        // The transforms go first, since FFTW plans may not be used or destroyed after the thread
        // cleanup.
        EdfReleasePhaseTransforms();
        fftwf_cleanup_threads();
        s.fftwThreads = false;
    }
}

void edf_start_files(const wchar_t* const* paths, std::uint64_t count, std::int32_t methodWord,
                     const EdfParams* params, EdfCallback callback, std::uint64_t user) {
    const EdfReporter report{callback, user};
    if (!AcceptRequest(count, report))
        return;
    auto request = Request(EDF_CMD_FILES, paths, count, methodWord, params, report);
    Queue(*request);
}

void edf_start_buffers(const std::uint8_t* const* bits, std::uint64_t count, int width, int height,
                       std::int32_t methodWord, const EdfParams* params, std::uint8_t* output,
                       EdfCallback callback, std::uint64_t user) {
    const EdfReporter report{callback, user};
    if (!AcceptRequest(count, report))
        return;
    auto request = Request(EDF_CMD_BUFFERS, bits, count, methodWord, params, report);
    request->output = output;
    request->width = width;
    request->height = height;
    Queue(*request);
}

void edf_cancel() {
    EdfService& s = Service();
    EdfRunFlag.store(0);
    if (!s.thread.joinable())
        return;
    // Returns only once the running job has ended, because PassCommand waits for idleEvent; the
    // empty command then makes the dispatcher signal idle again for the next request.
    PassCommand(EDF_CMD_NONE);
}
