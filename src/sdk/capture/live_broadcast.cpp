/*
 * Hands frames from the capture thread to an encoding thread through a single waiting slot. Offer
 * fills the slot when it is empty and someone is watching; Run empties it, encodes the frame and
 * writes the packets to one muxer per viewer, whose output goes to the server. The mutex guards
 * the slot and its flags, while the encoder and the muxers belong to Run alone.
 */
#include "sdk/capture/live_broadcast.h"

#include "sdk/capture/broadcast_encoder.h"
#include "sdk/capture/ts_viewer_muxer.h"

extern "C" {
#include <libavcodec/packet.h>
}

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

LiveBroadcast::LiveBroadcast(BroadcastServerOptions options) : server_(std::move(options)) {}

LiveBroadcast::~LiveBroadcast() {
    Stop();
}

int LiveBroadcast::Start(const std::string& host, int port) {
    // A joinable thread means a broadcast is still running; Stop has to join it before another
    // Start.
    if (thread_.joinable())
        return EBUSY;
    // Listening comes first, so a failure returns with no thread to clean up.
    if (const int error = server_.Listen(host, port))
        return error;
    stopping_ = false;
    thread_ = std::thread([this] { Run(); });
    return 0;
}

// The flag is set under the mutex so that Run cannot miss the wake-up between testing it and going
// to sleep. The server stops after the join, when Run can no longer send.
void LiveBroadcast::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
    server_.Stop();
}

void LiveBroadcast::Offer(const CameraFrame& frame) {
    {
        std::lock_guard lock(mutex_);
        if (hasWaiting_ || stopping_)
            return; // the encoder is still busy with the one before
        if (server_.Viewers().empty())
            return;
        // Copied into a buffer the broadcast keeps from frame to frame: no allocation once running.
        waiting_ = frame;
        hasWaiting_ = true;
    }
    wake_.notify_one();
}

void LiveBroadcast::Run() {
    BroadcastEncoder encoder;
    std::map<BroadcastClientId, std::unique_ptr<TsViewerMuxer>> muxers;
    CameraFrame frame;
    const auto started = std::chrono::steady_clock::now();
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || hasWaiting_; });
            if (stopping_)
                return;
            // The swap gives the previous frame's buffer back for the next copy, and encoding then
            // runs without the lock. Offer can leave one more frame meanwhile.
            std::swap(frame, waiting_);
            hasWaiting_ = false;
        }
        // One list serves the whole frame; a viewer connecting later is picked up with the next
        // one.
        const std::vector<BroadcastClientId> viewers = server_.Viewers();
        // Viewers that left take their streams with them.
        for (auto it = muxers.begin(); it != muxers.end();)
            it = std::find(viewers.begin(), viewers.end(), it->first) == viewers.end() ? muxers.erase(it)
                                                                                       : std::next(it);
        // A new viewer starts with a key frame made for it.
        const bool newcomer = std::any_of(viewers.begin(), viewers.end(),
                                          [&](BroadcastClientId v) { return !muxers.count(v); });
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
                .count();
        encoder.Encode(frame, ms, newcomer, [&](const AVPacket& packet) {
            const bool key = (packet.flags & AV_PKT_FLAG_KEY) != 0;
            for (BroadcastClientId viewer : viewers) {
                auto it = muxers.find(viewer);
                // A viewer without a muxer skips packets until a key packet arrives. If none
                // comes, it counts as a newcomer again on the next frame and another key frame is
                // requested.
                if (it == muxers.end() && key && encoder.Parameters()) {
                    auto muxer = std::make_unique<TsViewerMuxer>(
                        *encoder.Parameters(), BroadcastEncoder::kTimeBaseDen,
                        [this, viewer](const std::uint8_t* bytes, std::size_t size) {
                            return server_.Send(viewer, bytes, size);
                        });
                    it = muxers.emplace(viewer, std::move(muxer)).first;
                }
                // A failed write drops the muxer; a viewer still listed then starts afresh at a
                // key frame.
                if (it != muxers.end() && !it->second->Write(packet))
                    muxers.erase(it);
            }
        });
    }
}
