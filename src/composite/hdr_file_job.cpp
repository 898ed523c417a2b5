/*
 * Reads the shots one by one, stops at the first that is unreadable or of another size, and merges
 * the rest of the way in one call. Cancelling is noticed between shots and after the merge.
 */
#include "composite/hdr_file_job.h"

#include "composite/edf_frame_files.h"
#include "sdk/pixwork/pxwk_hdr.h"

HdrFileJob::~HdrFileJob() {
    // The worker reads this object's members: it ends before they go.
    RequestCancel();
    while (!WaitFor(50)) {
    }
}

void HdrFileJob::Process(const std::function<void(int percent)>& report) {
    std::vector<PackedDib> shots;
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        if (cancelled()) {
            error_ = HdrJobError::Cancelled;
            return;
        }
        PackedDib shot = edf_open_frame(paths_[i].c_str());
        // An early return here leaves error_ at its initial Failed.
        if (shot.empty())
            return; // Failed
        if (!shots.empty() &&
            (shot.width() != shots.front().width() || shot.height() != shots.front().height())) {
            error_ = HdrJobError::SizeMismatch;
            return;
        }
        shots.push_back(std::move(shot));
        // Reading fills the first 80 percent: three shots report 26, 53 and 80.
        if (report)
            report(int(80 * (i + 1) / paths_.size()));
    }
    // Pointers are taken only now, because a growing vector would move the shots.
    std::vector<const PackedDib*> images;
    for (const PackedDib& shot : shots)
        images.push_back(&shot);
    result_ = pxwk_hdr(images.data(), images.size());
    error_ = cancelled() ? HdrJobError::Cancelled : result_.empty() ? HdrJobError::Failed : HdrJobError::None;
    if (report)
        report(100);
}
