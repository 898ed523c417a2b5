// GIF through giflib: palette images of up to 256 colours; the first frame of an animation.

#include "sdk/imagefile/codec_internal.h"

#include "image/pixel_limit.h"

#include <gif_lib.h>

#include <cstring>
#include <vector>

namespace fotrix {
namespace {

// Reads the first frame of a GIF into an 8-bit PackedDib and writes palette pictures as
// single-frame GIFs, both through giflib. DecodeGif feeds the library from memory through GifRead,
// checks the screen size, lets ReadFirstFrame unpack the indices, then lays the frame over a
// canvas filled with the colour BackgroundIndex picks. EncodeGif builds a 256-entry table and
// unpacks each row to one index per byte. The small closer types release giflib's objects on every
// early return.
bool SniffGif(const std::uint8_t* d, std::size_t n) {
    return n >= 6 && std::memcmp(d, "GIF8", 4) == 0;
}

// Reading position in the caller's bytes, which it does not own. pos never exceeds size, and the
// struct has to outlive the giflib handle that points to it.
struct GifInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

// Giflib's read callback. Near the end it hands out what is left: with 10 bytes remaining a
// request for 20 returns 10, and later ones return 0, which giflib takes as a read error.
int GifRead(GifFileType* gif, GifByteType* out, int n) {
    auto* in = static_cast<GifInput*>(gif->UserData);
    if (n <= 0)
        return 0;
    const std::size_t count = std::min<std::size_t>(std::size_t(n), in->size - in->pos);
    std::memcpy(out, in->data + in->pos, count);
    in->pos += count;
    return int(count);
}

// The close result is ignored, since by then the pixels have been copied out or decoding has
// already failed.
struct GifCloser {
    void operator()(GifFileType* g) const {
        int err = 0;
        if (g)
            DGifCloseFile(g, &err);
    }
};

// GifErrorString returns null for codes it does not know, hence the fallback text.
std::string GifErrorText(int code) {
    const char* text = GifErrorString(code);
    return std::string("GIF: ") + (text ? text : "damaged file");
}

// Reads records up to the first image and its pixels (rows in picture order, interlacing undone);
// gif.Image then describes that image.
bool ReadFirstFrame(GifFileType& gif, std::vector<GifPixelType>& raster, std::size_t fileSize,
                    std::string& error) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    // Extensions may come before the picture, so records are skipped until an image or the end of
    // the file turns up.
    do {
        if (DGifGetRecordType(&gif, &record) != GIF_OK) {
            error = GifErrorText(gif.Error);
            return false;
        }
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(&gif, &code, &block) != GIF_OK) {
                error = GifErrorText(gif.Error);
                return false;
            }
            // All sub-blocks of an extension must be read before the next record can be. Their
            // content is dropped, transparency and timing included.
            while (block)
                if (DGifGetExtensionNext(&gif, &block) != GIF_OK) {
                    error = GifErrorText(gif.Error);
                    return false;
                }
        }
    } while (record != IMAGE_DESC_RECORD_TYPE && record != TERMINATE_RECORD_TYPE);
    if (record != IMAGE_DESC_RECORD_TYPE) {
        error = "GIF: the file holds no picture";
        return false;
    }
    if (DGifGetImageDesc(&gif) != GIF_OK) {
        error = GifErrorText(gif.Error);
        return false;
    }
    // The frame has a size of its own, apart from the screen size DecodeGif has checked, so it
    // passes the same limits before the raster is allocated.
    const GifImageDesc& d = gif.Image;
    if (d.Width <= 0 || d.Height <= 0 ||
        !DecodedSizeFits(std::uint64_t(d.Width) * std::uint64_t(d.Height), fileSize) ||
        !DecodedPixelsAllowed(d.Width, d.Height)) {
        error = "GIF: bad frame size (damaged file)";
        return false;
    }
    raster.assign(std::size_t(d.Width) * std::size_t(d.Height), 0);
    // Writes straight to the row's final place, so interlaced rows need no sorting afterwards.
    auto readRow = [&](int y) {
        return DGifGetLine(&gif, raster.data() + std::size_t(y) * std::size_t(d.Width), d.Width) == GIF_OK;
    };
    bool ok = true;
    if (d.Interlace) {
        // Interlaced rows arrive in four passes. For a height of 8 they are 0, then 4, then 2 and
        // 6, then 1, 3, 5 and 7; passes starting below a small picture read nothing.
        static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4 && ok; ++pass)
            for (int y = kStart[pass]; y < d.Height && ok; y += kStep[pass])
                ok = readRow(y);
    } else {
        for (int y = 0; y < d.Height && ok; ++y)
            ok = readRow(y);
    }
    if (!ok)
        error = GifErrorText(gif.Error);
    return ok;
}

// The index, in the frame's table, of the screen's background colour. The background index points
// into the global table; a frame with a table of its own gets that colour added to it (or its
// nearest colour when the table is full).
int BackgroundIndex(const GifFileType& gif, const ColorMapObject& frameMap, RGBQUAD* table) {
    const ColorMapObject* global = gif.SColorMap;
    const int index = gif.SBackGroundColor;
    // With a shared table the index holds as it is. It is also kept when there is no global colour
    // to look up, and anything outside 0..255 becomes 0.
    if (&frameMap == global || !global || index < 0 || index >= global->ColorCount)
        return index >= 0 && index < 256 ? index : 0;
    const GifColorType want = global->Colors[index];
    // The start value lies above the largest possible distance, 3 * 255 * 255 = 195075, so the
    // first colour replaces it.
    int nearest = 0, nearestDistance = 1 << 30;
    for (int i = 0; i < frameMap.ColorCount && i < 256; ++i) {
        const GifColorType c = frameMap.Colors[i];
        const int dr = c.Red - want.Red, dg = c.Green - want.Green, db = c.Blue - want.Blue;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    if (nearestDistance == 0 || frameMap.ColorCount >= 256)
        return nearest;
    // Uses the first free entry: a frame table of 16 colours gets the background as number 16.
    // DecodeGif's table has 256 entries, so this stays in range.
    table[frameMap.ColorCount] = RGBQUAD{want.Blue, want.Green, want.Red, 0};
    return frameMap.ColorCount;
}

PackedDib DecodeGif(const std::uint8_t* data, std::size_t size, ImageFileInfo&, bool, DecodedExtras&,
                    std::string& error) {
    GifInput in{data, size, 0};
    int err = 0;
    // Opening already reads the header and the screen description, so the size is known before any
    // pixel is decoded.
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
    if (std::string why; !DecodedPixelsAllowed(w, h, &why)) {
        error = "GIF: " + why;
        return {};
    }
    // Only the first frame is read: an animation's later frames cost neither time nor memory.
    std::vector<GifPixelType> raster;
    if (!ReadFirstFrame(*gif, raster, size, error))
        return {};
    const GifImageDesc& frame = gif->Image;
    // A frame's own table takes precedence over the global one. Both belong to gif, which must
    // stay open while map is used.
    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!map) {
        error = "GIF: the picture has no color table";
        return {};
    }
    PackedDib image = CreateBounded(w, h, 8, size, error);
    if (!image)
        return image;
    RGBQUAD* table = image.colorTable();
    // Entries past the file's table become black, so an index beyond it still has a defined
    // colour.
    for (int i = 0; i < 256; ++i) {
        const GifColorType c = i < map->ColorCount ? map->Colors[i] : GifColorType{0, 0, 0};
        table[i] = RGBQUAD{c.Blue, c.Green, c.Red, 0};
    }
    // Must follow the loop above, which would otherwise overwrite the entry this call may add.
    const int background = BackgroundIndex(*gif, *map, table);
    for (int y = 0; y < int(h); ++y)
        std::memset(image.row(y), background, std::size_t(w));
    const int left = frame.Left, top = frame.Top;
    const int fw = frame.Width, fh = frame.Height;
    for (int y = 0; y < fh; ++y) {
        // The frame may be smaller than the screen or hang over its edge. On a screen 100 wide, a
        // frame starting at 10 loses its columns from 90 on.
        if (top + y < 0 || top + y >= int(h))
            continue;
        std::uint8_t* row = image.topRow(top + y);
        for (int x = 0; x < fw; ++x)
            if (left + x >= 0 && left + x < int(w))
                row[left + x] = raster[std::size_t(y) * std::size_t(fw) + std::size_t(x)];
    }
    return image;
}

// GIF stores sizes in 16 bits, hence 65535. The measurement length is ignored.
bool CanSaveGif(const PackedDib& image, std::size_t) {
    return image.bitCount() <= 8 && !IsMosaic(image) && image.width() <= 65535 &&
           std::abs(image.height()) <= 65535;
}

// Serves the error paths; the successful path closes the file itself to see the result.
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
        error = "GIF holds palette images of up to 256 colors only";
        return false;
    }
    const int bits = image.bitCount();
    const int w = image.width(), h = std::abs(image.height());
    // GifMakeMapObject accepts powers of two, so the table has 256 entries whatever the picture
    // uses, with black behind the real colours.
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
    // The table goes out as the global one, and the single frame covers the whole screen without a
    // table of its own.
    if (EGifPutScreenDesc(raw, w, h, 8, 0, map.get()) != GIF_OK ||
        EGifPutImageDesc(raw, 0, 0, w, h, false, nullptr) != GIF_OK) {
        error = GifErrorText(raw->Error);
        return false;
    }
    std::vector<GifPixelType> line(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        // GIF rows run from the top. With a positive height topRow finds them; with a negative one
        // the stored order is already top first.
        const std::uint8_t* src = image.height() > 0 ? image.topRow(y) : image.row(y);
        // Leftmost pixels sit in the high bits. At 4 bits, x = 3 is the low nibble of byte 1; at 1
        // bit, x = 10 is bit 5 of byte 1.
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
    // Released first so the deleter does not close the handle again. Closing writes the end of the
    // file and can fail, so its result counts.
    GifFileType* done = gif.release();
    if (EGifCloseFile(done, &err) != GIF_OK) {
        error = GifErrorText(err);
        return false;
    }
    return true;
}

} // namespace

// Pictures come back with 8 bits per pixel even if they were saved from 1 or 4 bits.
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
