#pragma once
// The picture size a JPEG stream declares, read from its start-of-frame marker without decoding.
// A camera's MJPEG frame is checked against the negotiated size before the decoder allocates for
// whatever size the bytes claim (ITU-T T.81, B.2: marker segments and the frame header).

#include <cstddef>
#include <cstdint>
#include <optional>

struct JpegFrameSize {
    int width = 0;
    int height = 0;
};

// Walks the marker segments from SOI to the first SOFn; nothing when the stream is not a JPEG,
// ends before its frame header, or declares a zero size.
std::optional<JpegFrameSize> ReadJpegFrameSize(const std::uint8_t* data, std::size_t bytes);
