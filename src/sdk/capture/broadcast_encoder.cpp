/*
 * Turns camera frames into compressed video packets and hands them to the caller's sink during the
 * Encode call. The first usable frame opens the encoder and fixes the output size; later frames
 * are scaled to that size, whatever their own. H.264 through libx264 is preferred, with MPEG-2 as
 * the fallback. If opening fails, every later Encode call returns false without another try.
 */
#include "sdk/capture/broadcast_encoder.h"

#include "sdk/capture/frame_convert.h"
#include "sdk/capture/h264_preset_choice.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

namespace {

constexpr int kMaxWidth = 1920;
constexpr int kMaxHeight = 1080;
constexpr std::int64_t kKeyFrameMs = 1000;
// What the preset is chosen for: a live camera's usual rate.
constexpr double kAssumedRate = 30;

} // namespace

struct BroadcastEncoder::Impl {
    AVCodecContext* codec = nullptr;
    AVCodecParameters* parameters = nullptr;
    AVFrame* picture = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    // -1 means no frame has been stamped yet, which also makes the first frame a key frame.
    std::int64_t lastPts = -1;
    std::int64_t lastKeyMs = 0;
    bool failed = false;

    // FFmpeg's free functions accept null, so this also cleans up after an Open that stopped
    // partway or never ran.
    ~Impl() {
        sws_freeContext(scaler);
        av_frame_free(&picture);
        av_packet_free(&packet);
        avcodec_parameters_free(&parameters);
        avcodec_free_context(&codec);
    }
    bool Open(int width, int height);
    bool Drain(const PacketSink& sink);
};

// Shrinks to fit 1920 x 1080 with one factor for both sides and never enlarges: 3840 x 2880 takes
// min(0.5, 0.375) and gives 1440 x 1080. Clearing the lowest bit makes both sides even, as the
// halved colour planes of YUV 4:2:0 need, so 641 x 481 gives 640 x 480.
void BroadcastEncoder::BroadcastSize(int width, int height, int* outWidth, int* outHeight) {
    double scale = 1;
    if (width > kMaxWidth || height > kMaxHeight)
        scale = std::min(double(kMaxWidth) / width, double(kMaxHeight) / height);
    *outWidth = std::max(2, int(width * scale) & ~1);
    *outHeight = std::max(2, int(height * scale) & ~1);
}

bool BroadcastEncoder::Impl::Open(int width, int height) {
    const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
    const bool h264 = encoder != nullptr;
    if (!encoder)
        encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG2VIDEO);
    codec = encoder ? avcodec_alloc_context3(encoder) : nullptr;
    picture = av_frame_alloc();
    packet = av_packet_alloc();
    parameters = avcodec_parameters_alloc();
    if (!codec || !picture || !packet || !parameters)
        return false;
    BroadcastSize(width, height, &codec->width, &codec->height);
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->time_base = AVRational{1, kTimeBaseDen};
    codec->framerate = AVRational{int(kAssumedRate), 1};
    codec->gop_size = int(kAssumedRate);
    // Without B-frames no packet has to wait for a later picture, and packets come out in display
    // order.
    codec->max_b_frames = 0;
    AVDictionary* options = nullptr;
    if (h264) {
        const std::string preset =
            H264PresetThatKeepsUp("veryfast", codec->width, codec->height, kAssumedRate, UsableCores());
        av_dict_set(&options, "preset", preset.c_str(), 0);
        av_dict_set(&options, "tune", "zerolatency", 0);
        av_dict_set(&options, "forced-idr", "1", 0); // a viewer can start at every key frame
        av_dict_set_int(&options, "crf", 23, 0);
    } else {
        // Four bits per pixel each second: 1920 x 1080 gives 8294400 bits per second.
        codec->bit_rate = std::int64_t(codec->width) * codec->height * 4;
    }
    // Opening leaves any options the encoder did not take in the dictionary, so it is freed on
    // success and failure alike.
    const int result = avcodec_open2(codec, encoder, &options);
    av_dict_free(&options);
    if (result < 0 || avcodec_parameters_from_context(parameters, codec) < 0)
        return false;
    // The buffer's size follows from these three fields, so they are set before it is allocated.
    picture->format = codec->pix_fmt;
    picture->width = codec->width;
    picture->height = codec->height;
    return av_frame_get_buffer(picture, 0) >= 0;
}

// Passes on every packet that is ready, possibly none. The packet is emptied after each sink call,
// so a sink that keeps the data needs its own reference or copy.
bool BroadcastEncoder::Impl::Drain(const PacketSink& sink) {
    int result = 0;
    while ((result = avcodec_receive_packet(codec, packet)) >= 0) {
        sink(*packet);
        av_packet_unref(packet);
    }
    // EAGAIN means the encoder wants another frame and EOF that it is finished; any other result
    // is an error.
    return result == AVERROR(EAGAIN) || result == AVERROR_EOF;
}

BroadcastEncoder::BroadcastEncoder() : impl_(std::make_unique<Impl>()) {
    // The log level is shared by the whole process; taking the minimum never makes it more
    // talkative than it was.
    av_log_set_level(std::min(av_log_get_level(), AV_LOG_ERROR));
}

BroadcastEncoder::~BroadcastEncoder() = default;

// Null until the first usable frame has reached Encode. The object keeps ownership, so the pointer
// must not outlive it.
const AVCodecParameters* BroadcastEncoder::Parameters() const {
    return impl_->codec ? impl_->parameters : nullptr;
}

bool BroadcastEncoder::Encode(const CameraFrame& frame, std::int64_t ms, bool key, const PacketSink& sink) {
    Impl& d = *impl_;
    if (d.failed || frame.width <= 0 || frame.height <= 0)
        return false;
    if (!d.codec && !d.Open(frame.width, frame.height)) {
        d.failed = true;
        return false;
    }
    const cv::Mat colour = Colour8Of(frame);
    const AVPixelFormat source = colour.channels() == 1 ? AV_PIX_FMT_GRAY8 : AV_PIX_FMT_BGR24;
    // Keeps the current scaler while size and format match and replaces it when they change, so
    // the camera may switch resolution or between grey and colour midway.
    d.scaler =
        sws_getCachedContext(d.scaler, colour.cols, colour.rows, source, d.codec->width, d.codec->height,
                             d.codec->pix_fmt, SWS_BILINEAR, nullptr, nullptr, nullptr);
    // The encoder may still hold a reference to the last picture's buffer; this gives the picture
    // a buffer of its own before it is overwritten.
    if (!d.scaler || av_frame_make_writable(d.picture) < 0)
        return false;
    const std::uint8_t* rows[1] = {colour.data};
    const int strides[1] = {int(colour.step[0])};
    sws_scale(d.scaler, rows, strides, 0, colour.rows, d.picture->data, d.picture->linesize);
    // Time stamps strictly increase, even for frames that arrive within one millisecond.
    d.picture->pts = std::max(ms, d.lastPts + 1);
    // Key frames are spaced by time because the real rate may differ from the assumed one: at 5
    // frames per second, a group of 30 frames would last 6 seconds.
    key = key || d.lastPts < 0 || d.picture->pts - d.lastKeyMs >= kKeyFrameMs;
    // The same picture is reused for each frame, so the type has to be reset, or every frame after
    // a key frame would be one too.
    d.picture->pict_type = key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    if (key)
        d.lastKeyMs = d.picture->pts;
    d.lastPts = d.picture->pts;
    if (avcodec_send_frame(d.codec, d.picture) < 0)
        return false;
    // True means that nothing failed, not that the sink received a packet.
    return d.Drain(sink);
}
