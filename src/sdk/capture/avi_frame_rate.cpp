/*
 * Reads the start of the file, locates the two headers there and overwrites twelve bytes in place,
 * so the file's length and its frames stay as they were.
 */
#include "sdk/capture/avi_frame_rate.h"

#include "sdk/capture/avi_header_chunks.h"

#include <cmath>
#include <fstream>
#include <vector>

bool SetAviFrameRate(const std::filesystem::path& path, std::uint32_t rate, std::uint32_t scale) {
    if (rate == 0 || scale == 0)
        return false;
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file)
        return false;
    std::vector<std::uint8_t> bytes(kAviHeaderSearchBytes);
    file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    bytes.resize(std::size_t(file.gcount()));
    // A file shorter than the search size leaves the stream in a failed state, in which the seeks
    // and writes below would do nothing.
    file.clear();
    const AviHeaderChunks found = FindAviHeaderChunks(bytes);
    if (found.mainHeader == 0 || found.videoHeader == 0)
        return false;
    std::uint8_t microseconds[4], scaleAndRate[8];
    // The main header holds a rounded frame duration, 33367 for 30000 / 1001, while the stream
    // header keeps the exact fraction.
    AviPutLe32(microseconds, std::uint32_t(std::lround(1e6 * double(scale) / double(rate))));
    AviPutLe32(scaleAndRate, scale);
    AviPutLe32(scaleAndRate + 4, rate);
    file.seekp(std::streamoff(found.mainHeader));
    file.write(reinterpret_cast<const char*>(microseconds), 4);
    file.seekp(std::streamoff(found.videoHeader + 20));
    file.write(reinterpret_cast<const char*>(scaleAndRate), 8);
    file.flush();
    return bool(file);
}
