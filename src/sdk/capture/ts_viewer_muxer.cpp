/*
 * Muxes packets into an MPEG transport stream whose bytes go through a write callback to the sink.
 * The constructor builds the output and sends the header; Write then rescales, muxes and flushes
 * one packet at a time. Failure is kept in two flags that are not reset, so after a failed setup,
 * a muxing error or a refusal by the sink each later Write returns false.
 */
#include "sdk/capture/ts_viewer_muxer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

namespace {

// Whole transport packets: a flush never splits one.
constexpr int kIoBufferSize = 188 * 64;

} // namespace

// The I/O context holds this object's address for WriteBytes, so it must not move; living behind a
// unique_ptr ensures that.
struct TsViewerMuxer::Impl {
    Sink sink;
    AVFormatContext* format = nullptr;
    AVStream* stream = nullptr;
    AVPacket* packet = nullptr;
    AVRational sourceBase{1, 1000};
    bool ok = false;
    bool viewerGone = false;

    // Also clears up after a setup that stopped halfway. The buffer is freed through pb, because
    // the library may have replaced the one first allocated and avio_context_free leaves it alone.
    // avformat_free_context does not free a custom pb, so that goes first.
    ~Impl() {
        if (format) {
            if (format->pb) {
                av_freep(&format->pb->buffer);
                avio_context_free(&format->pb);
            }
            avformat_free_context(format);
        }
        av_packet_free(&packet);
    }

    static int WriteBytes(void* opaque, std::uint8_t* bytes, int size) {
        auto* self = static_cast<Impl*>(opaque);
        // After one refusal the sink is not called again, even if the library still has bytes to
        // deliver.
        if (self->viewerGone || !self->sink(bytes, std::size_t(size))) {
            self->viewerGone = true;
            return AVERROR(EPIPE);
        }
        return size;
    }
};

TsViewerMuxer::TsViewerMuxer(const AVCodecParameters& parameters, int timeBaseDen, Sink sink)
    : impl_(std::make_unique<Impl>()) {
    Impl& d = *impl_;
    d.sink = std::move(sink);
    d.sourceBase = AVRational{1, timeBaseDen};
    d.packet = av_packet_alloc();
    if (!d.packet || avformat_alloc_output_context2(&d.format, nullptr, "mpegts", nullptr) < 0 || !d.format)
        return;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
    d.format->pb = buffer
                       ? avio_alloc_context(buffer, kIoBufferSize, 1, &d, nullptr, &Impl::WriteBytes, nullptr)
                       : nullptr;
    // The buffer belongs to the I/O context only once that exists, so here it is freed directly.
    // av_free accepts null, the case of a failed buffer allocation.
    if (!d.format->pb) {
        av_free(buffer);
        return;
    }
    d.format->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_FLUSH_PACKETS;
    d.stream = avformat_new_stream(d.format, nullptr);
    if (!d.stream || avcodec_parameters_copy(d.stream->codecpar, &parameters) < 0)
        return;
    // avformat_write_header may change this base, so Write reads it back from the stream.
    d.stream->time_base = AVRational{1, 90000};
    d.ok = avformat_write_header(d.format, nullptr) >= 0;
    if (d.ok)
        avio_flush(d.format->pb);
}

TsViewerMuxer::~TsViewerMuxer() = default;

bool TsViewerMuxer::Ok() const {
    return impl_->ok && !impl_->viewerGone;
}

bool TsViewerMuxer::Write(const AVPacket& packet) {
    Impl& d = *impl_;
    // Works on its own reference, so the rescaling below leaves the caller's packet unchanged for
    // other muxers.
    if (!Ok() || av_packet_ref(d.packet, &packet) < 0)
        return false;
    // With a source base of 1/1000 and a stream base of 1/90000, time stamp 40 becomes 3600.
    av_packet_rescale_ts(d.packet, d.sourceBase, d.stream->time_base);
    d.packet->stream_index = d.stream->index;
    const int result = av_write_frame(d.format, d.packet);
    av_packet_unref(d.packet);
    if (result < 0)
        d.ok = false;
    else
        avio_flush(d.format->pb); // the viewer sees each picture as it is made
    // Asked again because the flush may have reached the sink and found the viewer gone.
    return Ok();
}
