#pragma once
// The camera's own histogram and output levels. Tables and levels are by channel: blue, green,
// red, grey; levels run 0 to 255. Cameras without them fail (negative).

#include <array>
#include <cstdint>
#include <functional>

class CameraLevelControls {
public:
    using HistogramTables = std::array<std::array<std::uint32_t, 256>, 4>;
    using HistogramCallback = std::function<void(const HistogramTables& tables)>;
    // The histogram at the camera's bit depth: 2^k counts per channel (red, green, blue one after
    // another, or one grey channel), with the info word k | 0x8000 for grey. The counts last only
    // for the call.
    using BinHistogramCallback = std::function<void(const std::uint32_t* counts, std::uint32_t info)>;

    virtual ~CameraLevelControls() = default;

    virtual int GetLevels(std::uint16_t /*low*/[4], std::uint16_t /*high*/[4]) const { return -1; }
    virtual int PutLevels(const std::uint16_t /*low*/[4], const std::uint16_t /*high*/[4]) { return -1; }
    // Levels that span what the picture holds, chosen by the camera.
    virtual int AutoLevels() { return -1; }
    // Callbacks run on the camera's own threads for every streamed frame while set; an empty one
    // withdraws the callback.
    virtual int SetHistogramCallback(HistogramCallback) { return -1; }
    virtual int SetBinHistogramCallback(BinHistogramCallback) { return -1; }
};
