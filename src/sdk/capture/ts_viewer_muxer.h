#pragma once
// One viewer's MPEG transport stream of a broadcast: its own stream header, then the broadcast's
// packets from the key frame it joined at, each handed to the viewer's sink as soon as it is muxed.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

struct AVCodecParameters;
struct AVPacket;

class TsViewerMuxer {
public:
    // Takes the bytes made; false when the viewer is gone (the muxer then fails from there on).
    using Sink = std::function<bool(const std::uint8_t* bytes, std::size_t size)>;

    // Packets count time in 1/timeBaseDen seconds.
    TsViewerMuxer(const AVCodecParameters& parameters, int timeBaseDen, Sink sink);
    ~TsViewerMuxer();
    TsViewerMuxer(const TsViewerMuxer&) = delete;
    TsViewerMuxer& operator=(const TsViewerMuxer&) = delete;

    // False once the stream cannot go on (the viewer left, or muxing failed).
    bool Write(const AVPacket& packet);
    bool Ok() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
