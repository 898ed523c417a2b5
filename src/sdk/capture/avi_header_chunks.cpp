/*
 * Finds headers by walking the chunk tree from the start of an AVI file, and converts the
 * little-endian numbers it uses. The walk ends at the list of frames, so headers have to come
 * before it.
 */
#include "sdk/capture/avi_header_chunks.h"

#include <algorithm>
#include <cstring>

namespace {

// Walks the chunks of [begin, end), descending into 'hdrl' and 'strl' lists.
void FindHeaders(const std::vector<std::uint8_t>& bytes, std::size_t begin, std::size_t end,
                 AviHeaderChunks& found) {
    std::size_t at = begin;
    while (at + 8 <= end) {
        const std::uint8_t* chunk = bytes.data() + at;
        const std::size_t size = AviLe32(chunk + 4);
        // A list may claim more bytes than were read; the clamp keeps the nested walk inside the
        // buffer.
        const std::size_t dataEnd = std::min(end, at + 8 + size);
        const bool list = std::memcmp(chunk, "LIST", 4) == 0 && at + 12 <= end;
        if (list && (std::memcmp(chunk + 8, "hdrl", 4) == 0 || std::memcmp(chunk + 8, "strl", 4) == 0)) {
            // Twelve bytes skip the list's id, size and type.
            FindHeaders(bytes, at + 12, dataEnd, found);
        } else if (list && std::memcmp(chunk + 8, "movi", 4) == 0) {
            // The frames follow; while the file is being written its size is not yet known.
            found.movieList = at;
            return;
        } else if (std::memcmp(chunk, "avih", 4) == 0 && size >= 4 && at + 12 <= end) {
            found.mainHeader = at + 8;
        } else if (std::memcmp(chunk, "strh", 4) == 0 && size >= 28 && at + 36 <= end &&
                   std::memcmp(chunk + 8, "vids", 4) == 0 && found.videoHeader == 0) {
            // The first video stream wins. The 28 bytes required above reach just past the scale
            // and rate fields at offsets 20 and 24.
            found.videoHeader = at + 8;
        }
        // Chunks are padded to an even length: a size of 5 advances 14 bytes.
        at += 8 + size + (size & 1);
    }
}

} // namespace

std::uint32_t AviLe32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

void AviPutLe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}

AviHeaderChunks FindAviHeaderChunks(const std::vector<std::uint8_t>& head) {
    AviHeaderChunks found;
    if (head.size() < 12 || std::memcmp(head.data(), "RIFF", 4) != 0 ||
        std::memcmp(head.data() + 8, "AVI ", 4) != 0)
        return found;
    FindHeaders(head, 12, head.size(), found);
    return found;
}
