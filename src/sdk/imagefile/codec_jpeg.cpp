// JPEG through libjpeg-turbo: grey and colour, EXIF in APP1 (libexif), measurement data of up to
// 65000 bytes in an APP11 segment of our own.

#include "sdk/imagefile/codec_internal.h"

#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstring>

namespace fotrix {
namespace {

// Decodes and encodes JPEG through libjpeg, with EXIF and measurement data carried in marker
// segments. DecodeJpeg and DecodeJpegReduced share ReadJpegInto and then turn the picture upright;
// EncodeJpeg converts the picture to a kind JPEG takes and passes it to WriteJpegFrom. Libjpeg
// reports fatal errors by a jump out of its calls, so the two worker functions set the jump
// target, while their callers own the library state and the buffers, which are thus released
// normally after a failure.
constexpr char kMeasureTag[] = "SCOPEMSM";                  // followed by a zero byte
constexpr std::size_t kMeasureTagSize = sizeof kMeasureTag; // with the zero

// Working memory libjpeg may take besides the picture (coefficient buffers of progressive files).
constexpr std::uint64_t kMaxJpegWorkMemory = std::uint64_t(1) << 30;

bool SniffJpeg(const std::uint8_t* d, std::size_t n) {
    return n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF;
}

// mgr has to stay the first member: libjpeg hands back a pointer to it, and the callbacks cast
// that to the whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool truncated;
};

// Libjpeg requires that this does not return. The text is formatted before the jump, while the
// library state still describes the error.
void JpegErrorExit(j_common_ptr c) {
    auto* e = reinterpret_cast<JpegError*>(c->err);
    e->mgr.format_message(c, e->message);
    std::longjmp(e->jump, 1);
}

// Negative levels are warnings. An early end of data is the one remembered; other warnings and
// trace messages are dropped.
void JpegMessage(j_common_ptr c, int level) {
    auto* e = reinterpret_cast<JpegError*>(c->err);
    if (level < 0 && e->mgr.msg_code == JWRN_JPEG_EOF)
        e->truncated = true;
}

void InitError(JpegError& e) {
    std::memset(&e, 0, sizeof e);
    // Fills in libjpeg's default handlers, so our own must be set after it.
    jpeg_std_error(&e.mgr);
    e.mgr.error_exit = JpegErrorExit;
    e.mgr.emit_message = JpegMessage;
}

// Owns the libjpeg state outside the function that calls setjmp, so the destructor runs after a
// jump as well. cinfo_ points into error_, so an instance must stay where it was built.
class Decompressor {
public:
    Decompressor() {
        InitError(error_);
        cinfo_.err = &error_.mgr;
    }
    ~Decompressor() {
        if (created_)
            jpeg_destroy_decompress(&cinfo_);
    }
    jpeg_decompress_struct cinfo_{};
    JpegError error_;
    // Set once libjpeg has initialised cinfo_; destroying it is skipped before that.
    bool created_ = false;
};

// Every libjpeg call that can jump back runs here; the objects it fills belong to the caller.
// The smallest of libjpeg's DCT scales (1/8, 1/4, 1/2, whole) that keeps the picture at least
// minWidth x minHeight; none asked (0 x 0) is the whole picture.
int ReductionFor(JDIMENSION width, JDIMENSION height, int minWidth, int minHeight) {
    if (minWidth <= 0 && minHeight <= 0)
        return 1;
    // Tries the strongest reduction first and rounds up as libjpeg does. For 4000 x 3000 and at
    // least 900 x 600, 1/8 gives a width of 500, too small, and 1/4 gives 1000 x 750, so the
    // answer is 4.
    for (const JDIMENSION denom : {8u, 4u, 2u})
        if ((width + denom - 1) / denom >= JDIMENSION(std::max(minWidth, 0)) &&
            (height + denom - 1) / denom >= JDIMENSION(std::max(minHeight, 0)))
            return int(denom);
    return 1;
}

// Returns false with error set for refusals found here, or with error empty when libjpeg jumped;
// the caller then takes the text from d. Containers come in by reference because a jump would skip
// the destructors of locals.
bool ReadJpegInto(Decompressor& d, const std::uint8_t* data, std::size_t size, PackedDib& image,
                  std::string& error, bool wantMeasurement, DecodedExtras& extras,
                  std::vector<std::uint8_t>& exif, std::vector<std::uint8_t>& cmykRow, JpegScale& scale) {
    jpeg_decompress_struct& c = d.cinfo_;
    // Control returns here with a nonzero value when JpegErrorExit jumps.
    if (setjmp(d.error_.jump))
        return false;
    jpeg_create_decompress(&c);
    d.created_ = true;
    // Libjpeg reads from the caller's bytes without copying them, so they must last until decoding
    // ends.
    jpeg_mem_src(&c, data, static_cast<unsigned long>(size));
    // Only the markers read below are kept, each at most one segment long; libjpeg skips the rest
    // without storing them. Progressive scans keep coefficients for the whole picture, which the
    // pixel bound checked before decompressing covers.
    jpeg_save_markers(&c, JPEG_APP0 + 1, 0xFFFF);
    if (wantMeasurement)
        jpeg_save_markers(&c, JPEG_APP0 + 11, 0xFFFF);
    c.mem->max_memory_to_use = long(std::min<std::uint64_t>(kMaxJpegWorkMemory, std::uint64_t(LONG_MAX)));
    jpeg_read_header(&c, TRUE);
    bool cmyk = false;
    if (c.jpeg_color_space == JCS_GRAYSCALE) {
        c.out_color_space = JCS_GRAYSCALE;
    } else if (c.jpeg_color_space == JCS_CMYK || c.jpeg_color_space == JCS_YCCK) {
        // Libjpeg turns YCCK into CMYK but not CMYK into RGB, so that last step is done by hand
        // below.
        c.out_color_space = JCS_CMYK;
        cmyk = true;
    } else {
        c.out_color_space = JCS_EXT_BGR;
    }
    const int bitCount = c.out_color_space == JCS_GRAYSCALE ? 8 : 24;
    c.scale_num = 1;
    c.scale_denom = unsigned(ReductionFor(c.image_width, c.image_height, scale.minWidth, scale.minHeight));
    // Works out the reduced size without starting to decompress, so the picture can be created, or
    // refused, first.
    jpeg_calc_output_dimensions(&c);
    scale.fullWidth = int(c.image_width);
    scale.fullHeight = int(c.image_height);
    image = CreateBounded(c.output_width, c.output_height, bitCount, size, error);
    if (!image)
        return false;
    // The header carries the capture resolution in dots per inch.
    if (c.saw_JFIF_marker && c.X_density > 0 && c.Y_density > 0 &&
        (c.density_unit == 1 || c.density_unit == 2)) {
        // Unit 2 is dots per centimetre: 118 becomes 299.72 and is rounded to 300 per inch.
        const double perInch = c.density_unit == 2 ? 2.54 : 1.0;
        image.header()->biXPelsPerMeter = LONG(std::lround(c.X_density * perInch));
        image.header()->biYPelsPerMeter = LONG(std::lround(c.Y_density * perInch));
    }
    jpeg_start_decompress(&c);
    if (cmyk)
        cmykRow.resize(std::size_t(c.output_width) * 4);
    while (c.output_scanline < c.output_height) {
        const int y = int(c.output_scanline);
        // Scanlines arrive from the top. CMYK needs four bytes per pixel, so it goes through a row
        // buffer instead of straight into the picture.
        JSAMPROW row = cmyk ? cmykRow.data() : image.topRow(y);
        jpeg_read_scanlines(&c, &row, 1);
        if (cmyk) {
            // Adobe writes CMYK inverted: the stored value is already 255 - ink.
            std::uint8_t* out = image.topRow(y);
            for (JDIMENSION x = 0; x < c.output_width; ++x) {
                const std::uint8_t* p = &cmykRow[x * 4];
                // Each stored colour is scaled by the stored black: 200 with 128 gives 200 * 128 /
                // 255 = 100. Yellow gives blue, magenta green and cyan red.
                out[3 * x + 0] = std::uint8_t(p[2] * p[3] / 255);
                out[3 * x + 1] = std::uint8_t(p[1] * p[3] / 255);
                out[3 * x + 2] = std::uint8_t(p[0] * p[3] / 255);
            }
        }
        // At an early end libjpeg supplies an end marker of its own and goes on with made-up data;
        // stopping here lets the file be refused instead.
        if (d.error_.truncated)
            break;
    }
    if (d.error_.truncated) {
        error = "JPEG: the file ends before the image data (truncated file)";
        return false;
    }
    // Must come before jpeg_finish_decompress, which releases the saved markers. If several
    // segments match, the last one wins.
    for (jpeg_saved_marker_ptr m = c.marker_list; m; m = m->next) {
        if (m->marker == JPEG_APP0 + 1 && m->data_length > 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0)
            exif.assign(m->data, m->data + m->data_length);
        // The tag is compared with its closing zero, 9 bytes in all, and what follows is the
        // measurement data.
        if (wantMeasurement && m->marker == JPEG_APP0 + 11 && m->data_length >= kMeasureTagSize &&
            std::memcmp(m->data, kMeasureTag, kMeasureTagSize) == 0)
            extras.measurement.assign(m->data + kMeasureTagSize, m->data + m->data_length);
    }
    jpeg_finish_decompress(&c);
    return true;
}

PackedDib DecodeJpeg(const std::uint8_t* data, std::size_t size, ImageFileInfo& info, bool wantMeasurement,
                     DecodedExtras& extras, std::string& error) {
    Decompressor d;
    PackedDib image;
    std::vector<std::uint8_t> exif, cmykRow;
    // Left at 0 x 0, which asks for the full size.
    JpegScale whole;
    if (!ReadJpegInto(d, data, size, image, error, wantMeasurement, extras, exif, cmykRow, whole)) {
        // An empty error means that libjpeg jumped, so its own message is used.
        if (error.empty())
            error = std::string("JPEG: ") + d.error_.message;
        return {};
    }
    if (!exif.empty())
        if (auto fields = ParseExifBlock(exif.data(), exif.size())) {
            ExifToInfo(*fields, info);
            // When memory runs out OrientPicture returns an empty picture and sets error, and both
            // pass on to the caller.
            image = OrientPicture(std::move(image), fields->orientation, error);
        }
    return image;
}

// Counterpart of Decompressor, with the same rules: it outlives the jump, must not be moved, and
// destroys only what was created.
class Compressor {
public:
    Compressor() {
        InitError(error_);
        cinfo_.err = &error_.mgr;
    }
    ~Compressor() {
        if (created_)
            jpeg_destroy_compress(&cinfo_);
    }
    jpeg_compress_struct cinfo_{};
    JpegError error_;
    bool created_ = false;
};

// Expects 8-bit grey, 24-bit or 32-bit pixels, which EncodeJpeg arranges. The file stays the
// caller's to close, and segment is passed in so that a jump cannot leak it.
bool WriteJpegFrom(Compressor& k, std::FILE* file, const PackedDib& image, const EncoderOptionRecord& options,
                   const std::vector<std::uint8_t>& exif, const std::uint8_t* measurement,
                   std::size_t measurementLength, std::vector<std::uint8_t>& segment) {
    jpeg_compress_struct& c = k.cinfo_;
    if (setjmp(k.error_.jump))
        return false;
    jpeg_create_compress(&c);
    k.created_ = true;
    jpeg_stdio_dest(&c, file);
    c.image_width = JDIMENSION(image.width());
    c.image_height = JDIMENSION(std::abs(image.height()));
    const int bits = image.bitCount();
    if (bits == 8) {
        c.input_components = 1;
        c.in_color_space = JCS_GRAYSCALE;
    } else if (bits == 32) {
        c.input_components = 4;
        // The fourth byte of each pixel is skipped by the library.
        c.in_color_space = JCS_EXT_BGRX;
    } else {
        c.input_components = 3;
        c.in_color_space = JCS_EXT_BGR;
    }
    // Picks defaults from the input colour space, so that must be set before, and the density,
    // quality and sampling settings after.
    jpeg_set_defaults(&c);
    if (image.header()->biXPelsPerMeter > 0 && image.header()->biYPelsPerMeter > 0) {
        // The header values go out as dots per inch, as ReadJpegInto stores them, capped to the 16
        // bits the field has.
        c.density_unit = 1;
        c.X_density = UINT16(std::min<LONG>(image.header()->biXPelsPerMeter, 65535));
        c.Y_density = UINT16(std::min<LONG>(image.header()->biYPelsPerMeter, 65535));
    }
    const int quality = options[fotrix_options::kJpegQuality];
    // A quality outside 1..100, such as an unset 0, falls back to 90.
    jpeg_set_quality(&c, quality >= 1 && quality <= 100 ? quality : 90, TRUE);
    if (options[fotrix_options::kJpegProgressive])
        jpeg_simple_progression(&c);
    // Factors of 1 keep colour at full resolution instead of libjpeg's default of halving it both
    // ways. Grey has a single component and is left alone.
    if (options[fotrix_options::kJpegSubsampling] && c.num_components == 3)
        for (int i = 0; i < 3; ++i)
            c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&c, TRUE);
    // Markers must be written after the start and before the first row. A segment's 16-bit length
    // counts its own two bytes, which leaves 65533 for data; a larger block is left out.
    if (!exif.empty() && exif.size() <= 65533)
        jpeg_write_marker(&c, JPEG_APP0 + 1, exif.data(), unsigned(exif.size()));
    if (measurement && measurementLength && measurementLength <= kJpegMeasurementLimit) {
        segment.assign(kMeasureTag, kMeasureTag + kMeasureTagSize);
        segment.insert(segment.end(), measurement, measurement + measurementLength);
        jpeg_write_marker(&c, JPEG_APP0 + 11, segment.data(), unsigned(segment.size()));
    }
    while (c.next_scanline < c.image_height) {
        const int y = int(c.next_scanline);
        // Libjpeg's row type is not const, though it just reads the rows. The height's sign
        // decides which accessor yields the top row first.
        JSAMPROW row = const_cast<JSAMPROW>(image.height() > 0 ? image.topRow(y) : image.row(y));
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    return true;
}

// WriteJpegFrom leaves out measurement data above the limit without an error, so the refusal has
// to happen here.
bool CanSaveJpeg(const PackedDib& image, std::size_t measurementLength) {
    return !IsMosaic(image) && measurementLength <= kJpegMeasurementLimit;
}

bool EncodeJpeg(const std::filesystem::path& path, const PackedDib& source, const ImageFileInfo& info,
                std::string& error) {
    // JPEG holds 8-bit grey or colour; everything else is converted first.
    PackedDib converted;
    const PackedDib* image = &source;
    const int bits = source.bitCount();
    // Grey whose table is the plain ramp can go out as it is. An 8-bit grey table in another order
    // is converted so that the bytes become the grey values; colour tables and smaller depths go
    // to 24 bits.
    if (bits == 8 && IsGreyIdentity(source)) {
    } else if ((bits >= 9 && bits <= 16) || (bits <= 8 && Fotrix_IsGreyTable(source) && bits == 8)) {
        converted = Fotrix_ConvertToGrey8(source);
    } else if (bits != 24 && bits != 32) {
        converted = Fotrix_ConvertTo24(source);
    }
    if (converted) {
        // Carries the source's resolution over, because WriteJpegFrom reads it from the picture it
        // is given.
        converted.header()->biXPelsPerMeter = source.header()->biXPelsPerMeter;
        converted.header()->biYPelsPerMeter = source.header()->biYPelsPerMeter;
        // Nothing was converted if this is not reached: a picture that still needs it means the
        // conversion failed.
        image = &converted;
    } else if (image->bitCount() == 8 && !IsGreyIdentity(*image)) {
        error = "not enough memory to convert the image";
        return false;
    } else if (!(image->bitCount() == 8 || image->bitCount() == 24 || image->bitCount() == 32)) {
        error = "not enough memory to convert the image";
        return false;
    }
    // Opened after the conversions, so running out of memory there leaves an existing file
    // untouched.
    FilePtr file = OpenForWrite(path, error);
    if (!file)
        return false;
    const ExifFields fields = ExifFromInfo(info);
    std::vector<std::uint8_t> exif;
    if (!fields.empty())
        exif = BuildExifBlock(fields);
    Compressor k;
    std::vector<std::uint8_t> segment;
    if (!WriteJpegFrom(k, file.get(), *image, InfoEncoderOptions(info), exif, info.MeasurementData,
                       info.MeasurementData ? info.MeasurementDataLength : 0, segment)) {
        error = std::string("JPEG: ") + k.error_.message;
        return false;
    }
    // Buffered data may reach the disk only at this point, so a full disk can still show up as a
    // failure here.
    return CloseChecked(std::move(file), error);
}

} // namespace

FotrixCodec MakeJpegCodec() {
    FotrixCodec c;
    c.id = kFmtJpeg;
    c.extensions = {u"jpg", u"jpeg", u"jpe", u"jfif"};
    c.name = u"JPEG";
    c.description = u"JPEG";
    c.flags = kFmtKeepsMeasurements;
    c.sniff = SniffJpeg;
    c.decode = DecodeJpeg;
    c.encode = EncodeJpeg;
    c.canSave = CanSaveJpeg;
    // Matches the fallback quality in WriteJpegFrom.
    c.defaultOptions[fotrix_options::kJpegQuality] = 90;
    c.hasOptionsDialog = true;
    return c;
}

PackedDib DecodeJpegReduced(const std::uint8_t* data, std::size_t size, JpegScale& scale,
                            std::string& error) {
    Decompressor d;
    PackedDib image;
    DecodedExtras extras;
    std::vector<std::uint8_t> exif, cmykRow;
    // Measurement data is not asked for, so extras stays empty.
    if (!ReadJpegInto(d, data, size, image, error, false, extras, exif, cmykRow, scale)) {
        if (error.empty())
            error = std::string("JPEG: ") + d.error_.message;
        return {};
    }
    if (!exif.empty())
        if (auto fields = ParseExifBlock(exif.data(), exif.size())) {
            image = OrientPicture(std::move(image), fields->orientation, error);
            // The full size was read as stored, so it must turn with the picture: 4000 x 3000 with
            // orientation 6 is reported as 3000 x 4000.
            if (fields->orientation >= 5 && fields->orientation <= 8) // turned a quarter
                std::swap(scale.fullWidth, scale.fullHeight);
        }
    return image;
}

} // namespace fotrix
