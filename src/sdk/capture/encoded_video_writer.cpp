#include "sdk/capture/encoded_video_writer.h"

#include "sdk/capture/avi_frame_rate.h"
#include "sdk/capture/h264_preset_choice.h"
#include "sdk/capture/packed_frame_picture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace {

// FFmpeg reports system errors as their negated numbers; anything else counts as an I/O error.
int SystemErrorOf(int avResult) {
    const int e = -avResult;
    return e > 0 && e < 4096 ? e : EIO;
}

AVPixelFormat EncoderPixelFormat(VideoCodec codec, bool grey) {
    switch (codec) {
    case VideoCodec::Raw:
        return grey ? AV_PIX_FMT_GRAY8 : AV_PIX_FMT_BGR24;
    case VideoCodec::Mjpeg:
        return AV_PIX_FMT_YUVJ420P;
    case VideoCodec::H264:
        break;
    }
    return AV_PIX_FMT_YUV420P;
}

// Motion JPEG's quantiser scale (2 best .. 31 smallest) of a quality in per cent.
int MjpegScale(int quality) {
    return 2 + (100 - std::clamp(quality, 1, 100)) * 29 / 99;
}

// MP4 frames carry time stamps in microseconds; AVI frames are numbered at one rate.
constexpr AVRational kMicroseconds{1, 1000000};
constexpr std::uint64_t kTicksPerMicrosecond = 10;
constexpr std::uint64_t kTicksPerSecond = 10'000'000;

} // namespace

struct EncodedVideoWriter::Encoder {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* picture = nullptr;
    AVPacket* packet = nullptr;
    AVPacket* held = nullptr; // the last packet out, written once the next one says how long it lasts
    bool holding = false;
    bool headerWritten = false;

    ~Encoder() {
        sws_freeContext(scaler);
        av_frame_free(&picture);
        av_packet_free(&packet);
        av_packet_free(&held);
        avcodec_free_context(&codec);
        if (format && format->pb)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }
};

EncodedVideoWriter::EncodedVideoWriter(VideoCodec codec, EncodedVideoOptions options)
    : codec_(codec), options_(std::move(options)) {
    // The encoders' statistics would fill the program's output; failures come back as results.
    av_log_set_level(std::min(av_log_get_level(), AV_LOG_ERROR));
}

EncodedVideoWriter::~EncodedVideoWriter() {
    if (encoder_)
        Finish();
}

bool EncodedVideoWriter::Fail(int avResult) {
    if (error_ == 0)
        error_ = SystemErrorOf(avResult);
    return false;
}

bool EncodedVideoWriter::Create(const std::filesystem::path& path) {
    auto e = std::make_unique<Encoder>();
    const char* container = codec_ == VideoCodec::H264 ? "mp4" : "avi";
    int result = avformat_alloc_output_context2(&e->format, nullptr, container, path.c_str());
    if (result < 0)
        return Fail(result);
    result = avio_open(&e->format->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (result < 0)
        return Fail(result);
    encoder_ = std::move(e);
    path_ = path;
    return true;
}

bool EncodedVideoWriter::Begin(const SerLayout& layout, std::uint64_t /*startTicks*/) {
    if (!encoder_ || begun_)
        return false;
    Encoder& e = *encoder_;
    layout_ = layout;
    const bool grey = layout.colourId == 0;
    const AVPixelFormat pixelFormat = EncoderPixelFormat(codec_, grey);
    const AVCodec* codec = avcodec_find_encoder(codec_ == VideoCodec::Raw     ? AV_CODEC_ID_RAWVIDEO
                                                : codec_ == VideoCodec::Mjpeg ? AV_CODEC_ID_MJPEG
                                                                              : AV_CODEC_ID_H264);
    if (!codec)
        return Fail(AVERROR_ENCODER_NOT_FOUND);
    e.codec = avcodec_alloc_context3(codec);
    e.picture = av_frame_alloc();
    e.packet = av_packet_alloc();
    e.held = av_packet_alloc();
    if (!e.codec || !e.picture || !e.packet || !e.held)
        return Fail(AVERROR(ENOMEM));
    // Chroma halved in both directions needs even sizes: an odd last column or row is left off.
    const bool halvedChroma = pixelFormat == AV_PIX_FMT_YUV420P || pixelFormat == AV_PIX_FMT_YUVJ420P;
    e.codec->width = int(layout.width) & (halvedChroma ? ~1 : ~0);
    e.codec->height = int(layout.height) & (halvedChroma ? ~1 : ~0);
    e.codec->pix_fmt = pixelFormat;
    const AVRational nominalRate = av_d2q(std::clamp(options_.frameRate, 0.01, 1000.0), 100000);
    e.codec->time_base = codec_ == VideoCodec::H264 ? kMicroseconds : av_inv_q(nominalRate);
    e.codec->framerate = nominalRate;
    e.codec->gop_size = std::max(1, options_.keyFrameInterval);
    if (e.format->oformat->flags & AVFMT_GLOBALHEADER)
        e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* codecOptions = nullptr;
    if (codec_ == VideoCodec::Mjpeg) {
        const int scale = MjpegScale(options_.mjpegQuality);
        e.codec->flags |= AV_CODEC_FLAG_QSCALE;
        e.codec->global_quality = scale * FF_QP2LAMBDA;
        e.codec->qmin = e.codec->qmax = scale;
    } else if (codec_ == VideoCodec::H264) {
        av_dict_set_int(&codecOptions, "crf", std::clamp(options_.h264Quality, 0, 51), 0);
        preset_ = H264PresetThatKeepsUp(options_.h264Preset, e.codec->width, e.codec->height,
                                        options_.frameRate, UsableCores());
        av_dict_set(&codecOptions, "preset", preset_.c_str(), 0);
        // No look-ahead and no reordered frames: few pictures held inside the encoder, and each frame's
        // packet comes out while the next one is being made.
        av_dict_set(&codecOptions, "tune", "zerolatency", 0);
    }
    int result = avcodec_open2(e.codec, codec, &codecOptions);
    av_dict_free(&codecOptions);
    if (result < 0)
        return Fail(result);
    e.stream = avformat_new_stream(e.format, nullptr);
    if (!e.stream)
        return Fail(AVERROR(ENOMEM));
    e.stream->time_base = e.codec->time_base;
    e.stream->avg_frame_rate = e.codec->framerate;
    if ((result = avcodec_parameters_from_context(e.stream->codecpar, e.codec)) < 0)
        return Fail(result);
    AVDictionary* muxerOptions = nullptr;
    if (codec_ == VideoCodec::H264)
        av_dict_set(&muxerOptions, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
    result = avformat_write_header(e.format, &muxerOptions);
    av_dict_free(&muxerOptions);
    if (result < 0)
        return Fail(result);
    e.headerWritten = true;
    // The header reaches the disk now: a file that is being written is already a valid start.
    avio_flush(e.format->pb);
    // Where an AVI header is not where it is looked for, the file is written as the muxer writes it.
    if (codec_ != VideoCodec::H264)
        aviSizes_.Start(path_);

    e.picture->format = pixelFormat;
    e.picture->width = e.codec->width;
    e.picture->height = e.codec->height;
    if ((result = av_frame_get_buffer(e.picture, 0)) < 0)
        return Fail(result);
    e.scaler =
        sws_getContext(e.codec->width, e.codec->height, grey ? AV_PIX_FMT_GRAY8 : AV_PIX_FMT_BGR24,
                       e.codec->width, e.codec->height, pixelFormat, SWS_POINT, nullptr, nullptr, nullptr);
    if (!e.scaler)
        return Fail(AVERROR(ENOMEM));
    begun_ = true;
    return true;
}

bool EncodedVideoWriter::Encode(bool endOfStream) {
    Encoder& e = *encoder_;
    int result = avcodec_send_frame(e.codec, endOfStream ? nullptr : e.picture);
    if (result < 0)
        return Fail(result);
    while ((result = avcodec_receive_packet(e.codec, e.packet)) >= 0) {
        if (!WriteHeldPacket(e.packet->pts, e.packet))
            return false;
        // Every AVI frame lasts one frame: it goes to the file at once.
        if (codec_ != VideoCodec::H264 && !WriteHeldPacket(e.held->pts + 1, nullptr))
            return false;
    }
    if (result != AVERROR(EAGAIN) && result != AVERROR_EOF)
        return Fail(result);
    return !endOfStream || WriteHeldPacket(e.held->pts + MeanFrameDuration(), nullptr);
}

bool EncodedVideoWriter::WriteHeldPacket(std::int64_t nextPts, AVPacket* packet) {
    Encoder& e = *encoder_;
    if (e.holding) {
        e.held->duration = std::max<std::int64_t>(nextPts - e.held->pts, 1);
        const bool key = (e.held->flags & AV_PKT_FLAG_KEY) != 0;
        av_packet_rescale_ts(e.held, e.codec->time_base, e.stream->time_base);
        e.held->stream_index = e.stream->index;
        const int result = av_interleaved_write_frame(e.format, e.held);
        e.holding = false;
        if (result < 0)
            return Fail(result);
        // A key frame closes the MP4 fragment before it: it goes to the disk now, not when the file
        // layer's buffer fills.
        if (key && codec_ == VideoCodec::H264)
            avio_flush(e.format->pb);
        // The file layer keeps a write error to itself until it is asked.
        if (e.format->pb->error < 0)
            return Fail(e.format->pb->error);
    }
    if (packet) {
        av_packet_move_ref(e.held, packet);
        e.holding = true;
    }
    return true;
}

std::int64_t EncodedVideoWriter::MeanFrameDuration() const {
    if (codec_ != VideoCodec::H264)
        return 1;
    if (frames_ >= 2 && lastTicks_ > firstTicks_)
        return std::max<std::int64_t>(
            std::int64_t((lastTicks_ - firstTicks_) / kTicksPerMicrosecond / (frames_ - 1)), 1);
    return std::max<std::int64_t>(std::llround(1e6 / std::clamp(options_.frameRate, 0.01, 1000.0)), 1);
}

void EncodedVideoWriter::StateRecordedAviRate() {
    if (codec_ == VideoCodec::H264 || frames_ < 2 || lastTicks_ <= firstTicks_)
        return;
    const double rate = double(frames_ - 1) * double(kTicksPerSecond) / double(lastTicks_ - firstTicks_);
    constexpr std::uint32_t kScale = 10000;
    const double scaled = std::round(rate * kScale);
    if (scaled >= 1 && scaled < 4e9 && !SetAviFrameRate(path_, std::uint32_t(scaled), kScale) && error_ == 0)
        error_ = EIO;
}

bool EncodedVideoWriter::Append(const std::uint8_t* samples, std::uint64_t ticks) {
    if (!begun_ || error_ != 0)
        return false;
    Encoder& e = *encoder_;
    const cv::Mat source = PackedFramePicture(layout_, samples);
    int result = av_frame_make_writable(e.picture);
    if (result < 0)
        return Fail(result);
    const std::uint8_t* rows[1] = {source.data};
    const int strides[1] = {int(source.step[0])};
    sws_scale(e.scaler, rows, strides, 0, e.codec->height, e.picture->data, e.picture->linesize);
    if (frames_ == 0)
        firstTicks_ = lastKeyTicks_ = ticks;
    ticks = std::max(ticks, lastTicks_);
    if (codec_ == VideoCodec::H264) {
        // Time stamps strictly increase, even for frames that arrive within one microsecond.
        e.picture->pts =
            std::max<std::int64_t>(std::int64_t((ticks - firstTicks_) / kTicksPerMicrosecond), lastPts_ + 1);
        // A key frame at least every 1.5 s starts a fragment, so the file on disk is never older.
        const bool key = frames_ == 0 || ticks - lastKeyTicks_ >= kMaxFragmentTicks;
        e.picture->pict_type = key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        if (key)
            lastKeyTicks_ = ticks;
    } else {
        e.picture->pts = frames_;
    }
    lastPts_ = e.picture->pts;
    lastTicks_ = ticks;
    if (!Encode(false))
        return false;
    ++frames_;
    return codec_ == VideoCodec::H264 || StateAviFramesInFile();
}

bool EncodedVideoWriter::StateAviFramesInFile() {
    AVIOContext* file = encoder_->format->pb;
    avio_flush(file);
    if (file->error < 0)
        return Fail(file->error);
    // A file whose sizes cannot be kept up to date is still written whole; it is only its state
    // after a crash that they keep.
    aviSizes_.Update(std::uint64_t(avio_tell(file)), frames_);
    return true;
}

bool EncodedVideoWriter::Finish() {
    if (!encoder_)
        return false;
    Encoder& e = *encoder_;
    bool valid = begun_;
    if (begun_ && error_ == 0)
        valid = Encode(true);
    aviSizes_.Stop();
    if (e.headerWritten) {
        const int result = av_write_trailer(e.format);
        // After a write error the trailer may not fit; what was written before it still plays.
        if (result < 0 && error_ == 0)
            valid = Fail(result);
    }
    if (e.format->pb) {
        avio_flush(e.format->pb);
        if (e.format->pb->error < 0 && error_ == 0)
            valid = Fail(e.format->pb->error);
        avio_closep(&e.format->pb);
    }
    encoder_.reset();
    if (valid)
        StateRecordedAviRate();
    return valid && error_ == 0 && frames_ > 0;
}
