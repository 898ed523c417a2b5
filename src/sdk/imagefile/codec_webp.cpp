// WebP through libwebp: 24-bit colour, lossless by default; the first frame of an animation.

#include "sdk/imagefile/codec_internal.h"

#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>

#include <cstring>

namespace fotrix {
namespace {

// The length test must come first, because the second compare reads up to byte 11. Bytes 4 to 7,
// the RIFF length, are skipped, so a wrong length there does not stop the file from being
// recognised.
bool SniffWebp(const std::uint8_t* d, std::size_t n) {
    return n >= 12 && std::memcmp(d, "RIFF", 4) == 0 && std::memcmp(d + 8, "WEBP", 4) == 0;
}

// Releases the decoder on each return path of `DecodeFirstFrame`.
struct AnimDecoderFree {
    void operator()(WebPAnimDecoder* d) const { WebPAnimDecoderDelete(d); }
};

// The first frame of an animation, composed on its canvas as a viewer shows it; the canvas size was
// checked when the image was made. Transparent parts keep their stored colour, as still files do.
bool DecodeFirstFrame(const std::uint8_t* data, std::size_t size, PackedDib& image, std::string& error) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) {
        error = "WebP: library version mismatch";
        return false;
    }
    // BGRA has the same blue-first order as a 24-bit DIB, so the copy below only has to drop every
    // fourth byte.
    options.color_mode = MODE_BGRA;
    options.use_threads = 0;
    const WebPData whole{data, size};
    // The decoder reads from `data` without taking a copy, so the input must outlive it.
    std::unique_ptr<WebPAnimDecoder, AnimDecoderFree> decoder(WebPAnimDecoderNew(&whole, &options));
    WebPAnimInfo info;
    // The copy loop takes its bounds from `image`, so a canvas of another size would be read out
    // of step or past its end.
    if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info) ||
        int(info.canvas_width) != image.width() || int(info.canvas_height) != image.height()) {
        error = "WebP: damaged animation";
        return false;
    }
    // The canvas belongs to the decoder and is valid only while that lives, hence the copy into
    // `image`.
    std::uint8_t* canvas = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp) || !canvas) {
        error = "WebP: the animation's first frame is damaged or cut short";
        return false;
    }
    const int w = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* src = canvas + std::size_t(y) * std::size_t(w) * 4;
        std::uint8_t* dst = image.topRow(y);
        for (int x = 0; x < w; ++x, src += 4, dst += 3) {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
    }
    return true;
}

PackedDib DecodeWebp(const std::uint8_t* data, std::size_t size, ImageFileInfo&, bool, DecodedExtras&,
                     std::string& error) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) {
        error = "WebP: library version mismatch";
        return {};
    }
    // Reads just the header, so the size can be checked before any pixel memory is allocated.
    if (WebPGetFeatures(data, size, &config.input) != VP8_STATUS_OK) {
        error = "WebP: damaged file";
        return {};
    }
    PackedDib image = CreateBounded(config.input.width, config.input.height, 24, size, error);
    if (!image)
        return image;
    // `WebPDecode` does not handle animations, so they take their own path. A failed frame gives
    // an empty image, not a half-filled one.
    if (config.input.has_animation)
        return DecodeFirstFrame(data, size, image, error) ? std::move(image) : PackedDib();
    config.output.colorspace = MODE_BGR;
    // libwebp writes straight into the image's own pixel memory, so its stride must be the padded
    // DIB stride: 5 pixels take 15 bytes but a row occupies 16.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.bits();
    config.output.u.RGBA.stride = int(image.stride());
    config.output.u.RGBA.size = image.stride() * std::size_t(image.height());
    config.options.flip = 1; // the rows of a `PackedDib` run bottom-up
    const VP8StatusCode status = WebPDecode(data, size, &config);
    // Frees only what libwebp allocated itself; external memory stays with `image`.
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) {
        error = status == VP8_STATUS_NOT_ENOUGH_DATA
                    ? "WebP: the file ends before the image data (truncated file)"
                    : "WebP: damaged file";
        return {};
    }
    return image;
}

// Top-down images have a negative height, hence the absolute value.
bool CanSaveWebp(const PackedDib& image, std::size_t) {
    return !IsMosaic(image) && image.width() <= WEBP_MAX_DIMENSION &&
           std::abs(image.height()) <= WEBP_MAX_DIMENSION;
}

bool EncodeWebp(const std::filesystem::path& path, const PackedDib& source, const ImageFileInfo& info,
                std::string& error) {
    PackedDib rgb = Fotrix_ConvertTo24(source);
    if (!rgb) {
        error = "not enough memory to convert the image";
        return false;
    }
    const int w = rgb.width(), h = rgb.height();
    const std::size_t stride = std::size_t(w) * 3;
    // The encoder wants the top row first and is given rows without padding, so each row is copied
    // out of the bottom-up DIB.
    std::vector<std::uint8_t> topDown(stride * std::size_t(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(topDown.data() + std::size_t(y) * stride, rgb.topRow(y), stride);
    const EncoderOptionRecord options = InfoEncoderOptions(info);
    std::uint8_t* out = nullptr;
    std::size_t outSize = 0;
    if (options[fotrix_options::kWebpLossy]) {
        const int q = options[fotrix_options::kWebpQuality];
        // A quality outside 1 to 100 becomes 90, so an unset 0 gives 90 while 75 stays 75.
        outSize = WebPEncodeBGR(topDown.data(), w, h, int(stride), float(q >= 1 && q <= 100 ? q : 90), &out);
    } else {
        outSize = WebPEncodeLosslessBGR(topDown.data(), w, h, int(stride), &out);
    }
    // libwebp allocated the output, so its own free function must release it.
    std::unique_ptr<std::uint8_t, decltype(&WebPFree)> owned(out, &WebPFree);
    if (!out || outSize == 0) {
        error = "WebP: encoding failed";
        return false;
    }
    FilePtr file = OpenForWrite(path, error);
    if (!file)
        return false;
    // The result is not tested here because a short write sets the stream's error flag, which
    // `CloseChecked` reads.
    std::fwrite(out, 1, outSize, file.get());
    return CloseChecked(std::move(file), error);
}

} // namespace

FotrixCodec MakeWebpCodec() {
    FotrixCodec c;
    c.id = kFmtWebp;
    c.extensions = {u"webp"};
    c.name = u"WebP";
    c.description = u"WebP";
    c.sniff = SniffWebp;
    c.decode = DecodeWebp;
    c.encode = EncodeWebp;
    c.canSave = CanSaveWebp;
    c.hasOptionsDialog = true;
    return c;
}

} // namespace fotrix
