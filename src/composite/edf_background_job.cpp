/*
 * Runs one stacking job through the job service and boils the codes it calls back with down to
 * progress and a single outcome. A factory fills either cloned frames or paths, and whether the
 * paths are empty tells the two kinds of job apart later. Start passes the object's address along,
 * Callback recovers the job from it, OnReport sorts the codes and Finish stores the end. The
 * waiting side and the reports share one mutex, with separate flags for a stored outcome and a
 * service that has let go.
 */
#include "composite/edf_background_job.h"

#include "composite/edf_options.h"
#include "composite/edf_service.h"

#include <algorithm>
#include <chrono>
#include <cstring>

std::shared_ptr<EdfBackgroundJob> EdfBackgroundJob::ForImages(const std::vector<const PackedDib*>& images,
                                                              const EdfWizardChoice& choice) {
    std::shared_ptr<EdfBackgroundJob> job(new EdfBackgroundJob(choice));
    const EdfFrameSelection selection = edf_select_frames(images.data(), images.size());
    job->skipped_ = selection.skipped;
    for (std::size_t i = 0; i < images.size(); ++i)
        if (std::find(selection.skipped.begin(), selection.skipped.end(), i) == selection.skipped.end())
            job->frames_.push_back(images[i]->Clone());
    // The clone supplies a block with the right header and size, whose pixel area Start hands over
    // for the composite.
    if (!job->frames_.empty())
        job->output_ = job->frames_.front().Clone();
    return job;
}

std::shared_ptr<EdfBackgroundJob> EdfBackgroundJob::ForFiles(std::vector<std::wstring> paths,
                                                             const EdfWizardChoice& choice) {
    std::shared_ptr<EdfBackgroundJob> job(new EdfBackgroundJob(choice));
    job->paths_ = std::move(paths);
    return job;
}

EdfBackgroundJob::~EdfBackgroundJob() {
    std::unique_lock lock(mutex_);
    if (started_ && !finished_) {
        // Finish takes this same mutex, so holding it through the cancel could leave the two
        // threads waiting for each other.
        lock.unlock();
        edf_cancel(); // returns once the service has let go of this job
        return;
    }
    // A job the service finished may still be on its way out of its last report.
    released_.wait(lock, [this] { return !started_ || serviceDone_; });
}

std::size_t EdfBackgroundJob::FrameCount() const {
    return paths_.empty() ? frames_.size() : paths_.size();
}

bool EdfBackgroundJob::Start(std::function<void(int percent)> report) {
    if (started_ || FrameCount() < 2)
        return false;
    // Set before the service is called, since a report may arrive before Start returns.
    report_ = std::move(report);
    started_ = true;
    const std::int32_t word = edf_method_word(choice_.method, choice_.align);
    const auto user = reinterpret_cast<std::uint64_t>(this);
    if (!paths_.empty()) {
        std::vector<const wchar_t*> names;
        for (const std::wstring& path : paths_)
            names.push_back(path.c_str());
        edf_start_files(names.data(), names.size(), word, &choice_.params, &Callback, user);
        return true;
    }
    std::vector<const std::uint8_t*> bits;
    for (const PackedDib& frame : frames_)
        bits.push_back(frame.bits());
    edf_start_buffers(bits.data(), bits.size(), output_.width(), output_.height(), word, &choice_.params,
                      output_.bits(), &Callback, user);
    return true;
}

void EdfBackgroundJob::RequestCancel() {
    cancelRequested_ = true;
}

// True once the job is over or if it never started, false when the caller has to wait again.
// RequestCancel only sets a flag; the cancel itself happens here, after a wait that ran out.
bool EdfBackgroundJob::WaitFor(int milliseconds) {
    if (!started_)
        return true;
    {
        std::unique_lock lock(mutex_);
        if (ended_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return finished_; }))
            return true;
    }
    if (!cancelRequested_)
        return false;
    edf_cancel();
    const std::lock_guard lock(mutex_);
    // Set by hand so that the destructor neither cancels again nor waits for a last report. Unless
    // Finish got in first, the outcome keeps its initial cancelled code.
    finished_ = true;
    serviceDone_ = true;
    return true;
}

EdfOutcome EdfBackgroundJob::TakeOutcome() {
    const std::lock_guard lock(mutex_);
    return std::move(outcome_);
}

void* EdfBackgroundJob::Callback(std::uintptr_t result, std::uint32_t width, std::int32_t height,
                                 std::uintptr_t user, std::int32_t code) {
    auto* job = reinterpret_cast<EdfBackgroundJob*>(user);
    if (code == EDF_CODE_NEED_OUTPUT) {
        // Rows are padded to four bytes: width 5 has 15 bytes of colour and gives (120 + 31) / 32
        // * 4 = 16.
        const std::size_t stride = (std::size_t(width) * 24 + 31) / 32 * 4;
        try {
            job->fileBlock_.assign(sizeof(BITMAPINFOHEADER) + stride * std::size_t(std::max(height, 0)), 0);
        } catch (const std::bad_alloc&) {
            return nullptr; // the service reports the shortage
        }
        return job->fileBlock_.data();
    }
    return job->OnReport(result, code, width, height);
}

void* EdfBackgroundJob::OnReport(std::uintptr_t result, std::int32_t code, std::uint32_t width,
                                 std::int32_t height) {
    if (code < 0) {
        Finish(code, result, width, height);
    } else if (code == EDF_CODE_DONE && result != 0) {
        Finish(code, result, width, height);
    } else if (code == EDF_CODE_FRAME_SKIPPED) {
        const std::lock_guard lock(mutex_);
        skippedFiles_.push_back(std::size_t(result));
    } else if (code == EDF_CODE_FRAME_LEFT_OUT) {
        const std::lock_guard lock(mutex_);
        leftOut_.push_back(std::size_t(result));
    } else if (code <= 100 && report_) {
        report_(code);
    }
    return nullptr;
}

// Walks the sources in order and counts those not left out. With source 1 of four left out, frame
// 1 is source 2. A frame number past the end comes back unchanged.
std::size_t EdfBackgroundJob::SourceOf(std::size_t frame) const {
    const std::vector<std::size_t>& left = paths_.empty() ? skipped_ : skippedFiles_;
    const std::size_t sources = paths_.empty() ? frames_.size() + skipped_.size() : paths_.size();
    std::size_t taken = 0;
    for (std::size_t source = 0; source < sources; ++source)
        if (std::find(left.begin(), left.end(), source) == left.end() && taken++ == frame)
            return source;
    return frame;
}

void EdfBackgroundJob::Finish(std::int32_t code, std::uintptr_t result, std::uint32_t width,
                              std::int32_t height) {
    {
        const std::lock_guard lock(mutex_);
        if (finished_)
            return;
        outcome_.code = code;
        if (code == EDF_CODE_DONE) {
            // Translated only at the end, because the files skipped shift the numbering and more
            // of them can be reported while the job runs.
            for (const std::size_t frame : leftOut_)
                outcome_.leftOutSources.push_back(SourceOf(frame));
            if (!paths_.empty())
                outcome_.image = PackedDib::FromBlock(fileBlock_.data(), fileBlock_.size());
            else
                outcome_.image = std::move(output_);
        } else {
            outcome_.failedIndex = std::size_t(result);
        }
        // Frame 0 has no predecessor, and result - 1 would wrap around. For this code the width
        // and height arguments carry the fault and its measure.
        if (code == EDF_ERR_NOT_ALIGNED && result > 0) {
            outcome_.refusedSource = SourceOf(std::size_t(result));
            outcome_.neighbourSource = SourceOf(std::size_t(result) - 1);
            outcome_.fault = width;
            outcome_.measure = height;
            outcome_.aligned = edf_job_align_mode(choice_.method, choice_.align) != EdfAlignNone;
        }
        finished_ = true;
    }
    ended_.notify_all();
    // Called with the mutex free; 101 lies above the progress range and so marks the end.
    if (report_)
        report_(101);
    // The last this thread touches of the job: its owner may destroy it from here on.
    const std::lock_guard lock(mutex_);
    serviceDone_ = true;
    // Notified under the lock, so the waiting destructor cannot go on and destroy the condition
    // variable during this call.
    released_.notify_all();
}
