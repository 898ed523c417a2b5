#pragma once
// The frames of a SER file a reader shows, found from the header's frame count, the file's length
// and what follows the counted frames. A finished recording holds as many whole frames as its
// header counts and may end in a trailer of one 8-byte time stamp per frame; a file cut short
// inside that trailer still shows the counted frames only: the stamps are never taken for a frame.
// A recording ended by a crash before its count caught up (a count behind, or 0) shows every whole
// frame it holds: bytes past the counted frames that cannot be its time stamps are frames.

#include "files/ser_file.h"

#include <cstddef>
#include <cstdint>
#include <functional>

struct SerFramesFound {
    std::uint32_t frames = 0;     // whole frames shown
    std::uint64_t timeStamps = 0; // whole time stamps after them, from the first frame's on
};

// Reads `size` bytes of the file at `offset` into `out`; false when it cannot.
using SerBytesAt = std::function<bool(std::uint8_t* out, std::size_t size, std::uint64_t offset)>;

// The frames of a file of `fileSize` bytes (at least the header's) whose header is `header`.
SerFramesFound FindSerFrames(const SerHeader& header, std::uint64_t fileSize, const SerBytesAt& read);
