/*
 * Decodes video from a file, a memory block or a network stream into 24-bit frames through FFmpeg.
 * Each way of opening prepares a format context and then shares one decoder setup, which succeeds
 * only after a first picture decoded. That picture waits as pending and is what the first
 * ReadFrame delivers; SeekTo leaves its target picture in the same place. Files and memory are
 * read through our own byte source, while streams use FFmpeg's network I/O under deadlines checked
 * by an interrupt callback.
 */
#include "sdk/capture/video_file_reader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

// Frames larger than this are refused rather than allocated: no real video comes near it.
constexpr std::int64_t kMaxFramePixels = std::int64_t(1) << 28;
// Both limits apply: 32768 x 8192 is exactly 2^28 pixels and passes, 32768 x 8193 does not.
constexpr int kMaxSide = 32768;
// A stream that keeps failing to decode is given up after this many errors in a row.
constexpr int kMaxDecodeErrors = 64;
constexpr int kIoBufferSize = 64 * 1024;

const AVRational kMediaTimeBase{1, int(kMediaTimePerSecond)};

// The log level is global to FFmpeg, so this silences its other users in the process too.
void QuietFfmpegLog() {
    // Damaged files are reported through our failure codes; FFmpeg's own chatter goes nowhere.
    av_log_set_level(AV_LOG_QUIET);
}

// Where the container's bytes come from: a file we opened ourselves, or memory.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual int Read(std::uint8_t* buf, int size) = 0;
    // whence as for lseek, or AVSEEK_SIZE; the new position or size, negative on failure.
    virtual std::int64_t Seek(std::int64_t offset, int whence) = 0;
};

class FileBytes final : public ByteSource {
public:
    // Takes over the descriptor and closes it when destroyed.
    explicit FileBytes(int fd) : fd_(fd) {}
    ~FileBytes() override { ::close(fd_); }
    int Read(std::uint8_t* buf, int size) override {
        for (;;) {
            const ssize_t n = ::read(fd_, buf, std::size_t(size));
            // A signal can interrupt the read before any data came; that is no error, so the read
            // is repeated.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return AVERROR(errno);
            // FFmpeg wants the end of the data as AVERROR_EOF, not as a count of 0.
            return n == 0 ? AVERROR_EOF : int(n);
        }
    }
    std::int64_t Seek(std::int64_t offset, int whence) override {
        // FFmpeg asks for the size this way; the read position must not move, so the size comes
        // from fstat.
        if (whence == AVSEEK_SIZE) {
            struct stat st {};
            return ::fstat(fd_, &st) == 0 ? std::int64_t(st.st_size) : -1;
        }
        // AVSEEK_FORCE is a flag of FFmpeg's own that lseek does not know, so it is masked out.
        const off_t r = ::lseek(fd_, off_t(offset), whence & ~AVSEEK_FORCE);
        return r < 0 ? AVERROR(errno) : std::int64_t(r);
    }

private:
    int fd_;
};

class MemoryBytes final : public ByteSource {
public:
    explicit MemoryBytes(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    int Read(std::uint8_t* buf, int size) override {
        const std::size_t left = bytes_.size() - pos_;
        if (left == 0)
            return AVERROR_EOF;
        const std::size_t n = std::min(left, std::size_t(size));
        std::memcpy(buf, bytes_.data() + pos_, n);
        pos_ += n;
        return int(n);
    }
    std::int64_t Seek(std::int64_t offset, int whence) override {
        const auto size = std::int64_t(bytes_.size());
        std::int64_t target = 0;
        switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return size;
        case SEEK_SET:
            target = offset;
            break;
        case SEEK_CUR:
            target = std::int64_t(pos_) + offset;
            break;
        case SEEK_END:
            target = size + offset;
            break;
        default:
            return AVERROR(EINVAL);
        }
        // Positions outside the block are refused, the one just past its end is allowed. This
        // keeps pos_ at or below the size, so the subtraction in Read cannot wrap around.
        if (target < 0 || target > size)
            return AVERROR(EINVAL);
        pos_ = std::size_t(target);
        return target;
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

int ReadPacket(void* opaque, std::uint8_t* buf, int size) {
    return static_cast<ByteSource*>(opaque)->Read(buf, size);
}

std::int64_t SeekBytes(void* opaque, std::int64_t offset, int whence) {
    return static_cast<ByteSource*>(opaque)->Seek(offset, whence);
}

// Playlists and reference files would have FFmpeg open further resources by name: refused.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

// The buffer is freed through the context because FFmpeg may have replaced the one it was given;
// avio_context_free does not free it.
struct IoContextDeleter {
    void operator()(AVIOContext* io) const {
        if (!io)
            return;
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};
struct FormatDeleter {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsDeleter {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

bool FrameSizeAcceptable(int w, int h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && std::int64_t(w) * h <= kMaxFramePixels;
}

} // namespace

struct VideoFileReader::Impl {
    // Declared in the order of their dependencies: destroyed from the bottom up.
    std::unique_ptr<ByteSource> bytes;
    // Holds a plain pointer to the byte source; stays null for network streams, which is how
    // OpenDecoder knows that they cannot be positioned.
    std::unique_ptr<AVIOContext, IoContextDeleter> io;
    std::unique_ptr<AVFormatContext, FormatDeleter> format;
    std::unique_ptr<AVCodecContext, CodecDeleter> codec;
    std::unique_ptr<AVPacket, PacketDeleter> packet{av_packet_alloc()};
    std::unique_ptr<AVFrame, FrameDeleter> decoded{av_frame_alloc()};
    // A picture decoded ahead, valid while hasPending is set: the first one after opening, or the
    // target of a seek.
    std::unique_ptr<AVFrame, FrameDeleter> pending{av_frame_alloc()};
    std::unique_ptr<SwsContext, SwsDeleter> sws;
    bool hasPending = false;
    // Set once no more packets can be read: the decoder then only gives out the pictures it still
    // holds. A seek clears it.
    bool draining = false;
    int stream = -1;
    AVRational timeBase{1, 1};
    // The stream's first timestamp in its own time base: TimeOf subtracts it and SeekTo adds it
    // back, so media time starts at 0.
    std::int64_t startPts = 0;
    int width = 0, height = 0;
    double fps = 25;
    MediaTime duration = 0;
    bool seekable = false;
    // Time of the last picture delivered or passed over in a seek; a picture without a timestamp
    // is placed one frame duration after it.
    MediaTime lastTime = 0;
    // Network streams: every wait ends at the deadline (steady-clock milliseconds, 0 none) or when
    // interrupted.
    int timeoutMs = 0;
    // Atomic because Interrupt may be called while another thread waits inside FFmpeg.
    std::atomic<std::int64_t> deadlineMs{0};
    std::atomic<bool> interrupted{false};
    // Set by the callback and not cleared again for this Impl; afterwards it tells a time-out from
    // other failures.
    std::atomic<bool> timedOut{false};
    // While a stream opens: the context whose arriving bytes put the deadline off, the bytes seen so
    // far, and when a stream that sends but gives no picture is given up (0 once a picture came).
    AVFormatContext* watched = nullptr;
    std::int64_t bytesSeen = 0;
    std::int64_t firstPictureDeadlineMs = 0;
    bool live = false;

    std::int32_t OpenBytes(std::unique_ptr<ByteSource> source, const std::string& name);
    std::int32_t OpenUrl(const std::string& url, const StreamOpenOptions& options);
    std::int32_t OpenDecoder();
    std::int32_t OpenFailure(std::int32_t otherwise) const;
    std::string Received() const;
    void ArmDeadline();
    static int Interrupted(void* opaque);
    bool DecodeNext(AVFrame* into);
    MediaTime TimeOf(const AVFrame* f);
    // In units of 100 ns: 25 frames a second give 400,000, which is 40 ms. The rate is never zero,
    // as OpenDecoder clamps it.
    MediaTime FrameDuration() const { return MediaTime(double(kMediaTimePerSecond) / fps); }
    bool Convert(const AVFrame* f, CameraFrame& out);
};

std::int32_t VideoFileReader::Impl::OpenBytes(std::unique_ptr<ByteSource> source, const std::string& name) {
    QuietFfmpegLog();
    // The packet and both frames are allocated by the member initialisers, which cannot report a
    // failure, so it is checked here.
    if (!packet || !decoded || !pending)
        return VideoFileError::kStartFailed;
    bytes = std::move(source);
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
    if (!buffer)
        return VideoFileError::kStartFailed;
    // From here on the context owns the buffer; only when the allocation fails must it be freed by
    // hand.
    io.reset(avio_alloc_context(buffer, kIoBufferSize, 0, bytes.get(), &ReadPacket, nullptr, &SeekBytes));
    if (!io) {
        av_free(buffer);
        return VideoFileError::kStartFailed;
    }
    // A container nobody recognises and a recognised one that is damaged are told apart. Only the
    // content decides: a name ending in ".avi" makes no AVI file.
    const AVInputFormat* container = nullptr;
    // Probing rewinds the stream afterwards, so avformat_open_input reads from the beginning
    // again. No name is passed, which leaves the content as the only evidence.
    if (av_probe_input_buffer2(io.get(), &container, nullptr, nullptr, 0, 0) < 0 || !container)
        return VideoFileError::kUnknownFileType;
    AVFormatContext* ctx = avformat_alloc_context();
    if (!ctx)
        return VideoFileError::kStartFailed;
    ctx->pb = io.get();
    ctx->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Must be set before the input is opened, because some containers ask for further resources
    // while their header is read.
    ctx->io_open = &RefuseNestedOpen;
    // Nothing is opened by the name. On failure FFmpeg frees the context itself (our I/O context
    // stays ours).
    if (avformat_open_input(&ctx, name.c_str(), container, nullptr) < 0)
        return VideoFileError::kInvalidFormat;
    format.reset(ctx);
    return OpenDecoder();
}

// A stream that answered with a container and then ran out of time is told apart from silence.
std::int32_t VideoFileReader::Impl::OpenFailure(std::int32_t otherwise) const {
    if (!timedOut)
        return otherwise;
    return live && format ? VideoFileError::kNoPicture : VideoFileError::kNoAnswer;
}

// Works on a half-opened stream as well: it looks for the video stream itself, since OpenDecoder
// may have failed before setting one. A full answer names container, codec and size, and what is
// not known is left out.
std::string VideoFileReader::Impl::Received() const {
    if (!format || !format->iformat)
        return {};
    std::string text = format->iformat->long_name ? format->iformat->long_name : format->iformat->name;
    const int video = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video < 0)
        return text;
    const AVCodecParameters* par = format->streams[video]->codecpar;
    if (const AVCodecDescriptor* codecInfo = avcodec_descriptor_get(par->codec_id))
        text += std::string(", ") + (codecInfo->long_name ? codecInfo->long_name : codecInfo->name);
    if (par->width > 0 && par->height > 0)
        text += ", " + std::to_string(par->width) + "\u00d7" + std::to_string(par->height);
    return text;
}

// The shared second half of opening, which needs an opened format context. It picks the video
// stream, opens its decoder, works out timing and length, and decodes the first picture.
std::int32_t VideoFileReader::Impl::OpenDecoder() {
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return OpenFailure(VideoFileError::kInvalidFormat);
    const AVCodec* decoder = nullptr;
    stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder)
        return VideoFileError::kUnsupportedStream;
    AVStream* st = format->streams[stream];
    codec.reset(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), st->codecpar) < 0)
        return VideoFileError::kStartFailed;
    codec->thread_count = 2;
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return VideoFileError::kUnsupportedStream;

    // Falls back to 1/25 s when the container gives no usable time base, since the rescaling
    // divides by it.
    timeBase = st->time_base.num > 0 && st->time_base.den > 0 ? st->time_base : AVRational{1, 25};
    startPts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    AVRational rate = st->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = st->r_frame_rate;
    // The bounds keep a frame's duration between 1 ms and 10 s, whatever rate a damaged header
    // claims. With no usable rate at all, the default of 25 stays.
    if (rate.num > 0 && rate.den > 0)
        fps = std::clamp(av_q2d(rate), 0.1, 1000.0);
    // The stream's own length comes first. The container's is in microseconds, so 2,500,000 there
    // becomes 25,000,000 units of 100 ns.
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        duration = av_rescale_q(st->duration, timeBase, kMediaTimeBase);
    else if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        duration = av_rescale_q(format->duration, AVRational{1, AV_TIME_BASE}, kMediaTimeBase);
    duration = std::max<MediaTime>(duration, 0);
    // A live stream is never positioned (it has no byte source of ours).
    seekable = io && duration > 0 && io->seekable != 0 && !(format->iformat->flags & AVFMT_NOTIMESTAMPS);

    // A file is only accepted once its first picture decodes: the caller learns of a damaged file
    // now, not as a window that never shows anything.
    if (!DecodeNext(pending.get()))
        return OpenFailure(VideoFileError::kInvalidFormat);
    // Ends the opening phase: the last-chance deadline no longer applies, and DecodeNext counts
    // errors for live streams too.
    firstPictureDeadlineMs = 0;
    hasPending = true;
    // Taken from the decoded picture, not from the header, which may say something else.
    width = pending->width;
    height = pending->height;
    if (!FrameSizeAcceptable(width, height))
        return VideoFileError::kInvalidFormat;
    return 0;
}

namespace {

std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The protocols a stream may use, also for what a playlist names: network ones only.
constexpr const char* kStreamProtocols = "http,https,tcp,tls,udp,rtp,srtp,rtsp,rtsps,crypto,httpproxy";

} // namespace

// Does nothing for files and memory, whose timeoutMs stays 0, so they have no deadline.
void VideoFileReader::Impl::ArmDeadline() {
    if (timeoutMs > 0)
        deadlineMs = SteadyMs() + timeoutMs;
}

// FFmpeg calls this again and again while it waits on the network; a nonzero answer aborts the
// operation. There are two limits: the silence deadline, which moves on with arriving bytes, and
// the first-picture deadline, which stays fixed, so a stream that keeps sending without a picture
// still ends.
int VideoFileReader::Impl::Interrupted(void* opaque) {
    auto* self = static_cast<Impl*>(opaque);
    if (self->interrupted)
        return 1;
    const std::int64_t now = SteadyMs();
    // Arriving bytes put the deadline off: it measures silence, not a slow start.
    if (self->watched && self->watched->pb && self->watched->pb->pos > self->bytesSeen) {
        self->bytesSeen = self->watched->pb->pos;
        self->ArmDeadline();
    }
    const std::int64_t lastChance = self->firstPictureDeadlineMs;
    const std::int64_t deadline = self->deadlineMs;
    if ((deadline > 0 && now >= deadline) || (lastChance > 0 && now >= lastChance)) {
        self->timedOut = true;
        return 1;
    }
    return 0;
}

std::int32_t VideoFileReader::Impl::OpenUrl(const std::string& url, const StreamOpenOptions& options) {
    QuietFfmpegLog();
    avformat_network_init();
    if (!packet || !decoded || !pending)
        return VideoFileError::kStartFailed;
    // At least 1, since 0 would mean no deadline at all.
    timeoutMs = std::max(options.timeoutMs, 1);
    live = true;
    ArmDeadline();
    // Never shorter than the silence time-out: 5000 ms of silence with 3000 ms for the picture
    // gives 5000 ms for both.
    firstPictureDeadlineMs = SteadyMs() + std::max(options.firstPictureTimeoutMs, timeoutMs);
    AVFormatContext* ctx = avformat_alloc_context();
    if (!ctx)
        return VideoFileError::kStartFailed;
    watched = ctx;
    // Set before opening, so connecting can be interrupted as well. The callback keeps this
    // pointer, which stays valid because the Impl lives on the heap and does not move.
    ctx->interrupt_callback = AVIOInterruptCB{&Impl::Interrupted, this};
    AVDictionary* settings = nullptr;
    av_dict_set(&settings, "protocol_whitelist", kStreamProtocols, 0);
    av_dict_set(&settings, "fflags", "nobuffer", 0); // live pictures are shown as they come
    if (options.rtspOverTcp)
        av_dict_set(&settings, "rtsp_transport", "tcp", 0);
    const int result = avformat_open_input(&ctx, url.c_str(), nullptr, &settings);
    // FFmpeg leaves the options it did not use in the dictionary, so it has to be freed on success
    // and on failure.
    av_dict_free(&settings);
    if (result < 0) {
        // The callback would otherwise look into a freed context.
        watched = nullptr; // freed by FFmpeg
        // The time-out is checked first, because an aborted open can come back with some other
        // error code.
        if (timedOut || result == AVERROR(ETIMEDOUT))
            return VideoFileError::kNoAnswer;
        if (result == AVERROR(ECONNREFUSED))
            return VideoFileError::kRefused;
        if (result == AVERROR_HTTP_NOT_FOUND)
            return VideoFileError::kNotFound;
        return result == AVERROR_INVALIDDATA ? VideoFileError::kUnknownFileType
                                             : VideoFileError::kStartFailed;
    }
    format.reset(ctx);
    return OpenDecoder();
}

// Takes pictures from the decoder and feeds it another packet whenever it asks for more. At the
// end of the input it sends a null packet, which makes the decoder give out what it still holds,
// and then returns false.
bool VideoFileReader::Impl::DecodeNext(AVFrame* into) {
    // A stream joined between two key frames fails to decode until the next one comes: until its
    // first picture only the deadline ends the wait, not the count of errors.
    const bool awaitingKeyFrame = live && firstPictureDeadlineMs > 0;
    int errors = 0;
    // The count starts anew with each call, so a delivered picture resets it; the 65th error
    // within one call gives up.
    const auto giveUp = [&] { return !awaitingKeyFrame && ++errors > kMaxDecodeErrors; };
    for (;;) {
        const int r = avcodec_receive_frame(codec.get(), into);
        if (r == 0) {
            if (FrameSizeAcceptable(into->width, into->height) && into->format != AV_PIX_FMT_NONE)
                return true;
            av_frame_unref(into);
            if (giveUp())
                return false;
            continue;
        }
        if (r == AVERROR_EOF)
            return false;
        // EAGAIN only means that the decoder needs more input, so it is not counted as an error.
        if (r != AVERROR(EAGAIN) && giveUp())
            return false;
        if (draining)
            return false;
        // Armed before each read, so the time the caller spends between two frames does not count
        // as silence.
        ArmDeadline();
        // A failed read counts as the end of the input whatever its cause, so pictures already in
        // the decoder still come out.
        if (av_read_frame(format.get(), packet.get()) < 0) {
            draining = true;
            avcodec_send_packet(codec.get(), nullptr);
            continue;
        }
        if (packet->stream_index == stream && avcodec_send_packet(codec.get(), packet.get()) < 0 &&
            giveUp()) {
            av_packet_unref(packet.get());
            return false; // a damaged packet is skipped; a stream of nothing else is given up
        }
        // Packets of other streams, such as sound, are dropped here as well; each packet read must
        // be released before the next.
        av_packet_unref(packet.get());
    }
}

// With a 1/90000 time base, a start of 90000 and a timestamp of 93600, the result is 3600/90000 s,
// or 400,000 units. Pictures stamped before the start are moved to 0.
MediaTime VideoFileReader::Impl::TimeOf(const AVFrame* f) {
    const std::int64_t pts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
    if (pts == AV_NOPTS_VALUE)
        return lastTime + FrameDuration();
    return std::max<MediaTime>(0, av_rescale_q(pts - startPts, timeBase, kMediaTimeBase));
}

bool VideoFileReader::Impl::Convert(const AVFrame* f, CameraFrame& out) {
    // The call reuses the old context or frees it and makes a new one, so ownership is released
    // first; keeping it would free the context twice. A picture of another size or pixel format in
    // mid-stream simply gets a new context.
    sws.reset(sws_getCachedContext(sws.release(), f->width, f->height, AVPixelFormat(f->format), f->width,
                                   f->height, AV_PIX_FMT_BGR24, SWS_BILINEAR | SWS_ACCURATE_RND, nullptr,
                                   nullptr, nullptr));
    if (!sws)
        return false;
    // Input and output have the same size, so only the pixel format changes. The bytes are written
    // blue first, and rows follow the frame's own stride.
    out.Reshape(f->width, f->height, PixelFormat::RGB24, 8);
    std::uint8_t* dst[4] = {out.pixels.data(), nullptr, nullptr, nullptr};
    const int dstStride[4] = {int(out.stride), 0, 0, 0};
    return sws_scale(sws.get(), f->data, f->linesize, 0, f->height, dst, dstStride) == f->height;
}

VideoFileReader::VideoFileReader() : impl_(std::make_unique<Impl>()) {}
VideoFileReader::~VideoFileReader() = default;

std::int32_t VideoFileReader::Open(const std::string& path) {
    // A fresh Impl drops whatever was open before, along with its flags and times.
    impl_ = std::make_unique<Impl>();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? VideoFileError::kNotFound : VideoFileError::kStartFailed;
    auto file = std::make_unique<FileBytes>(fd);
    struct stat st {};
    // Directories, pipes and devices are refused. The descriptor already belongs to the byte
    // source, which closes it on this return.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return VideoFileError::kNotFound;
    const std::size_t slash = path.find_last_of('/');
    return impl_->OpenBytes(std::move(file), slash == std::string::npos ? path : path.substr(slash + 1));
}

std::int32_t VideoFileReader::OpenMemory(std::vector<std::uint8_t> bytes) {
    impl_ = std::make_unique<Impl>();
    return impl_->OpenBytes(std::make_unique<MemoryBytes>(std::move(bytes)), std::string());
}

std::int32_t VideoFileReader::OpenStream(const std::string& url, const StreamOpenOptions& options) {
    // The reader stays the one Interrupt reaches: a stream is opened once per reader.
    if (impl_->format)
        return VideoFileError::kStartFailed;
    return impl_->OpenUrl(url, options);
}

std::string VideoFileReader::FailureDetail() const {
    return impl_->Received();
}

// Only sets a flag, which the callback sees at its next call. OpenBytes installs no callback, so
// files and memory are not affected.
void VideoFileReader::Interrupt() {
    impl_->interrupted = true;
}

int VideoFileReader::Width() const {
    return impl_->width;
}
int VideoFileReader::Height() const {
    return impl_->height;
}
double VideoFileReader::FrameRate() const {
    return impl_->fps;
}
MediaTime VideoFileReader::Duration() const {
    return impl_->duration;
}
bool VideoFileReader::Seekable() const {
    return impl_->seekable && impl_->codec;
}

// Delivers the pending picture if there is one, otherwise decodes the next. The picture is used up
// even when its conversion fails, so the next call goes on with the one after it.
bool VideoFileReader::ReadFrame(CameraFrame& out, MediaTime* time) {
    Impl& d = *impl_;
    if (!d.codec)
        return false;
    AVFrame* source = d.pending.get();
    if (!d.hasPending) {
        if (!d.DecodeNext(d.decoded.get()))
            return false;
        source = d.decoded.get();
    }
    d.hasPending = false;
    // Read before the frame is released below, since that clears its timestamps.
    const MediaTime t = d.TimeOf(source);
    const bool ok = d.Convert(source, out);
    av_frame_unref(source);
    if (!ok)
        return false;
    d.lastTime = t;
    // From units of 100 ns to microseconds: 400,000 becomes 40,000.
    out.timestampUs = t / 10;
    if (time)
        *time = t;
    return true;
}

// Jumps to a key frame at or before the target and decodes forward from there, because pictures in
// between depend on earlier ones. The picture found stays pending for the next ReadFrame.
bool VideoFileReader::SeekTo(MediaTime t) {
    Impl& d = *impl_;
    if (!Seekable())
        return false;
    t = std::clamp<MediaTime>(t, 0, d.duration);
    const std::int64_t ts = d.startPts + av_rescale_q(t, kMediaTimeBase, d.timeBase);
    // The second call is for demuxers that refuse the first; its upper bound also keeps the
    // landing point at or before the target.
    if (av_seek_frame(d.format.get(), d.stream, ts, AVSEEK_FLAG_BACKWARD) < 0 &&
        avformat_seek_file(d.format.get(), d.stream, INT64_MIN, ts, ts, 0) < 0)
        return false;
    // The decoder still holds pictures from the old position, and after the end of the input it
    // accepts packets again only once flushed.
    avcodec_flush_buffers(d.codec.get());
    av_frame_unref(d.pending.get());
    d.hasPending = false;
    d.draining = false;
    const MediaTime half = d.FrameDuration() / 2;
    while (d.DecodeNext(d.pending.get())) {
        const MediaTime ft = d.TimeOf(d.pending.get());
        d.lastTime = ft;
        // Accepts the first picture less than half a frame before the target, or later. At 25
        // frames a second and a target of 900,000, the picture at 400,000 reaches only 600,000 and
        // is skipped, while the one at 800,000 reaches 1,000,000 and is taken.
        if (ft + half > t) {
            d.hasPending = true;
            return true;
        }
        av_frame_unref(d.pending.get());
    }
    return false;
}
