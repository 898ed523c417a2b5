/*
 * Loads and stores the stitching options in the application profile and runs one stitch as a
 * background job. A job starts from clones of open images or from file paths. Process first loads
 * the paths into the same image list, then hands pointers into that list to pxwk_stitch and keeps
 * the status and the panorama in members. The worker writes those members without a lock, so they
 * are read only once it has ended.
 */
#include "composite/stitch_job.h"

#include "composite/edf_frame_files.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"

#include <algorithm>

StitchOptions LoadStitchOptions() {
    const Profile& p = AppProfile();
    StitchOptions o;
    o.direction = StitchDirection(settings::Get(p, settings::kStitchDirection));
    o.projection = StitchProjection(settings::Get(p, settings::kStitchWrapType));
    o.seamFinder = StitchSeamFinder(settings::Get(p, settings::kStitchSeamFinder));
    o.exposure = StitchExposureCompensation(settings::Get(p, settings::kStitchExposureCompensation));
    o.bundleAdjust = StitchBundleAdjust(settings::Get(p, settings::kStitchBundleAdjust));
    o.matchConfidence = settings::Get(p, settings::kStitchMatchConfidence);
    o.panoramaConfidence = settings::Get(p, settings::kStitchPanoramaConfidence);
    o.matchStrength = settings::Get(p, settings::kStitchMatchStrength);
    o.blendStrength = settings::Get(p, settings::kStitchBlendStrength);
    return o;
}

// Writes the same keys LoadStitchOptions reads, with the enums stored as int. An option added to
// one function has to be added to the other, or it does not survive a round trip.
void StoreStitchOptions(const StitchOptions& o) {
    Profile& p = AppProfile();
    settings::Put(p, settings::kStitchDirection, int(o.direction));
    settings::Put(p, settings::kStitchWrapType, int(o.projection));
    settings::Put(p, settings::kStitchSeamFinder, int(o.seamFinder));
    settings::Put(p, settings::kStitchExposureCompensation, int(o.exposure));
    settings::Put(p, settings::kStitchBundleAdjust, int(o.bundleAdjust));
    settings::Put(p, settings::kStitchMatchConfidence, o.matchConfidence);
    settings::Put(p, settings::kStitchPanoramaConfidence, o.panoramaConfidence);
    settings::Put(p, settings::kStitchMatchStrength, o.matchStrength);
    settings::Put(p, settings::kStitchBlendStrength, o.blendStrength);
}

std::shared_ptr<StitchJob> StitchJob::ForImages(const std::vector<const PackedDib*>& images,
                                                const StitchOptions& options) {
    // The constructor is private, so std::make_shared cannot be used here. Handing the new object
    // to a shared_ptr still sets up weak_from_this, from which Start takes the worker's own
    // reference.
    std::shared_ptr<StitchJob> job(new StitchJob(options));
    // Null entries are dropped, so the job can hold fewer images than the caller listed.
    for (const PackedDib* image : images)
        if (image)
            job->images_.push_back(image->Clone());
    return job;
}

std::shared_ptr<StitchJob> StitchJob::ForFiles(std::vector<std::wstring> paths,
                                               const StitchOptions& options) {
    std::shared_ptr<StitchJob> job(new StitchJob(options));
    job->paths_ = std::move(paths);
    return job;
}

StitchJob::~StitchJob() {
    // The worker reads this object's members: it ends before they go.
    RequestCancel();
    while (!WaitFor(50)) {
    }
}

void StitchJob::Process(const std::function<void(int percent)>& report) {
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        if (cancelled()) {
            status_ = StitchStatus::Cancelled;
            return;
        }
        PackedDib image = edf_open_frame(paths_[i].c_str());
        // status_ still holds its initial Failed, so one unreadable file ends the whole job
        // without setting it.
        if (image.empty())
            return; // Failed
        images_.push_back(std::move(image));
        // Loading files takes the first 20 percent: with four files the first one reports 20 * 1 /
        // 4 = 5 and the last one 20.
        if (report)
            report(int(20 * (i + 1) / paths_.size()));
    }
    // The pointers are taken only now that images_ is complete, because a later push_back could
    // move the elements and leave them dangling.
    std::vector<const PackedDib*> pointers;
    for (const PackedDib& image : images_)
        pointers.push_back(&image);
    // Maps the stitcher's percentage onto what loading left over. At 50 percent a file job reports
    // 20 + 50 * 80 / 100 = 60, an image job plain 50. The cap at 100 keeps clear of 101, which
    // Start sends to say that the job has ended.
    const int base = paths_.empty() ? 0 : 20;
    StitchResult result = pxwk_stitch(
        pointers.data(), pointers.size(), options_,
        [&](int percent) {
            if (report)
                report(std::min(100, base + percent * (100 - base) / 100));
        },
        [this] { return cancelled(); });
    status_ = result.status;
    result_ = std::move(result.panorama);
}
