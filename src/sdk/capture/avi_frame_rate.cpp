#include "sdk/capture/avi_frame_rate.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

// The headers sit in the file's first list; FFmpeg reserves room for them near the start.
constexpr std::size_t kHeaderSearchBytes = 1 << 16;

std::uint32_t Le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

void PutLe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}

struct HeaderOffsets {
    std::size_t mainHeader = 0;  // the data of 'avih'
    std::size_t videoHeader = 0; // the data of the video stream's 'strh'
};

// Walks the chunks of [begin, end), descending into 'hdrl' and 'strl' lists.
void FindHeaders(const std::vector<std::uint8_t>& bytes, std::size_t begin, std::size_t end,
                 HeaderOffsets& found) {
    std::size_t at = begin;
    while (at + 8 <= end) {
        const std::uint8_t* chunk = bytes.data() + at;
        const std::size_t size = Le32(chunk + 4);
        const std::size_t dataEnd = std::min(end, at + 8 + size);
        if (std::memcmp(chunk, "LIST", 4) == 0 && at + 12 <= end &&
            (std::memcmp(chunk + 8, "hdrl", 4) == 0 || std::memcmp(chunk + 8, "strl", 4) == 0))
            FindHeaders(bytes, at + 12, dataEnd, found);
        else if (std::memcmp(chunk, "avih", 4) == 0 && size >= 4 && at + 12 <= end)
            found.mainHeader = at + 8;
        else if (std::memcmp(chunk, "strh", 4) == 0 && size >= 28 && at + 36 <= end &&
                 std::memcmp(chunk + 8, "vids", 4) == 0 && found.videoHeader == 0)
            found.videoHeader = at + 8;
        at += 8 + size + (size & 1);
    }
}

} // namespace

bool SetAviFrameRate(const std::filesystem::path& path, std::uint32_t rate, std::uint32_t scale) {
    if (rate == 0 || scale == 0)
        return false;
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file)
        return false;
    std::vector<std::uint8_t> bytes(kHeaderSearchBytes);
    file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    bytes.resize(std::size_t(file.gcount()));
    file.clear();
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "AVI ", 4) != 0)
        return false;
    HeaderOffsets found;
    FindHeaders(bytes, 12, bytes.size(), found);
    if (found.mainHeader == 0 || found.videoHeader == 0)
        return false;
    std::uint8_t microseconds[4], scaleAndRate[8];
    PutLe32(microseconds, std::uint32_t(std::lround(1e6 * double(scale) / double(rate))));
    PutLe32(scaleAndRate, scale);
    PutLe32(scaleAndRate + 4, rate);
    file.seekp(std::streamoff(found.mainHeader));
    file.write(reinterpret_cast<const char*>(microseconds), 4);
    file.seekp(std::streamoff(found.videoHeader + 20));
    file.write(reinterpret_cast<const char*>(scaleAndRate), 8);
    file.flush();
    return bool(file);
}
