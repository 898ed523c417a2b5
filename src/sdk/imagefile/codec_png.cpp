// PNG through libpng: 8- and 16-bit grey, palette, 24- and 48-bit colour, kept exactly; deep images of
// fewer significant bits are stored at full scale with sBIT, EXIF in eXIf, measurement data in a
// private chunk.

#include "sdk/imagefile/codec_internal.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>

namespace fotrix {
namespace {

// Turns PNG bytes in memory into a PackedDib and writes a PackedDib to a PNG file, both through
// libpng. On reading, DecodePng owns the objects and ReadPngInto makes the libpng calls; then
// samples are scaled down, the mosaic code is put back and EXIF goes into the info record. On
// writing, PlanFor picks the PNG layout, EncodePng prepares rows at full scale and WritePngFrom
// sends them out. Errors in both directions go through PngError, which stores a text and jumps to
// the latest setjmp, so objects with destructors stay in the calling function. MakePngCodec hands
// these functions out.
constexpr png_byte kMeasureChunk[5] = {'s', 'c', 'M', 'd', 0};
// Four letters and a closing zero, the five-byte entry that libpng's chunk lists expect. The
// letter case has a meaning in PNG: the small first letter marks a chunk other readers may ignore,
// the small second one a private chunk.
constexpr png_byte kMosaicChunk[5] = {'s', 'c', 'B', 'y', 0};

// The length test comes first because png_sig_cmp reads eight bytes; it returns 0 on a match.
bool SniffPng(const std::uint8_t* d, std::size_t n) {
    return n >= 8 && png_sig_cmp(d, 0, 8) == 0;
}

// Serves libpng as both error pointer and read pointer. While reading, pos stays at or below size,
// and PngRead's bounds test relies on that. The writer uses the error field alone and leaves the
// rest empty.
struct PngIo {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
    std::string* error = nullptr;
};

// libpng requires that an error handler does not return, hence the jump. The text is stored only
// if none is there yet, so a more exact message set beforehand, such as the one from
// CreateBounded, survives. The temporary string is gone before the jump, which would otherwise
// skip its destructor.
void PngError(png_structp png, png_const_charp message) {
    auto* io = static_cast<PngIo*>(png_get_error_ptr(png));
    if (io && io->error && io->error->empty())
        *io->error = std::string("PNG: ") + message;
    png_longjmp(png, 1);
}

// An empty handler, since with a null one libpng would print its warnings to stderr.
void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep out, size_t n) {
    auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
    // Compared by subtraction, so that a huge n cannot wrap the sum of pos and n. With size 100
    // and pos 90, a request for 20 bytes exceeds the 10 left and fails; png_error does not come
    // back, so the copy below is not reached.
    if (n > io->size - io->pos)
        png_error(png, "the file ends before the image data (truncated file)");
    std::memcpy(out, io->data + io->pos, n);
    io->pos += n;
}

// Owns the read struct and its info struct. Either may fail to be created, so test the handle
// before use. It must live outside the function that calls setjmp, or a jump could pass over its
// destructor.
class PngReadHandle {
public:
    explicit PngReadHandle(PngIo* io) {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, io, PngError, PngWarning);
        if (png_)
            info_ = png_create_info_struct(png_);
    }
    ~PngReadHandle() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }
    explicit operator bool() const { return png_ && info_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

// 16-bit rows without alpha and interlace get their byte swap (and red/blue swap) from us.
bool OwnSixteenBitRows(int depth, int colorType, int interlace) {
    // ReadPngInto asks this for the red/blue swap, for the byte swap and for the choice of row
    // loop. The three answers have to agree: otherwise samples would be swapped twice or not at
    // all.
    return depth == 16 && interlace == PNG_INTERLACE_NONE &&
           (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_RGB);
}

// Built by shifts, so the result does not depend on the machine's byte order: bytes 0x12 0x34 give
// 0x1234.
inline std::uint16_t FromBigEndian(const std::uint8_t* p) {
    return std::uint16_t((p[0] << 8) | p[1]);
}

// Converts in place: row and out point at the same memory, and each pixel's result takes exactly
// the bytes its source took.
void FixSixteenBitRow(std::uint8_t* row, int width, bool rgb) {
    auto* out = reinterpret_cast<std::uint16_t*>(row);
    if (!rgb) {
        for (int x = 0; x < width; ++x)
            out[x] = FromBigEndian(row + 2 * x);
        return;
    }
    for (int x = 0; x < width; ++x, row += 6, out += 3) {
        // All three samples are read before the first is written, because out[0] covers the bytes
        // red came from.
        const std::uint16_t r = FromBigEndian(row), g = FromBigEndian(row + 2), b = FromBigEndian(row + 4);
        out[0] = b;
        out[1] = g;
        out[2] = r;
    }
}

// Row pointers in picture order (top first) into the image.
std::vector<png_bytep> TopDownRows(PackedDib& image) {
    // Needs a positive height, since the value is used directly as the element count. EncodePng,
    // which may get a negative height, builds its own list.
    const int rows = image.height();
    std::vector<png_bytep> pointers(static_cast<std::size_t>(rows));
    for (int y = 0; y < rows; ++y)
        pointers[std::size_t(y)] = image.topRow(y);
    return pointers;
}

// Bounds on what a file's header and chunks can make libpng allocate: no ancillary chunk can need
// more memory than the file holds (plus headroom for compressed data such as the EXIF block), the
// number of kept chunks is small, the picture's sides stay within what the pixel bound could allow,
// and text, colour profiles and suggested palettes, which nothing here uses, are skipped unread.
void LimitPngRead(png_structp png, std::size_t fileSize) {
    // The larger of the file size and 8 MiB: a 1 MiB file may still unpack an 8 MiB chunk, a 50
    // MiB file gets 50 MiB.
    png_set_chunk_malloc_max(png, std::max<png_alloc_size_t>(fileSize, png_alloc_size_t(8) << 20));
    png_set_chunk_cache_max(png, 128);
    // 16,777,216 pixels for either side.
    constexpr png_uint_32 kMaxSide = png_uint_32(1) << 24;
    png_set_user_limits(png, kMaxSide, kMaxSide);
    // Five names of five bytes each. The count passed below is in names, not bytes, and has to
    // change together with this table.
    static constexpr png_byte kSkipped[] = {'t', 'E', 'X', 't', 0,   'z', 'T', 'X', 't', 0,   'i', 'T', 'X',
                                            't', 0,   'i', 'C', 'C', 'P', 0,   's', 'P', 'L', 'T', 0};
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, 5);
}

// Everything that can longjmp runs in here; the objects it fills live in the caller.
bool ReadPngInto(PngReadHandle& h, PngIo& io, PackedDib& image, std::vector<png_bytep>& rows,
                 bool wantMeasurement, DecodedExtras& extras, std::vector<std::uint8_t>& exif,
                 DWORD& mosaic) {
    png_structp png = h.png();
    png_infop info = h.info();
    // setjmp gives 0 on the first pass and nonzero when PngError jumps back. Do not add locals
    // with destructors below: a jump over them is undefined behaviour. That is why image, rows and
    // exif come in by reference.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &io, PngRead);
    LimitPngRead(png, io.size);
    // libpng drops chunks it does not know unless told to keep them. This has to come before
    // png_read_info, because WritePngFrom places both chunks ahead of the pixels.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, kMeasureChunk, 1);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, kMosaicChunk, 1);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    int bitCount = 24;
    bool palette = false;
    png_color_8p sig = nullptr;
    const bool hasSig = png_get_sBIT(png, info, &sig) != 0 && sig;
    // Chooses the DIB's bit count and registers the matching libpng conversions. They must all be
    // in place before png_read_update_info, which fixes the row format.
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_strip_alpha(png);
        // Scales as well as unpacks: a 4-bit grey value of 5 becomes 85.
        if (depth < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        bitCount = depth == 16 ? 16 : 8;
        // A 16-bit grey file with sBIT 12 becomes a 12-bit image. Its samples are still at full
        // scale here; DecodePng brings them down afterwards.
        if (depth == 16 && hasSig && sig->gray >= 9 && sig->gray < 16)
            bitCount = sig->gray;
        break;
    case PNG_COLOR_TYPE_PALETTE:
        // Unpacks to one byte per pixel without scaling, because the values are indices into the
        // colour table: 3 has to stay 3.
        if (depth < 8)
            png_set_packing(png);
        bitCount = 8;
        palette = true;
        break;
    default: // RGB, RGBA
        if (colorType & PNG_COLOR_MASK_ALPHA)
            png_set_strip_alpha(png);
        if (!OwnSixteenBitRows(depth, colorType, interlace))
            png_set_bgr(png);
        bitCount = depth == 16 ? 48 : 24;
        // Deep colour has one depth for all three channels, so sBIT counts only when they agree:
        // 12, 12, 12 gives 36 bits, while unequal values leave 48.
        if (depth == 16 && hasSig && sig->red == sig->green && sig->green == sig->blue &&
            (sig->red == 10 || sig->red == 12 || sig->red == 14))
            bitCount = sig->red * 3;
        break;
    }
    if (depth == 16 && !OwnSixteenBitRows(depth, colorType, interlace))
        png_set_swap(png);
    // Must come before png_read_update_info. png_read_image then runs the interlace passes over
    // the same rows until they are complete.
    if (interlace != PNG_INTERLACE_NONE)
        png_set_interlace_handling(png);
    // Sized before libpng allocates its row buffers from the header's width.
    image = CreateBounded(width, height, bitCount, io.size, *io.error);
    // CreateBounded's message is already in the error string, so PngError keeps it and just jumps
    // back to the setjmp above.
    if (!image)
        png_error(png, io.error->c_str());
    png_read_update_info(png, info);
    if (palette) {
        png_colorp colors = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &colors, &count) && colors) {
            RGBQUAD* table = image.colorTable();
            // Clears the full table first, so an index beyond the file's palette shows black
            // instead of leftover memory.
            std::memset(table, 0, 256 * sizeof(RGBQUAD));
            for (int i = 0; i < count && i < 256; ++i)
                table[i] = RGBQUAD{colors[i].blue, colors[i].green, colors[i].red, 0};
        }
    }
    // The header carries the capture resolution in dots per inch; PNG keeps pixels per metre.
    png_uint_32 xppm = 0, yppm = 0;
    int unit = 0;
    // Without the metre unit pHYs gives just a pixel shape, so it is ignored. The upper bound
    // keeps the result below 2,540,000, well inside a LONG. Example: 11811 per metre times 0.0254
    // is 299.9994, stored as 300.
    if (png_get_pHYs(png, info, &xppm, &yppm, &unit) && unit == PNG_RESOLUTION_METER && xppm && yppm &&
        xppm < 100000000 && yppm < 100000000) {
        image.header()->biXPelsPerMeter = LONG(std::lround(xppm * 0.0254));
        image.header()->biYPelsPerMeter = LONG(std::lround(yppm * 0.0254));
    }
    rows = TopDownRows(image);
    if (OwnSixteenBitRows(depth, colorType, interlace)) {
        // Byte order (and red/blue) are fixed while each row is still in the cache: one pass
        // instead of libpng's two.
        for (png_bytep row : rows) {
            png_read_row(png, row, nullptr);
            FixSixteenBitRow(row, image.width(), colorType == PNG_COLOR_TYPE_RGB);
        }
    } else {
        png_read_image(png, rows.data());
    }
    // A file cut after its pixels still gives the picture; the trailing chunks are a bonus.
    if (setjmp(png_jmpbuf(png)) == 0)
        png_read_end(png, info);
    // The list belongs to the info struct and goes away with the handle, so the contents are
    // copied out below. If a name occurs twice, the later chunk replaces the earlier.
    png_unknown_chunkp chunks = nullptr;
    const int chunkCount = png_get_unknown_chunks(png, info, &chunks);
    for (int i = 0; i < chunkCount; ++i) {
        if (wantMeasurement && std::memcmp(chunks[i].name, kMeasureChunk, 4) == 0)
            extras.measurement.assign(chunks[i].data, chunks[i].data + chunks[i].size);
        // The size must be exactly four bytes, the form WritePngFrom stores.
        if (std::memcmp(chunks[i].name, kMosaicChunk, 4) == 0 && chunks[i].size == 4)
            std::memcpy(&mosaic, chunks[i].data, 4);
    }
    png_uint_32 exifSize = 0;
    png_bytep exifData = nullptr;
    if (png_get_eXIf_1(png, info, &exifSize, &exifData) && exifData)
        exif.assign(exifData, exifData + exifSize);
    return true;
}

// Keeps everything that owns memory in this frame, out of reach of libpng's jumps. The corrections
// after the read need no libpng calls. On failure the result is an empty image and error has a
// text.
PackedDib DecodePng(const std::uint8_t* d, std::size_t n, ImageFileInfo& info, bool wantMeasurement,
                    DecodedExtras& extras, std::string& error) {
    PngIo io{d, n, 0, &error};
    PngReadHandle h(&io);
    if (!h) {
        error = "PNG: out of memory";
        return {};
    }
    PackedDib image;
    std::vector<png_bytep> rows;
    std::vector<std::uint8_t> exif;
    DWORD mosaic = 0;
    if (!ReadPngInto(h, io, image, rows, wantMeasurement, extras, exif, mosaic)) {
        if (error.empty())
            error = "PNG: damaged file";
        return {};
    }
    // Samples of fewer significant bits come at full scale; files of ours from before kept them
    // unscaled, and stay as they are.
    if (const int bits = SignificantSampleBits(image); bits && SamplesAtFullScale(image, bits))
        ScaleSamplesDown(image, bits);
    // The code is taken over only if it is a known Bayer pattern and the image has 8 to 16 bits. A
    // 24-bit picture that carries the chunk keeps its header unchanged.
    if (mosaic && dib_is_bayer_fourcc(mosaic) && (image.bitCount() == 8 || image.bitCount() >= 9) &&
        image.bitCount() <= 16)
        image.header()->biCompression = mosaic;
    // A block that ParseExifBlock cannot read leaves info as it is, and the picture is still
    // returned.
    if (!exif.empty())
        if (auto fields = ParseExifBlock(exif.data(), exif.size()))
            ExifToInfo(*fields, info);
    return image;
}

// --- writing ---

class PngWriteHandle {
public:
    // libpng keeps the address of the member io_, so a handle must not be copied or moved. Output
    // goes through png_init_io, which leaves the error text as the one field in use.
    explicit PngWriteHandle(std::string* error) : io_{nullptr, 0, 0, error} {
        png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, &io_, PngError, PngWarning);
        if (png_)
            info_ = png_create_info_struct(png_);
    }
    ~PngWriteHandle() { png_destroy_write_struct(&png_, info_ ? &info_ : nullptr); }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }
    explicit operator bool() const { return png_ && info_; }

private:
    PngIo io_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

// The defaults describe 8-bit colour. The three flags turn into libpng conversions after the
// header is written; the other fields shape the header chunks.
struct PngWritePlan {
    int colorType = PNG_COLOR_TYPE_RGB;
    int depth = 8;
    int significant = 0; // sBIT when nonzero
    bool bgr = false;
    bool swap = false;
    bool filler = false;
    std::vector<png_color> palette;
};

PngWritePlan PlanFor(const PackedDib& image) {
    PngWritePlan p;
    const int bits = image.bitCount();
    // Palette images of up to 8 bits go out with their table. Mosaics, and 8-bit images whose
    // table is the plain grey ramp, fall through to the grey branches below.
    if (bits <= 8 && !IsMosaic(image) && !(bits == 8 && IsGreyIdentity(image))) {
        p.colorType = PNG_COLOR_TYPE_PALETTE;
        p.depth = bits;
        const RGBQUAD* t = image.colorTable();
        // PNG allows no more entries than the depth can address, 16 at 4 bits, even if the image
        // claims more.
        const std::uint32_t count = std::min<std::uint32_t>(image.colorCount(), 1u << bits);
        for (std::uint32_t i = 0; i < count; ++i)
            p.palette.push_back(png_color{t[i].rgbRed, t[i].rgbGreen, t[i].rgbBlue});
    } else if (bits == 8) {
        p.colorType = PNG_COLOR_TYPE_GRAY;
    } else if (bits >= 9 && bits <= 16) {
        p.colorType = PNG_COLOR_TYPE_GRAY;
        p.depth = 16;
        p.swap = true;
        // A 12-bit image gets depth 16 and sBIT 12; a full 16-bit one gets 0, so no sBIT is
        // written.
        p.significant = bits < 16 ? bits : 0;
    } else if (dib_is_deep_color(bits)) {
        p.depth = 16;
        p.bgr = p.swap = true;
        // Per channel: 36 bits give 12, while 48 bits give 0 and no sBIT.
        p.significant = bits < 48 ? bits / 3 : 0;
    } else {
        // What is left is 8-bit colour; at 32 bits the fourth byte of each pixel is dropped
        // through the filler.
        p.bgr = true;
        p.filler = bits == 32;
    }
    return p;
}

// The same rule as in ReadPngInto applies: libpng errors jump back to the setjmp, so vectors are
// passed in and no local here may need a destructor.
bool WritePngFrom(PngWriteHandle& h, std::FILE* file, const PackedDib& image, const PngWritePlan& plan,
                  const EncoderOptionRecord& options, const std::vector<std::uint8_t>& exif,
                  const std::uint8_t* measurement, std::size_t measurementLength,
                  std::vector<png_bytep>& rows) {
    png_structp png = h.png();
    png_infop info = h.info();
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    const int level = options[fotrix_options::kPngLevel];
    if (level == 0) {
        // The fast default: sub filter, level 1 and run-length matching beat the usual defaults
        // by a wide margin on camera pictures for little size.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_compression_level(png, Z_BEST_SPEED);
        png_set_compression_strategy(png, Z_RLE);
    } else {
        // The option is one above zlib's level: 1 means level 0, stored without compression, 7
        // means 6, and 10 or more means 9.
        png_set_compression_level(png, std::min(level - 1, 9));
    }
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(std::abs(image.height())), plan.depth,
                 plan.colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!plan.palette.empty())
        png_set_PLTE(png, info, plan.palette.data(), int(plan.palette.size()));
    if (plan.significant) {
        png_color_8 sig{};
        sig.red = sig.green = sig.blue = sig.gray = png_byte(plan.significant);
        png_set_sBIT(png, info, &sig);
    }
    if (!exif.empty())
        png_set_eXIf_1(png, info, png_uint_32(exif.size()), const_cast<png_bytep>(exif.data()));
    // Inverse of the reading side: 300 dots per inch divided by 0.0254 gives 11811 per metre,
    // which reads back as 300.
    if (image.header()->biXPelsPerMeter > 0 && image.header()->biYPelsPerMeter > 0)
        png_set_pHYs(png, info, png_uint_32(std::lround(image.header()->biXPelsPerMeter / 0.0254)),
                     png_uint_32(std::lround(image.header()->biYPelsPerMeter / 0.0254)),
                     PNG_RESOLUTION_METER);
    // Room for the two private chunks. Count and array must grow together if another is added.
    png_unknown_chunk chunks[2];
    int chunkCount = 0;
    DWORD mosaic = image.header()->biCompression;
    if (measurement && measurementLength) {
        std::memcpy(chunks[chunkCount].name, kMeasureChunk, 5);
        chunks[chunkCount].data = const_cast<png_bytep>(measurement);
        chunks[chunkCount].size = measurementLength;
        chunks[chunkCount].location = PNG_HAVE_IHDR;
        ++chunkCount;
    }
    if (IsMosaic(image)) {
        std::memcpy(chunks[chunkCount].name, kMosaicChunk, 5);
        chunks[chunkCount].data = reinterpret_cast<png_bytep>(&mosaic);
        chunks[chunkCount].size = 4;
        chunks[chunkCount].location = PNG_HAVE_IHDR;
        ++chunkCount;
    }
    if (chunkCount) {
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, kMeasureChunk, 1);
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, kMosaicChunk, 1);
        png_set_unknown_chunks(png, info, chunks, chunkCount);
    }
    // The conversions below come after the header. png_set_filler in particular looks at the
    // colour type written with it.
    png_write_info(png, info);
    if (plan.bgr)
        png_set_bgr(png);
    if (plan.swap)
        png_set_swap(png);
    if (plan.filler)
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, rows.data());
    // Without the info: libpng 1.6.39 would write the eXIf chunk a second time after the pixels.
    png_write_end(png, nullptr);
    return true;
}

// PlanFor ends in a catch-all branch, so no image is turned away here.
bool CanSavePng(const PackedDib&, std::size_t) {
    return true;
}

// The plan is made from the caller's image, and the scaled copy has to keep the same bit count for
// it to fit. Sample scaling is done before WritePngFrom, so an allocation failure there is
// reported without a jump.
bool EncodePng(const std::filesystem::path& path, const PackedDib& image, const ImageFileInfo& info,
               std::string& error) {
    FilePtr file = OpenForWrite(path, error);
    if (!file)
        return false;
    PngWriteHandle h(&error);
    if (!h) {
        error = "PNG: out of memory";
        return false;
    }
    const PngWritePlan plan = PlanFor(image);
    const ExifFields fields = ExifFromInfo(info);
    std::vector<std::uint8_t> exif;
    if (!fields.empty()) {
        exif = BuildExifBlock(fields);
        if (exif.size() > 6)
            exif.erase(exif.begin(), exif.begin() + 6); // eXIf holds the TIFF structure without the header
    }
    // PNG keeps samples at full scale; sBIT tells readers how many bits are significant.
    PackedDib scaled;
    if (const int bits = SignificantSampleBits(image)) {
        // A copy, because the caller's image must keep its samples at their own depth. Images that
        // need no scaling skip this and are written directly.
        scaled = image.Clone();
        if (!scaled) {
            error = "not enough memory to write the image";
            return false;
        }
        ScaleSamplesUp(scaled, bits);
    }
    const PackedDib& source = scaled ? scaled : image;
    const int rowsCount = std::abs(source.height());
    std::vector<png_bytep> rows(static_cast<std::size_t>(rowsCount));
    auto& writable = const_cast<PackedDib&>(source); // libpng's row type is not const; rows are only read
    // PNG wants the top row first. A negative height marks a DIB stored top-down, where row(y)
    // already counts from the top.
    for (int y = 0; y < rowsCount; ++y)
        rows[std::size_t(y)] = source.height() > 0 ? writable.topRow(y) : writable.row(y);
    if (!WritePngFrom(h, file.get(), source, plan, InfoEncoderOptions(info), exif, info.MeasurementData,
                      info.MeasurementData ? info.MeasurementDataLength : 0, rows)) {
        if (error.empty())
            error = "PNG: write failed";
        return false;
    }
    // The close can still fail when buffered bytes reach the disk, so its result decides.
    return CloseChecked(std::move(file), error);
}

} // namespace

// The way out of the unnamed namespace: the codec's functions are reached through this record. The
// flag matches the measurement chunk that reader and writer both handle.
FotrixCodec MakePngCodec() {
    FotrixCodec c;
    c.id = kFmtPng;
    c.extensions = {u"png"};
    c.name = u"PNG";
    c.description = u"Portable Network Graphics";
    c.flags = kFmtKeepsMeasurements;
    c.sniff = SniffPng;
    c.decode = DecodePng;
    c.encode = EncodePng;
    c.canSave = CanSavePng;
    c.hasOptionsDialog = true;
    return c;
}

} // namespace fotrix
