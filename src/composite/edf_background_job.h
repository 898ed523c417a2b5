#pragma once
// One focus-stacking job as the progress dialog runs it. The job owns copies of its frames (closing
// a window while it runs cannot take pixels from under it) or the paths of its files, hands them to
// the job service and keeps the outcome for the caller on the user-interface thread. The service
// calls back with this object's address as its user value; the destructor cancels a job still
// running, and the service lets go of it before the cancel returns, so no report outlives it.

#include "composite/edf_types.h"
#include "composite/edf_wizard_choice.h"
#include "controls/background_job.h"
#include "image/packed_dib.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct EdfOutcome {
    std::int32_t code = EDF_ERR_CANCELLED; // EDF_CODE_DONE or the failure
    std::size_t failedIndex = 0;           // the file of EDF_ERR_OPEN / EDF_ERR_SIZE
    PackedDib image;                       // the composite after EDF_CODE_DONE
    // EDF_ERR_NOT_ALIGNED: the refused frame and the one before it, as indices of the job's images or
    // files (those left out for their size counted), why (EdfRegistrationFault) and its measure.
    std::size_t refusedSource = 0;
    std::size_t neighbourSource = 0;
    std::uint32_t fault = 0;
    std::int32_t measure = 0;
    bool aligned = false; // the job laid the frames on each other before it checked them
    // Frames that could be laid on none of the others and were left out of the composite, as
    // indices of the job's images or files.
    std::vector<std::size_t> leftOutSources;
};

class EdfBackgroundJob final : public BackgroundJob {
public:
    // Images of one size: the 24-bit images of the first one's size, copied; the others are left
    // out (SkippedImages names them).
    static std::shared_ptr<EdfBackgroundJob> ForImages(const std::vector<const PackedDib*>& images,
                                                       const EdfWizardChoice& choice);
    static std::shared_ptr<EdfBackgroundJob> ForFiles(std::vector<std::wstring> paths,
                                                      const EdfWizardChoice& choice);
    ~EdfBackgroundJob() override;
    EdfBackgroundJob(const EdfBackgroundJob&) = delete;
    EdfBackgroundJob& operator=(const EdfBackgroundJob&) = delete;

    bool Start(std::function<void(int percent)> report) override;
    bool HasWorker() const override { return started_; }
    void RequestCancel() override;
    bool WaitFor(int milliseconds) override;

    // The frames the job takes; below two it refuses to start.
    std::size_t FrameCount() const;
    const std::vector<std::size_t>& SkippedImages() const { return skipped_; }
    // After the job has ended (the dialog has closed).
    EdfOutcome TakeOutcome();

private:
    explicit EdfBackgroundJob(const EdfWizardChoice& choice) : choice_(choice) {}
    static void* Callback(std::uintptr_t result, std::uint32_t width, std::int32_t height,
                          std::uintptr_t user, std::int32_t code);
    void* OnReport(std::uintptr_t result, std::int32_t code, std::uint32_t width, std::int32_t height);
    void Finish(std::int32_t code, std::uintptr_t result, std::uint32_t width, std::int32_t height);
    // The image or file that the job's frame came from. Under the mutex.
    std::size_t SourceOf(std::size_t frame) const;

    EdfWizardChoice choice_;
    std::vector<PackedDib> frames_;
    std::vector<std::size_t> skipped_;      // images left out for their size
    std::vector<std::size_t> skippedFiles_; // files the service left out for their size
    std::vector<std::size_t> leftOut_;      // frames the service left out as matching none
    std::vector<std::wstring> paths_;
    PackedDib output_;                    // memory jobs: the composite's block, the first frame's header
    std::vector<std::uint8_t> fileBlock_; // file jobs: the block the service asked for
    std::function<void(int)> report_;
    bool started_ = false;
    bool cancelRequested_ = false;

    std::mutex mutex_;
    std::condition_variable ended_;
    bool finished_ = false;
    // The service's thread is done with this job: after its last report it still notifies and
    // reports progress, and the job must outlive that.
    bool serviceDone_ = false;
    std::condition_variable released_;
    EdfOutcome outcome_;
};
