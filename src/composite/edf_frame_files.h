#pragma once
// How a file job reads its frames. The image-file library owns the readers; application start-up
// installs its opener here so that the focus-stacking code does not depend on every file format.
// Every job takes 24-bit frames only.

#include "composite/edf_types.h"
#include "image/packed_dib.h"

#include <cstdint>
#include <deque>
#include <future>

// Returns the image of the file as a packed image, or an empty one when it cannot be read.
using EdfFrameOpener = PackedDib (*)(const wchar_t* path);

void edf_set_frame_opener(EdfFrameOpener opener);
// Opens one frame through the installed opener; empty when none is installed or the file fails.
PackedDib edf_open_frame(const wchar_t* path);
// Decoding is most of loading a frame: a job's files are opened ahead of the one being stored, on
// threads of their own, as many at a time as there are cores (two at most: more only holds more
// decoded frames). Frames are taken in order; a frame's reports go out when it is taken, through
// edf_check_rgb24_frame from the job's thread.
class EdfFramesAhead {
public:
    EdfFramesAhead(const wchar_t* const* paths, std::uint64_t count);
    // Waits for the opened files still being read.
    ~EdfFramesAhead() = default;
    // Frame i, the next in order.
    PackedDib Take(std::uint64_t i);

private:
    void StartNext();

    const wchar_t* const* paths_;
    std::uint64_t count_;
    std::uint64_t started_ = 0;
    std::deque<std::future<PackedDib>> opening_;
};
// Checks that frame `index` of a job opened and is 24-bit; otherwise reports EDF_ERR_OPEN (with the
// index) or EDF_ERR_NOT_RGB24 and returns an empty image.
PackedDib edf_check_rgb24_frame(PackedDib image, std::uintptr_t index, const EdfReporter& report);
