#pragma once
// The pixel formats and frame sizes a video device can stream, and the switch between them while it
// streams (the format dialog of the capture library offers them).

#include <QString>

#include <cstdint>
#include <vector>

struct VideoFormatChoice {
    std::uint32_t fourcc = 0; // the V4L2 four-character code
    int width = 0;
    int height = 0;
    bool operator==(const VideoFormatChoice&) const = default;
};

class VideoFormatList {
public:
    virtual ~VideoFormatList() = default;
    virtual std::vector<VideoFormatChoice> Formats() = 0;
    virtual VideoFormatChoice Current() = 0;
    // Streams the choice from now on; false when the device refused it (the old format streams on).
    virtual bool Choose(const VideoFormatChoice& choice) = 0;
};

// "YUYV", "MJPG": the code's four characters.
QString FourccText(std::uint32_t fourcc);
constexpr std::uint32_t MakeFourcc(char a, char b, char c, char d) {
    return std::uint32_t(std::uint8_t(a)) | std::uint32_t(std::uint8_t(b)) << 8 |
           std::uint32_t(std::uint8_t(c)) << 16 | std::uint32_t(std::uint8_t(d)) << 24;
}
