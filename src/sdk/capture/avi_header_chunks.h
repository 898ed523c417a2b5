#pragma once
// Where the fields that a recording states after FFmpeg's muxer has written them lie in an AVI
// file: the main header, the video stream's header and the list of frames, all in the muxer's
// header at the file's start.

#include <cstddef>
#include <cstdint>
#include <vector>

// Offsets in the file; 0 for a chunk not found.
struct AviHeaderChunks {
    std::size_t mainHeader = 0;  // the data of 'avih'
    std::size_t videoHeader = 0; // the data of the video stream's 'strh'
    std::size_t movieList = 0;   // the first 'LIST' chunk of type 'movi', which holds the frames
};

// How much of the file's start holds the main and the stream headers; the list of frames may start
// later, after the room reserved for an index, which grows with the frames' size.
constexpr std::size_t kAviHeaderSearchBytes = 1 << 16;

// The chunks in the first bytes of a file; none unless it starts as an AVI file.
AviHeaderChunks FindAviHeaderChunks(const std::vector<std::uint8_t>& head);

std::uint32_t AviLe32(const std::uint8_t* p);
void AviPutLe32(std::uint8_t* p, std::uint32_t v);
