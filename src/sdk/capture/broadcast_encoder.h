#pragma once
// Encodes a broadcast's pictures: H.264 through libx264 (zero-latency tuning, a preset this machine
// keeps up with), MPEG-2 where libx264 is missing. The picture size is fixed by the first frame,
// reduced to fit 1920 x 1080 (even sides); later frames of another size are scaled to it. Packets
// carry their codec headers in band, so a stream cut at any key frame decodes on its own.

#include "sdk/camera/camera_frame.h"

#include <cstdint>
#include <functional>
#include <memory>

struct AVCodecParameters;
struct AVPacket;

class BroadcastEncoder {
public:
    // Each packet as it comes out; the callee may reference it but not keep it.
    using PacketSink = std::function<void(const AVPacket& packet)>;

    BroadcastEncoder();
    ~BroadcastEncoder();
    BroadcastEncoder(const BroadcastEncoder&) = delete;
    BroadcastEncoder& operator=(const BroadcastEncoder&) = delete;

    // Encodes a frame shown `ms` milliseconds after the broadcast began (a key frame when asked,
    // and at least every second); false when the encoder cannot be made or fails.
    bool Encode(const CameraFrame& frame, std::int64_t ms, bool key, const PacketSink& sink);

    // After the first Encode: the stream's codec parameters; packet times count in milliseconds.
    const AVCodecParameters* Parameters() const;
    static constexpr int kTimeBaseDen = 1000;

    // The picture size a frame of this size is broadcast at.
    static void BroadcastSize(int width, int height, int* outWidth, int* outHeight);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
