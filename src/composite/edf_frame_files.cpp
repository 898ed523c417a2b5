#include "composite/edf_frame_files.h"

#include "composite/edf_start_on_thread.h"

#include <atomic>

namespace {
std::atomic<EdfFrameOpener> g_opener{nullptr};
}

void edf_set_frame_opener(EdfFrameOpener opener) {
    g_opener.store(opener);
}

PackedDib edf_open_frame(const wchar_t* path) {
    const EdfFrameOpener opener = g_opener.load();
    if (opener == nullptr || path == nullptr)
        return {};
    return opener(path);
}

PackedDib edf_open_rgb24_frame(const wchar_t* path, std::uintptr_t index, const EdfReporter& report) {
    return edf_check_rgb24_frame(edf_open_frame(path), index, report);
}

std::future<PackedDib> edf_open_frame_ahead(const wchar_t* const* paths, std::uint64_t i,
                                            std::uint64_t count) {
    if (i >= count)
        return {};
    return EdfStartOnThread([path = paths[i]] { return edf_open_frame(path); });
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
