#pragma once
// The stitching of open images (copied when the job is made, so closing a window cannot take
// pixels from under it) or of files, as a background job; the owner reads the outcome once the
// worker has ended. The options are the ones the stitching pages keep in the profile.

#include "composite/process_context.h"
#include "image/packed_dib.h"
#include "sdk/pixwork/pxwk_stitch.h"

#include <string>
#include <vector>

StitchOptions LoadStitchOptions();
void StoreStitchOptions(const StitchOptions& options);

class StitchJob final : public ProcessContextBase {
public:
    static std::shared_ptr<StitchJob> ForImages(const std::vector<const PackedDib*>& images,
                                                const StitchOptions& options);
    static std::shared_ptr<StitchJob> ForFiles(std::vector<std::wstring> paths, const StitchOptions& options);
    ~StitchJob() override;

    // After the worker has ended; Failed until then.
    StitchStatus Status() const { return status_; }
    PackedDib TakeResult() { return std::move(result_); }

protected:
    void Process(const std::function<void(int percent)>& report) override;

private:
    explicit StitchJob(const StitchOptions& options) : options_(options) {}

    StitchOptions options_;
    std::vector<PackedDib> images_;
    std::vector<std::wstring> paths_;
    StitchStatus status_ = StitchStatus::Failed;
    PackedDib result_;
};
