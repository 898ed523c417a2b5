#pragma once
// How a file job reads its frames. The image-file library owns the readers; application start-up
// installs its opener here so that the focus-stacking code does not depend on every file format.
// Every job takes 24-bit frames only.

#include "composite/edf_types.h"
#include "image/packed_dib.h"

#include <cstdint>
#include <future>

// Returns the image of the file as a packed image, or an empty one when it cannot be read.
using EdfFrameOpener = PackedDib (*)(const wchar_t* path);

void edf_set_frame_opener(EdfFrameOpener opener);
// Opens one frame through the installed opener; empty when none is installed or the file fails.
PackedDib edf_open_frame(const wchar_t* path);
// Opens frame `index` of a job and checks that it is 24-bit; otherwise reports EDF_ERR_OPEN (with
// the index) or EDF_ERR_NOT_RGB24 and returns an empty image.
PackedDib edf_open_rgb24_frame(const wchar_t* path, std::uintptr_t index, const EdfReporter& report);
// Decoding is most of loading a frame: the next file of a job is opened on a thread of its own
// while the one before is stored; an empty future past the last. Its reports go out when it is
// taken, through edf_check_rgb24_frame from the job's thread.
std::future<PackedDib> edf_open_frame_ahead(const wchar_t* const* paths, std::uint64_t i,
                                            std::uint64_t count);
// The same check and reports for a frame opened elsewhere (on another thread: the reports go out
// from the caller's).
PackedDib edf_check_rgb24_frame(PackedDib image, std::uintptr_t index, const EdfReporter& report);
