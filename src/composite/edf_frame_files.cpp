#include "composite/edf_frame_files.h"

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
