// GIF through giflib: palette images of up to 256 colours; the first frame of an animation.

#include "sdk/imagefile/codec_internal.h"

#include <gif_lib.h>

#include <cstring>

namespace fotrix {
namespace {

bool SniffGif(const std::uint8_t* d, std::size_t n) {
    return n >= 6 && std::memcmp(d, "GIF8", 4) == 0;
}

struct GifInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

int GifRead(GifFileType* gif, GifByteType* out, int n) {
    auto* in = static_cast<GifInput*>(gif->UserData);
    if (n <= 0)
        return 0;
    const std::size_t count = std::min<std::size_t>(std::size_t(n), in->size - in->pos);
    std::memcpy(out, in->data + in->pos, count);
    in->pos += count;
    return int(count);
}

struct GifCloser {
    void operator()(GifFileType* g) const {
        int err = 0;
        if (g)
            DGifCloseFile(g, &err);
    }
};

std::string GifErrorText(int code) {
    const char* text = GifErrorString(code);
    return std::string("GIF: ") + (text ? text : "damaged file");
}

PackedDib DecodeGif(const std::uint8_t* data, std::size_t size, ImageFileInfo&, bool, DecodedExtras&,
                    std::string& error) {
    GifInput in{data, size, 0};
    int err = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&in, GifRead, &err));
    if (!gif) {
        error = GifErrorText(err);
        return {};
    }
    // The screen size decides the canvas: check it against the file before decoding anything.
    const std::int64_t w = gif->SWidth, h = gif->SHeight;
    if (w <= 0 || h <= 0 || !DecodedSizeFits(std::uint64_t(w) * std::uint64_t(h), size)) {
        error = "GIF: bad image size (damaged file)";
        return {};
    }
    if (DGifSlurp(gif.get()) != GIF_OK) {
        error = GifErrorText(gif->Error);
        return {};
    }
    if (gif->ImageCount < 1) {
        error = "GIF: the file holds no picture";
        return {};
    }
    const SavedImage& frame = gif->SavedImages[0];
    const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
    if (!map || !frame.RasterBits) {
        error = "GIF: the picture has no colour table";
        return {};
    }
    PackedDib image = CreateBounded(w, h, 8, size, error);
    if (!image)
        return image;
    RGBQUAD* table = image.colorTable();
    for (int i = 0; i < 256; ++i) {
        const GifColorType c = i < map->ColorCount ? map->Colors[i] : GifColorType{0, 0, 0};
        table[i] = RGBQUAD{c.Blue, c.Green, c.Red, 0};
    }
    const int background = gif->SBackGroundColor;
    for (int y = 0; y < int(h); ++y)
        std::memset(image.row(y), background, std::size_t(w));
    const int left = frame.ImageDesc.Left, top = frame.ImageDesc.Top;
    const int fw = frame.ImageDesc.Width, fh = frame.ImageDesc.Height;
    for (int y = 0; y < fh; ++y) {
        if (top + y < 0 || top + y >= int(h))
            continue;
        std::uint8_t* row = image.topRow(top + y);
        for (int x = 0; x < fw; ++x)
            if (left + x >= 0 && left + x < int(w))
                row[left + x] = frame.RasterBits[std::size_t(y) * std::size_t(fw) + std::size_t(x)];
    }
    return image;
}

bool CanSaveGif(const PackedDib& image, std::size_t) {
    return image.bitCount() <= 8 && !IsMosaic(image) && image.width() <= 65535 &&
           std::abs(image.height()) <= 65535;
}

struct GifWriteCloser {
    void operator()(GifFileType* g) const {
        int err = 0;
        if (g)
            EGifCloseFile(g, &err);
    }
};
struct MapFree {
    void operator()(ColorMapObject* m) const { GifFreeMapObject(m); }
};

bool EncodeGif(const std::filesystem::path& path, const PackedDib& image, const ImageFileInfo&,
               std::string& error) {
    if (!CanSaveGif(image, 0)) {
        error = "GIF holds palette images of up to 256 colours only";
        return false;
    }
    const int bits = image.bitCount();
    const int w = image.width(), h = std::abs(image.height());
    std::unique_ptr<ColorMapObject, MapFree> map(GifMakeMapObject(256, nullptr));
    if (!map) {
        error = "GIF: out of memory";
        return false;
    }
    const RGBQUAD* table = image.colorTable();
    for (std::uint32_t i = 0; i < 256; ++i)
        map->Colors[i] = i < image.colorCount()
                             ? GifColorType{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue}
                             : GifColorType{0, 0, 0};
    int err = 0;
    GifFileType* raw = EGifOpenFileName(path.c_str(), false, &err);
    if (!raw) {
        error = GifErrorText(err);
        return false;
    }
    std::unique_ptr<GifFileType, GifWriteCloser> gif(raw);
    if (EGifPutScreenDesc(raw, w, h, 8, 0, map.get()) != GIF_OK ||
        EGifPutImageDesc(raw, 0, 0, w, h, false, nullptr) != GIF_OK) {
        error = GifErrorText(raw->Error);
        return false;
    }
    std::vector<GifPixelType> line(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* src = image.height() > 0 ? image.topRow(y) : image.row(y);
        for (int x = 0; x < w; ++x)
            line[std::size_t(x)] = bits == 8 ? src[x]
                                   : bits == 4
                                       ? GifPixelType((x & 1) ? (src[x >> 1] & 15) : (src[x >> 1] >> 4))
                                       : GifPixelType((src[x >> 3] >> (7 - (x & 7))) & 1);
        if (EGifPutLine(raw, line.data(), w) != GIF_OK) {
            error = GifErrorText(raw->Error);
            return false;
        }
    }
    GifFileType* done = gif.release();
    if (EGifCloseFile(done, &err) != GIF_OK) {
        error = GifErrorText(err);
        return false;
    }
    return true;
}

} // namespace

FotrixCodec MakeGifCodec() {
    FotrixCodec c;
    c.id = kFmtGif;
    c.extensions = {u"gif"};
    c.name = u"GIF";
    c.description = u"Graphics Interchange Format";
    c.sniff = SniffGif;
    c.decode = DecodeGif;
    c.encode = EncodeGif;
    c.canSave = CanSaveGif;
    return c;
}

} // namespace fotrix
