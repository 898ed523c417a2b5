#pragma once
// How a file job reads its frames. The image-file library owns the readers; application start-up
// installs its opener here so that the focus-stacking code does not depend on every file format.

#include "image/packed_dib.h"

// Returns the image of the file as a packed image, or an empty one when it cannot be read.
using EdfFrameOpener = PackedDib (*)(const wchar_t* path);

void edf_set_frame_opener(EdfFrameOpener opener);
// Opens one frame through the installed opener; empty when none is installed or the file fails.
PackedDib edf_open_frame(const wchar_t* path);
