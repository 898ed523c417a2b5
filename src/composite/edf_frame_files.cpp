/*
 * Decodes a job's files on background threads, through an opener held in one atomic pointer.
 * Construction starts the first files; each Take removes the oldest and starts another, so the
 * number in flight holds steady until the paths run out.
 */
#include "composite/edf_frame_files.h"

#include "composite/edf_start_on_thread.h"
#include "platform/usable_cores.h"

#include <algorithm>
#include <atomic>

namespace {
std::atomic<EdfFrameOpener> g_opener{nullptr};
constexpr int kMaxFramesAhead = 2;
} // namespace

void edf_set_frame_opener(EdfFrameOpener opener) {
    g_opener.store(opener);
}

PackedDib edf_open_frame(const wchar_t* path) {
    const EdfFrameOpener opener = g_opener.load();
    if (opener == nullptr || path == nullptr)
        return {};
    return opener(path);
}

EdfFramesAhead::EdfFramesAhead(const wchar_t* const* paths, std::uint64_t count)
    : paths_(paths), count_(count) {
    const int ahead = std::clamp(usable_cores(), 1, kMaxFramesAhead);
    for (int k = 0; k < ahead; ++k)
        StartNext();
}

void EdfFramesAhead::StartNext() {
    if (started_ >= count_)
        return;
    opening_.push_back(EdfStartOnThread([path = paths_[started_]] { return edf_open_frame(path); }));
    ++started_;
}

PackedDib EdfFramesAhead::Take(std::uint64_t i) {
    // The front future belongs to frame started_ - size: with 5 started and 2 pending, only i = 3
    // is accepted.
    if (opening_.empty() || i + opening_.size() != started_)
        return {};
    std::future<PackedDib> next = std::move(opening_.front());
    opening_.pop_front();
    // Started before get() blocks, so the following file decodes during the wait.
    StartNext();
    return next.get();
}

PackedDib edf_check_rgb24_frame(PackedDib image, std::uintptr_t index, const EdfReporter& report) {
    if (!image) {
        report(index, EDF_ERR_OPEN);
        return {};
    }
    if (image.bitCount() != 24) {
        report(0, EDF_ERR_NOT_RGB24);
        return {};
    }
    return image;
}
