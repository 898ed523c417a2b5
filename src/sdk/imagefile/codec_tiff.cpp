// TIFF through libtiff: grey, palette, 24- and 48-bit colour and 16-bit grey, 16 bits per sample
// kept (10- to 14-bit samples stored at full scale); float and signed grey spread to 16 bits; the
// orientation tag applied; EXIF and GPS in their sub-directories; measurement data, the bit count
// of deep images and a mosaic pattern in private tags.

#include "sdk/imagefile/codec_internal.h"
#include "sdk/imagefile/tiff_rows.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace fotrix {
namespace {

// Reads TIFF and DNG from memory into a PackedDib and writes both formats through one shared
// routine on top of libtiff. DecodeTiff gathers the layout, picks one of four reading roads by
// sample kind, then corrects grey range, palette, mosaic code, depth and orientation, and reads
// EXIF last. EncodeTiffOrDng fills strips from a plan made by PlanFor, then writes EXIF and GPS
// sub-directories and patches their offsets into the page. The private tags must be registered
// before a file is opened. libtiff errors collect in the caller's string through RecordError,
// first one kept.
constexpr ttag_t kTagMeasurement = 65100; // serialised measurement data
constexpr ttag_t kTagBitCount = 65101;    // biBitCount of deep colour and 9..15-bit grey
constexpr ttag_t kTagMosaic = 65102;      // FOURCC of a raw mosaic
// 1: samples of fewer significant bits than 16 are stored at full scale, as other programs show
// them; files without it (written before) hold them unscaled.
constexpr ttag_t kTagFullScale = 65103;

// The two counts are for reading and writing, and the last number says whether a count is passed
// along with the value. The measurement block has a variable length with a 32-bit count, so get
// and set calls for it pass a std::uint32_t and a pointer. The other three are single values
// without a count.
const TIFFFieldInfo kPrivateFields[] = {
    {kTagMeasurement, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_UNDEFINED, FIELD_CUSTOM, 1, 1,
     const_cast<char*>("ScopeMeasurements")},
    {kTagBitCount, 1, 1, TIFF_SHORT, FIELD_CUSTOM, 1, 0, const_cast<char*>("ScopeBitCount")},
    {kTagMosaic, 1, 1, TIFF_LONG, FIELD_CUSTOM, 1, 0, const_cast<char*>("ScopeMosaic")},
    {kTagFullScale, 1, 1, TIFF_SHORT, FIELD_CUSTOM, 1, 0, const_cast<char*>("ScopeFullScale")},
};

// The extender installed before ours, if there was one. It is set once in RegisterPrivateTags.
TIFFExtendProc g_parentExtender = nullptr;

// libtiff calls this while it sets up a directory. Passing the call on keeps tags that other code
// in the process has registered.
void ExtendTags(TIFF* tif) {
    TIFFMergeFieldInfo(tif, kPrivateFields, sizeof kPrivateFields / sizeof kPrivateFields[0]);
    if (g_parentExtender)
        g_parentExtender(tif);
}

// Must run once per process: a second registration would return ExtendTags itself as the parent,
// and it would then call itself without end.
void RegisterPrivateTags() {
    static std::once_flag once;
    std::call_once(once, [] { g_parentExtender = TIFFSetTagExtender(ExtendTags); });
}

// Little-endian files begin with II and big-endian ones with MM, followed by 42 for classic TIFF
// or 43 for BigTIFF in that byte order.
bool SniffTiff(const std::uint8_t* d, std::size_t n) {
    return n >= 4 && ((d[0] == 'I' && d[1] == 'I' && (d[2] == 42 || d[2] == 43) && d[3] == 0) ||
                      (d[0] == 'M' && d[1] == 'M' && d[2] == 0 && (d[3] == 42 || d[3] == 43)));
}

// A read position over bytes owned by the caller of DecodeTiff. The bytes must stay valid until
// the TIFF is closed.
struct MemoryStream {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

// Gives fewer bytes than asked for near the end and 0 at the end. libtiff sees the short count and
// reports the damage itself.
tmsize_t MemRead(thandle_t h, void* buf, tmsize_t n) {
    auto* s = static_cast<MemoryStream*>(h);
    if (n <= 0 || s->pos >= s->size)
        return 0;
    const std::size_t count = std::min<std::size_t>(std::size_t(n), s->size - s->pos);
    std::memcpy(buf, s->data + s->pos, count);
    s->pos += count;
    return tmsize_t(count);
}
// The stream is for reading, so no byte is accepted.
tmsize_t MemWrite(thandle_t, void*, tmsize_t) {
    return 0;
}
toff_t MemSeek(thandle_t h, toff_t off, int whence) {
    auto* s = static_cast<MemoryStream*>(h);
    std::uint64_t base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? s->size : 0;
    // toff_t is unsigned, so a backward step arrives as a huge number and the sum wraps to the
    // right place: from 100, a step of -20 gives 80. The test below refuses a step that would pass
    // the start.
    const std::uint64_t target = base + off;
    if (whence != SEEK_SET && std::int64_t(off) < 0 && std::uint64_t(-std::int64_t(off)) > base)
        return toff_t(-1);
    // Clamped to the end, which keeps pos within size; the returned position can therefore be
    // lower than the one asked for.
    s->pos = std::size_t(std::min<std::uint64_t>(target, s->size));
    return s->pos;
}
// Nothing to release, as the bytes belong to the caller.
int MemClose(thandle_t) {
    return 0;
}
toff_t MemSize(thandle_t h) {
    return static_cast<MemoryStream*>(h)->size;
}
// Hands libtiff the block itself, so data can be used in place without going through MemRead.
int MemMap(thandle_t h, void** base, toff_t* size) {
    auto* s = static_cast<MemoryStream*>(h);
    *base = const_cast<std::uint8_t*>(s->data);
    *size = s->size;
    return 1;
}
void MemUnmap(thandle_t, void*, toff_t) {}

// The first message is kept because later ones are often just consequences of it. Long texts are
// cut at 511 characters. Returning 1 tells libtiff the message is dealt with, which keeps it from
// the global handler.
int RecordError(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
    auto* error = static_cast<std::string*>(user);
    if (error->empty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, fmt, ap);
        *error = std::string("TIFF: ") + (module ? std::string(module) + ": " : std::string()) + text;
    }
    return 1;
}
// Returning 1 ends the matter here, so warnings do not reach libtiff's global handler.
int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// Closing also writes out pending data, but reports nothing. EncodeTiffOrDng therefore takes the
// pointer back on its last step and flushes first.
struct TiffCloser {
    void operator()(TIFF* t) const {
        if (t)
            TIFFClose(t);
    }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

struct OptionsFree {
    void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

// The error string's address is kept by the opened TIFF, so the string must outlive it. A fileSize
// of 0, as the writer passes, leaves single allocations unlimited. For reading, the limit grows
// with the file but does not fall below kMinDecodeBudget.
std::unique_ptr<TIFFOpenOptions, OptionsFree> MakeOptions(std::string* error, std::uint64_t fileSize) {
    std::unique_ptr<TIFFOpenOptions, OptionsFree> o(TIFFOpenOptionsAlloc());
    TIFFOpenOptionsSetErrorHandlerExtR(o.get(), RecordError, error);
    TIFFOpenOptionsSetWarningHandlerExtR(o.get(), IgnoreWarning, nullptr);
    if (fileSize)
        TIFFOpenOptionsSetMaxSingleMemAlloc(o.get(),
                                            tmsize_t(std::max(kMinDecodeBudget, fileSize * kMaxExpansion)));
    return o;
}

// Reads from whichever directory is current, so the same call serves the page, EXIF and GPS. The
// text is copied because libtiff owns it; a missing tag gives an empty string.
std::string GetAscii(TIFF* tif, ttag_t tag) {
    const char* value = nullptr;
    if (TIFFGetField(tif, tag, &value) && value)
        return value;
    return {};
}

// Copies one decoded scanline (contiguous samples) into a DIB row.
void StoreRow(const TiffLayout& l, const std::uint8_t* src, std::uint8_t* dst, int outBits) {
    // The output depth separates colour from the rest, and the file's sample depth then picks the
    // grey or index format. Colour is turned from the file's red, green, blue into the DIB's blue,
    // green, red.
    const std::uint32_t w = l.width;
    if (outBits == 24 && l.spp == 3) {
        // The common case with a fixed step, which the compiler turns into shuffles.
        for (std::uint32_t x = 0; x < w; ++x) {
            dst[3 * x] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x];
        }
    } else if (outBits == 24) {
        // Steps by the file's sample count, so alpha and further channels are passed over.
        for (std::uint32_t x = 0; x < w; ++x, src += l.spp, dst += 3) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        }
    } else if (outBits >= 30) { // 16-bit colour
        const auto* s = reinterpret_cast<const std::uint16_t*>(src);
        auto* d = reinterpret_cast<std::uint16_t*>(dst);
        for (std::uint32_t x = 0; x < w; ++x, s += l.spp, d += 3) {
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
        }
    } else if (l.bps > 8 && l.bps < 16) {
        // Packed grey of 9 to 15 bits, first sample in the highest bits: unpacked to one 16-bit word
        // each, at its own depth.
        const int bps = l.bps;
        const std::uint32_t mask = (1u << bps) - 1;
        const std::size_t lineBytes = (std::size_t(w) * std::size_t(bps) + 7) / 8;
        auto* d = reinterpret_cast<std::uint16_t*>(dst);
        // Example with 12 bits and the bytes AB CD EF: sample 1 starts at bit 12, which is byte 1,
        // bit 4. The window is CDEF00, shifted right by 24 - 4 - 12 = 8 and masked to DEF; sample
        // 0 gives ABC. A 24-bit window is enough, since 7 bits of offset and 15 of sample make 22.
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::size_t bit = std::size_t(x) * std::size_t(bps);
            const std::size_t at = bit / 8;
            std::uint32_t window = std::uint32_t(src[at]) << 16;
            // The last sample of a line may end before the window does. Bytes beyond the line are
            // taken as zero instead of being read.
            if (at + 1 < lineBytes)
                window |= std::uint32_t(src[at + 1]) << 8;
            if (at + 2 < lineBytes)
                window |= src[at + 2];
            d[x] = std::uint16_t((window >> (24 - int(bit % 8) - bps)) & mask);
        }
    } else if (l.bps == 16 || l.bps == 8) {
        const std::size_t bytes = l.bps / 8;
        if (l.spp == 1) {
            std::memcpy(dst, src, std::size_t(w) * bytes);
        } else {
            // Keeps the first sample of each pixel, the grey one, and leaves out the extra
            // channels.
            for (std::uint32_t x = 0; x < w; ++x)
                std::memcpy(dst + x * bytes, src + std::size_t(x) * l.spp * bytes, bytes);
        }
    } else { // 1, 2 or 4 bits, one sample: unpack to one byte per pixel
        const int bps = l.bps;
        const int perByte = 8 / bps;
        const int mask = (1 << bps) - 1;
        for (std::uint32_t x = 0; x < w; ++x) {
            // The leftmost pixel sits in the highest bits. With 2 bits, pixel 1 is shifted by (4 -
            // 1 - 1) * 2 = 4, so byte 0x30 gives 3. Values are not stretched here, because palette
            // indices must stay as they are; DecodeTiff stretches grey later.
            const int shift = (perByte - 1 - int(x % perByte)) * bps;
            dst[x] = std::uint8_t((src[x / perByte] >> shift) & mask);
        }
    }
}

// The fallback for kinds without a reader of their own, such as 8-bit CMYK or YCbCr. libtiff
// converts to 8-bit RGBA and the alpha is dropped, so image must be a 24-bit one.
bool ReadViaRgba(TIFF* tif, const TiffLayout& l, PackedDib& image, std::uint16_t orientation,
                 std::string& error) {
    char why[1024] = {};
    // Asked first because it gives a reason that can be shown to the user.
    if (!TIFFRGBAImageOK(tif, why)) {
        error = std::string("TIFF: this kind of image is not supported (") + why + ")";
        return false;
    }
    // The image was sized within the file's budget already; the raster is 4/3 of it. Asking for
    // the file's own orientation keeps the stored order, which is turned upright afterwards as on
    // every other road.
    std::vector<std::uint32_t> raster(std::size_t(l.width) * l.height);
    // The last argument, 0, lets libtiff carry on after a damaged part instead of stopping at the
    // first error.
    if (!TIFFReadRGBAImageOriented(tif, l.width, l.height, raster.data(), orientation, 0))
        return false;
    for (std::uint32_t y = 0; y < l.height; ++y) {
        std::uint8_t* d = image.topRow(int(y));
        const std::uint32_t* s = raster.data() + std::size_t(y) * l.width;
        for (std::uint32_t x = 0; x < l.width; ++x, d += 3) {
            d[0] = std::uint8_t(TIFFGetB(s[x]));
            d[1] = std::uint8_t(TIFFGetG(s[x]));
            d[2] = std::uint8_t(TIFFGetR(s[x]));
        }
    }
    return true;
}

// Changes the current directory of tif, which afterwards no longer stands on the image. Callers
// must have read what they need from the page before this call.
void ReadExif(TIFF* tif, ExifFields& f) {
    f.model = GetAscii(tif, TIFFTAG_MODEL);
    f.description = GetAscii(tif, TIFFTAG_IMAGEDESCRIPTION);
    f.artist = GetAscii(tif, TIFFTAG_ARTIST);
    f.copyright = GetAscii(tif, TIFFTAG_COPYRIGHT);
    // Both offsets are fetched now, while the page is still current. Once the EXIF directory is
    // loaded, the GPS pointer could not be read from the page.
    toff_t exifOffset = 0, gpsOffset = 0;
    const bool hasExif = TIFFGetField(tif, TIFFTAG_EXIFIFD, &exifOffset) && exifOffset;
    const bool hasGps = TIFFGetField(tif, TIFFTAG_GPSIFD, &gpsOffset) && gpsOffset;
    if (hasExif && TIFFReadEXIFDirectory(tif, exifOffset)) {
        f.dateOriginal = GetAscii(tif, EXIFTAG_DATETIMEORIGINAL);
        f.dateDigitized = GetAscii(tif, EXIFTAG_DATETIMEDIGITIZED);
        f.imageId = GetAscii(tif, EXIFTAG_IMAGEUNIQUEID);
        f.serial = GetAscii(tif, EXIFTAG_BODYSERIALNUMBER);
        std::uint32_t count = 0;
        const std::uint8_t* comment = nullptr;
        // The first eight bytes name the character set, so a comment of eight bytes or fewer has
        // no text. A set other than the two below leaves the comment empty.
        if (TIFFGetField(tif, EXIFTAG_USERCOMMENT, &count, &comment) && comment && count > 8) {
            if (std::memcmp(comment, "ASCII\0\0\0", 8) == 0) {
                const char* s = reinterpret_cast<const char*>(comment + 8);
                // The text may be padded with zeros or lack a terminator; strnlen covers both.
                f.comment.assign(s, strnlen(s, count - 8));
            } else if (std::memcmp(comment, "UNICODE\0", 8) == 0) {
                std::u16string text;
                // Byte pairs are taken low byte first, the order WriteExifDirectories uses. An odd
                // byte at the end is ignored, and a zero ends the text.
                for (std::uint32_t i = 8; i + 1 < count; i += 2) {
                    const char16_t c = char16_t(comment[i] | (comment[i + 1] << 8));
                    if (!c)
                        break;
                    text.push_back(c);
                }
                std::string utf8;
                // Converts to UTF-8 by value range: U+00E9 is below 0x800 and becomes C3 A9.
                for (char16_t c : text) {
                    if (c < 0x80)
                        utf8.push_back(char(c));
                    else if (c < 0x800) {
                        utf8.push_back(char(0xC0 | (c >> 6)));
                        utf8.push_back(char(0x80 | (c & 0x3F)));
                    } else {
                        utf8.push_back(char(0xE0 | (c >> 12)));
                        utf8.push_back(char(0x80 | ((c >> 6) & 0x3F)));
                        utf8.push_back(char(0x80 | (c & 0x3F)));
                    }
                }
                f.comment = utf8;
            }
        }
        // libtiff hands single-value EXIF rationals back as float, whatever was set.
        double exposure = 0;
        // The variable passed to TIFFGetField must have the size libtiff writes, so its field
        // record is asked: 4 bytes means float, otherwise a double is used. A wrong guess would
        // overwrite memory or leave half a value.
        const TIFFField* field = TIFFFieldWithTag(tif, EXIFTAG_EXPOSURETIME);
        bool gotExposure = false;
        if (field && TIFFFieldSetGetSize(field) == 4) {
            float value = 0;
            gotExposure = TIFFGetField(tif, EXIFTAG_EXPOSURETIME, &value) != 0;
            exposure = value;
        } else if (field) {
            gotExposure = TIFFGetField(tif, EXIFTAG_EXPOSURETIME, &exposure) != 0;
        }
        // Below 2147 seconds the microsecond count stays within 32 bits: 2,147,000,000 against a
        // limit of 2,147,483,647.
        if (gotExposure && exposure > 0 && exposure < 2147) {
            // libtiff gives the rational as a double; microseconds keep it exact enough.
            const double micro = exposure * 1e6;
            // Shorter than one microsecond would round to a zero or false numerator, so the
            // exposure is left unset.
            if (micro >= 1) {
                f.exposureNum = std::int32_t(std::llround(micro));
                f.exposureDen = 1000000;
                // Removes common tens to get a readable fraction: 0.01 s starts as 10000/1000000
                // and ends as 1/100.
                while (f.exposureNum % 10 == 0 && f.exposureDen > 1) {
                    f.exposureNum /= 10;
                    f.exposureDen /= 10;
                }
            }
        }
    }
    if (hasGps && TIFFReadGPSDirectory(tif, gpsOffset)) {
        // Reads one coordinate as millionths of a degree. It reports false when the value is
        // missing or out of range.
        auto coordinate = [&](ttag_t refTag, ttag_t valueTag, double limit, std::int32_t& out) {
            const std::string ref = GetAscii(tif, refTag);
            double* dms = nullptr;
            if (!TIFFGetField(tif, valueTag, &dms) || !dms)
                return false;
            // Degrees, minutes and seconds to one number: 48, 30, 36 gives 48 + 0.5 + 0.01 =
            // 48.51, stored as 48510000.
            double v = dms[0] + dms[1] / 60.0 + dms[2] / 3600.0;
            if (ref == "S" || ref == "W")
                v = -v;
            // Written as a negated comparison so that a NaN, from a rational with zero below for
            // instance, is refused too.
            if (!(std::fabs(v) <= limit))
                return false;
            out = std::int32_t(std::lround(v * 1e6));
            return true;
        };
        std::int32_t lat = 0, lon = 0;
        // Latitude and longitude are taken over together or not at all, so half a position cannot
        // appear.
        if (coordinate(GPSTAG_LATITUDEREF, GPSTAG_LATITUDE, 90, lat) &&
            coordinate(GPSTAG_LONGITUDEREF, GPSTAG_LONGITUDE, 180, lon)) {
            f.hasGps = true;
            f.latitude = lat;
            f.longitude = lon;
        }
    }
}

// The header's resolution fields carry the capture resolution in dots per inch (not pixels per
// metre); files keep it as their resolution.
void ReadResolution(TIFF* tif, PackedDib& image) {
    // Both axes must be present. A missing unit tag means inches, the TIFF default.
    float x = 0, y = 0;
    std::uint16_t unit = RESUNIT_INCH;
    if (!TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x) || !TIFFGetField(tif, TIFFTAG_YRESOLUTION, &y))
        return;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    // Centimetres are converted with 2.54: 118.11 per centimetre becomes 300 per inch. With no
    // absolute unit the factor is 0 and the values are ignored, since they then describe just a
    // pixel shape.
    const double perInch = unit == RESUNIT_CENTIMETER ? 2.54 : unit == RESUNIT_INCH ? 1.0 : 0.0;
    // The negated comparisons also refuse NaN, and the bound of one million keeps lround's result
    // inside a LONG.
    if (perInch == 0 || !(x > 0) || !(y > 0) || x * perInch > 1e6 || y * perInch > 1e6)
        return;
    image.header()->biXPelsPerMeter = LONG(std::lround(x * perInch));
    image.header()->biYPelsPerMeter = LONG(std::lround(y * perInch));
}

// Stores the header values unconverted with the inch unit, the case ReadResolution reads with
// factor 1. A missing or negative value on either axis leaves the resolution out.
void WriteResolution(TIFF* t, const PackedDib& image) {
    const LONG x = image.header()->biXPelsPerMeter, y = image.header()->biYPelsPerMeter;
    if (x <= 0 || y <= 0)
        return;
    TIFFSetField(t, TIFFTAG_XRESOLUTION, float(x));
    TIFFSetField(t, TIFFTAG_YRESOLUTION, float(y));
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, std::uint16_t(RESUNIT_INCH));
}

// The FOURCC of a 2 x 2 colour-filter pattern (0 red, 1 green, 2 blue); 0 for any other.
std::uint32_t CfaFourCC(TIFF* tif) {
    std::uint16_t count = 0;
    const std::uint8_t* pattern = nullptr;
    // The count must be 4 before the loop below may read four entries.
    if (!TIFFGetField(tif, TIFFTAG_CFAPATTERN, &count, &pattern) || !pattern || count != 4)
        return 0;
    char letters[4];
    // Pattern 0, 1, 1, 2 gives the letters RGGB. An entry above 2 stands for another filter colour
    // and ends the search, which also keeps the index inside the string.
    for (int i = 0; i < 4; ++i) {
        if (pattern[i] > 2)
            return 0;
        letters[i] = "RGB"[pattern[i]];
    }
    const std::uint32_t code = MakeFourCC(letters[0], letters[1], letters[2], letters[3]);
    return dib_is_bayer_fourcc(code) ? code : 0;
}

// Supplies the wording for refusal messages; reading does not depend on it.
const char* PhotometricName(std::uint16_t photometric) {
    switch (photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
        return "grey";
    case PHOTOMETRIC_RGB:
        return "RGB";
    case PHOTOMETRIC_PALETTE:
        return "palette";
    case PHOTOMETRIC_SEPARATED:
        return "CMYK";
    case PHOTOMETRIC_YCBCR:
        return "YCbCr";
    case PHOTOMETRIC_CIELAB:
    case PHOTOMETRIC_ICCLAB:
    case PHOTOMETRIC_ITULAB:
        return "Lab";
    default:
        return "unknown color model";
    }
}

// Refusal of a sample count no reader here takes (colour, alpha and a few extra channels at most).
std::string UnsupportedSampleCount(const TiffLayout& l) {
    // An empty result means the count is accepted. Zero is refused as well, so the readers that
    // step by this count do move forward.
    constexpr std::uint16_t kMostSamples = 8;
    if (l.spp != 0 && l.spp <= kMostSamples)
        return {};
    return std::to_string(l.spp) + " samples per pixel are not supported (at most " +
           std::to_string(kMostSamples) + ")";
}

// Why an image none of the direct roads reads is refused, in the user's terms; empty when libtiff's
// RGBA road may still read it.
std::string UnsupportedKind(const TiffLayout& l) {
    // Reached when IsNumericGrey has not accepted the image, so the message can say that grey
    // images of this kind are supported.
    if (l.sampleFormat == SAMPLEFORMAT_IEEEFP || l.sampleFormat == SAMPLEFORMAT_INT)
        return std::string(l.sampleFormat == SAMPLEFORMAT_IEEEFP ? "floating-point" : "signed") + " " +
               std::to_string(l.bps) + "-bit " + PhotometricName(l.photometric) + " images with " +
               std::to_string(l.spp) + " samples per pixel are not supported (grey images are)";
    if (l.sampleFormat != SAMPLEFORMAT_UINT)
        return "the sample format " + std::to_string(l.sampleFormat) + " is not supported";
    // libtiff's RGBA road delivers 8 bits per channel, so deeper samples are refused with a
    // message instead of being reduced without notice.
    if (l.bps > 8)
        return std::to_string(l.bps) + "-bit " + PhotometricName(l.photometric) +
               (l.planar == PLANARCONFIG_SEPARATE ? " images in separate planes" : " images") +
               " are not supported";
    return {};
}

// The order matters: layout, reading road, pixels, corrections, then metadata. An empty image is
// the sign of failure.
PackedDib DecodeTiff(const std::uint8_t* data, std::size_t size, ImageFileInfo& info, bool wantMeasurement,
                     DecodedExtras& extras, std::string& error) {
    // Before the open, because opening reads the first directory and the private tags must be
    // known by then.
    RegisterPrivateTags();
    // Stream, options and error text are in place before tif, so they are still alive when it is
    // closed at the end.
    MemoryStream stream{data, size, 0};
    auto options = MakeOptions(&error, size);
    TiffPtr tif(TIFFClientOpenExt("memory", "r", &stream, MemRead, MemWrite, MemSeek, MemClose, MemSize,
                                  MemMap, MemUnmap, options.get()));
    if (!tif) {
        if (error.empty())
            error = "TIFF: damaged file";
        return {};
    }
    TiffLayout l;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &l.width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &l.height);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &l.bps);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &l.spp);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &l.planar);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLEFORMAT, &l.sampleFormat);
    // Files without the photometric tag are judged by sample count: three or more are taken as
    // RGB, fewer as grey with 0 as black.
    if (!TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &l.photometric))
        l.photometric = l.spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_COMPRESSION, &compression);
    // Compressed data can unfold to far more than the file's own size, so it gets the wider factor
    // when CreateBounded checks the dimensions.
    const std::uint64_t expansion = compression == COMPRESSION_NONE ? 1 : kMaxExpansion;

    if (std::string why = UnsupportedSampleCount(l); !why.empty()) {
        error = "TIFF: " + why;
        return {};
    }
    const bool uint = l.sampleFormat == SAMPLEFORMAT_UINT;
    // With one sample per pixel there is nothing to separate, so the planar setting makes no
    // difference.
    const bool contig = l.planar == PLANARCONFIG_CONTIG || l.spp == 1;
    // A raw mosaic (DNG) reads as grey samples with its colour-filter pattern.
    const bool cfa = l.photometric == PHOTOMETRIC_CFA && uint && l.spp == 1 && (l.bps == 8 || l.bps == 16);
    // Rewritten before the tests below, so a mosaic takes the ordinary grey road.
    if (cfa)
        l.photometric = PHOTOMETRIC_MINISBLACK;
    // Camera programs write 10-, 12- and 14-bit frames packed: such a file reads at its own depth.
    const bool packedGrey = l.bps >= 9 && l.bps <= 15 && l.spp == 1;
    const bool grey = (l.photometric == PHOTOMETRIC_MINISBLACK || l.photometric == PHOTOMETRIC_MINISWHITE) &&
                      uint && contig &&
                      (l.bps == 1 || l.bps == 2 || l.bps == 4 || l.bps == 8 || l.bps == 16 || packedGrey);
    const bool palette = l.photometric == PHOTOMETRIC_PALETTE && uint && l.spp == 1 &&
                         (l.bps == 1 || l.bps == 2 || l.bps == 4 || l.bps == 8);
    const bool rgb =
        l.photometric == PHOTOMETRIC_RGB && uint && contig && l.spp >= 3 && (l.bps == 8 || l.bps == 16);
    const bool numeric = IsNumericGrey(l);
    const bool separate = IsSeparateColour(l);
    // BITSPERSAMPLE is 16 for all deep images this program writes, so their real depth comes from
    // the private tag.
    std::uint16_t storedBits = 0;
    const bool hasStoredBits = TIFFGetField(tif.get(), kTagBitCount, &storedBits) != 0;
    int outBits = 24;
    if (grey || palette)
        outBits = l.bps == 16 ? 16 : packedGrey ? l.bps : 8;
    else if (rgb || separate)
        outBits = l.bps == 16 ? 48 : 24;
    else if (numeric)
        outBits = 16;
    // The stored depth counts only for 16-bit samples and a fitting kind: 36 turns a 48-bit result
    // into a 36-bit one, while 36 on a grey file is ignored.
    if (hasStoredBits && l.bps == 16) {
        if ((rgb || separate) && (storedBits == 30 || storedBits == 36 || storedBits == 42))
            outBits = storedBits;
        if (grey && storedBits >= 9 && storedBits <= 15)
            outBits = storedBits;
    }
    // None of the direct roads fits. If there is no reason for refusal either, the image goes on
    // to ReadViaRgba with the 24 bits set above.
    if (!grey && !palette && !rgb && !numeric && !separate) {
        if (std::string why = UnsupportedKind(l); !why.empty()) {
            error = "TIFF: " + why;
            return {};
        }
    }
    PackedDib image = CreateBounded(l.width, l.height, outBits, size, error, expansion);
    if (!image)
        return image;
    // Kept for two uses: ReadViaRgba passes it on to get the stored order, and OrientPicture turns
    // the finished picture.
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ORIENTATION, &orientation);
    bool read = false;
    // The roads fill rows in stored order, whatever the orientation tag says. A new road has to do
    // the same, or OrientPicture would turn its result wrongly.
    if (grey || palette || rgb)
        read = ReadTiffRows(
            tif.get(), l,
            [&](std::uint32_t y, const std::uint8_t* src) {
                StoreRow(l, src, image.topRow(int(y)), outBits);
            },
            error, size);
    else if (numeric)
        read = ReadNumericGrey(tif.get(), l, image, error, size);
    else if (separate)
        read = ReadSeparateColour(tif.get(), l, image, error);
    else
        read = ReadViaRgba(tif.get(), l, image, orientation, error);
    if (!read) {
        if (error.empty())
            error = "TIFF: cannot read the image data (damaged file)";
        return {};
    }
    if (grey && l.bps < 8) {
        // Unpacked samples of 1, 2 or 4 bits are stretched to the 8-bit grey ramp.
        const int max = (1 << l.bps) - 1;
        // The top value becomes 255: a 4-bit 5 gives 5 * 255 / 15 = 85, a 2-bit 2 gives 170. Rows
        // can be visited in either direction, since each is treated alone.
        for (std::uint32_t y = 0; y < l.height; ++y) {
            std::uint8_t* row = image.row(int(y));
            for (std::uint32_t x = 0; x < l.width; ++x)
                row[x] = std::uint8_t(row[x] * 255 / max);
        }
    }
    // Here 0 means white, so the samples are inverted to the DIB's order. This follows the stretch
    // above, so images below 8 bits already span 0 to 255.
    if (grey && l.photometric == PHOTOMETRIC_MINISWHITE) {
        const std::uint32_t samples = l.width * (outBits > 8 ? 1 : 1);
        for (std::uint32_t y = 0; y < l.height; ++y) {
            if (outBits == 8) {
                std::uint8_t* row = image.row(int(y));
                for (std::uint32_t x = 0; x < samples; ++x)
                    row[x] = std::uint8_t(255 - row[x]);
            } else {
                auto* row = reinterpret_cast<std::uint16_t*>(image.row(int(y)));
                // White is the highest value at the image's own depth: a packed 12-bit sample of
                // 95 becomes 4095 - 95 = 4000.
                const int white = outBits >= 16 ? 65535 : (1 << outBits) - 1;
                for (std::uint32_t x = 0; x < samples; ++x)
                    row[x] = std::uint16_t(white - row[x]);
            }
        }
    }
    if (palette) {
        std::uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
        // TIFF colour maps have 16 bits per entry and the high byte is kept, undoing the factor
        // 257 used on writing: 200 * 257 = 51400, and 51400 >> 8 = 200. Slots beyond the file's
        // own count become black.
        if (TIFFGetField(tif.get(), TIFFTAG_COLORMAP, &r, &g, &b) && r && g && b) {
            RGBQUAD* table = image.colorTable();
            const int n = 1 << l.bps;
            for (int i = 0; i < 256; ++i)
                table[i] = i < n ? RGBQUAD{BYTE(b[i] >> 8), BYTE(g[i] >> 8), BYTE(r[i] >> 8), 0}
                                 : RGBQUAD{0, 0, 0, 0};
        }
    }
    std::uint32_t mosaic = 0;
    // A raw file brings its pattern in the standard tag, a TIFF written here in the private one. A
    // pattern that is not recognised counts as none.
    if (cfa)
        mosaic = CfaFourCC(tif.get());
    else if (!TIFFGetField(tif.get(), kTagMosaic, &mosaic))
        mosaic = 0;
    // Grey is required, because the code describes single-sample pixels and would make no sense in
    // the header of a colour picture.
    if (dib_is_bayer_fourcc(mosaic) && grey)
        image.header()->biCompression = mosaic;
    ReadResolution(tif.get(), image);
    // Samples written at full scale by this program go back to their significant bits.
    std::uint16_t fullScale = 0;
    if (const int bits = SignificantSampleBits(image);
        bits && TIFFGetField(tif.get(), kTagFullScale, &fullScale) && fullScale)
        ScaleSamplesDown(image, bits);
    // A raw mosaic keeps its stored order: turning it would change its colour-filter pattern.
    if (!IsMosaic(image)) {
        // OrientPicture takes the image over and hands back the result. An empty one means failure
        // and is passed on, with error as the explanation.
        image = OrientPicture(std::move(image), orientation, error);
        if (!image)
            return image;
    }
    // Read while the page is still the current directory, which ReadExif below changes. The block
    // belongs to libtiff, so it is copied.
    if (wantMeasurement) {
        std::uint32_t count = 0;
        const std::uint8_t* block = nullptr;
        if (TIFFGetField(tif.get(), kTagMeasurement, &count, &block) && block && count)
            extras.measurement.assign(block, block + count);
    }
    // Last on purpose: after ReadExif the file may stand on an EXIF or GPS directory, and tags of
    // the page can no longer be read.
    if (!info.PixelsOnly) {
        ExifFields fields;
        ReadExif(tif.get(), fields);
        ExifToInfo(fields, info);
    }
    return image;
}

// --- writing ---

struct WritePlan {
    // What goes into the layout tags and how FillStripRow converts a row. The defaults describe
    // 24-bit colour. srcBytesPerPixel is the step through 8-bit colour rows, 3 or 4.
    std::uint16_t photometric = PHOTOMETRIC_RGB;
    std::uint16_t bps = 8, spp = 3;
    bool swapRb = true;
    int srcBytesPerPixel = 3;
};

// Tests from special to general, like its counterpart for PNG. Palettes keep their own depth,
// mosaics and plain grey ramps go out as grey, 9 to 16 bits share 16-bit samples, and 32-bit
// colour loses its fourth byte.
WritePlan PlanFor(const PackedDib& image) {
    WritePlan p;
    const int bits = image.bitCount();
    if (bits <= 8 && !IsMosaic(image) && !(bits == 8 && IsGreyIdentity(image))) {
        p.photometric = PHOTOMETRIC_PALETTE;
        p.bps = std::uint16_t(bits);
        p.spp = 1;
        p.swapRb = false;
    } else if (bits == 8) {
        p.photometric = PHOTOMETRIC_MINISBLACK;
        p.spp = 1;
        p.swapRb = false;
    } else if (bits >= 9 && bits <= 16) {
        p.photometric = PHOTOMETRIC_MINISBLACK;
        p.bps = 16;
        p.spp = 1;
        p.swapRb = false;
    } else if (dib_is_deep_color(bits)) {
        p.bps = 16;
        p.srcBytesPerPixel = 6;
    } else {
        p.srcBytesPerPixel = bits / 8;
    }
    return p;
}

// Fills one line without the padding a DIB row has: a 24-bit row of 5 pixels takes 16 bytes in the
// DIB and 15 in the strip. Grey and palette rows need no change of order and are copied as they
// are.
void FillStripRow(const WritePlan& p, const std::uint8_t* src, std::uint8_t* dst, std::size_t lineBytes,
                  int width) {
    if (!p.swapRb) {
        std::memcpy(dst, src, lineBytes);
        return;
    }
    if (p.bps == 16) {
        const auto* s = reinterpret_cast<const std::uint16_t*>(src);
        auto* d = reinterpret_cast<std::uint16_t*>(dst);
        for (int x = 0; x < width; ++x, s += 3, d += 3) {
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
        }
        return;
    }
    // The source step may be 4 while the target's is 3, which drops the unused byte of 32-bit
    // pixels.
    const int step = p.srcBytesPerPixel;
    for (int x = 0; x < width; ++x, src += step, dst += 3) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
    }
}

// Call this after the page's own directory has been written, because it replaces the current
// directory with new ones. The flags and offsets tell the caller what to patch into the page.
void WriteExifDirectories(TIFF* tif, const ExifFields& f, bool& wroteExif, toff_t& exifOffset, bool& wroteGps,
                          toff_t& gpsOffset) {
    const bool exif = !f.dateOriginal.empty() || !f.dateDigitized.empty() || !f.imageId.empty() ||
                      !f.serial.empty() || !f.comment.empty() || (f.exposureNum > 0 && f.exposureDen > 0);
    if (exif && TIFFCreateEXIFDirectory(tif) == 0) {
        if (!f.dateOriginal.empty())
            TIFFSetField(tif, EXIFTAG_DATETIMEORIGINAL, f.dateOriginal.c_str());
        if (!f.dateDigitized.empty())
            TIFFSetField(tif, EXIFTAG_DATETIMEDIGITIZED, f.dateDigitized.c_str());
        if (!f.imageId.empty())
            TIFFSetField(tif, EXIFTAG_IMAGEUNIQUEID, f.imageId.c_str());
        if (!f.serial.empty())
            TIFFSetField(tif, EXIFTAG_BODYSERIALNUMBER, f.serial.c_str());
        if (f.exposureNum > 0 && f.exposureDen > 0)
            TIFFSetField(tif, EXIFTAG_EXPOSURETIME, double(f.exposureNum) / double(f.exposureDen));
        if (!f.comment.empty()) {
            // The comment starts with an eight-byte character set name, the form ReadExif looks
            // for. Plain ASCII is stored as it is, other text as 16-bit units.
            std::vector<std::uint8_t> bytes;
            bool ascii =
                std::all_of(f.comment.begin(), f.comment.end(), [](char c) { return (c & 0x80) == 0; });
            if (ascii) {
                bytes.assign({'A', 'S', 'C', 'I', 'I', 0, 0, 0});
                bytes.insert(bytes.end(), f.comment.begin(), f.comment.end());
            } else {
                bytes.assign({'U', 'N', 'I', 'C', 'O', 'D', 'E', 0});
                for (std::size_t i = 0; i < f.comment.size();) {
                    unsigned char c = static_cast<unsigned char>(f.comment[i]);
                    // The lead byte gives the number of bytes that follow, and the mask keeps its
                    // payload bits. C3 A9: one more byte, C3 & 1F = 3, then 3 << 6 | 29 in hex
                    // gives E9, written as E9 00.
                    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
                    char32_t cp = extra ? (c & (0x3F >> extra)) : c;
                    ++i;
                    // Also stops at the end of the text, so a cut sequence cannot read past it.
                    for (int k = 0; k < extra && i < f.comment.size(); ++k, ++i)
                        cp = (cp << 6) | (static_cast<unsigned char>(f.comment[i]) & 0x3F);
                    // Characters beyond 16 bits do not fit one unit and are replaced by a question
                    // mark.
                    if (cp > 0xFFFF)
                        cp = u'?';
                    bytes.push_back(std::uint8_t(cp & 0xFF));
                    bytes.push_back(std::uint8_t(cp >> 8));
                }
            }
            TIFFSetField(tif, EXIFTAG_USERCOMMENT, std::uint32_t(bytes.size()), bytes.data());
        }
        TIFFSetField(tif, EXIFTAG_EXIFVERSION, "0230");
        wroteExif = TIFFWriteCustomDirectory(tif, &exifOffset) != 0;
    }
    if (f.hasGps && TIFFCreateGPSDirectory(tif) == 0) {
        auto put = [&](ttag_t refTag, ttag_t valueTag, std::int32_t micro, bool latitude) {
            // The sign goes into the reference letter and the numbers stay positive. For
            // -33510000: S, 33 degrees, 30 minutes from 0.51 * 60 = 30.6, and 36 seconds from the
            // remaining 0.6.
            const double v = std::fabs(micro / 1e6);
            const double deg = std::floor(v);
            const double minutes = std::floor((v - deg) * 60.0);
            const double seconds = ((v - deg) * 60.0 - minutes) * 60.0;
            const double dms[3] = {deg, minutes, seconds};
            TIFFSetField(tif, refTag, latitude ? (micro < 0 ? "S" : "N") : (micro < 0 ? "W" : "E"));
            TIFFSetField(tif, valueTag, dms);
        };
        const std::uint8_t version[4] = {2, 2, 0, 0};
        TIFFSetField(tif, GPSTAG_VERSIONID, version);
        put(GPSTAG_LATITUDEREF, GPSTAG_LATITUDE, f.latitude, true);
        put(GPSTAG_LONGITUDEREF, GPSTAG_LONGITUDE, f.longitude, false);
        wroteGps = TIFFWriteCustomDirectory(tif, &gpsOffset) != 0;
    }
}

// Needs a mosaic image, since the header's compression field is read as pattern letters; EncodeDng
// checks this beforehand.
void SetDngTags(TIFF* t, const PackedDib& image, const ExifFields& fields) {
    const DWORD code = image.header()->biCompression;
    std::uint8_t pattern[4];
    for (int i = 0; i < 4; ++i) {
        // The first letter sits in the lowest byte, so RGGB becomes 0, 1, 1, 2, the form CfaFourCC
        // reads back. A letter other than R or G counts as blue.
        const char c = char((code >> (8 * i)) & 0xFF);
        pattern[i] = c == 'R' ? 0 : c == 'G' ? 1 : 2;
    }
    const std::uint16_t dim[2] = {2, 2};
    TIFFSetField(t, TIFFTAG_CFAREPEATPATTERNDIM, dim);
    TIFFSetField(t, TIFFTAG_CFAPATTERN, std::uint16_t(4), pattern);
    const std::uint8_t version[4] = {1, 4, 0, 0}, backward[4] = {1, 1, 0, 0};
    TIFFSetField(t, TIFFTAG_DNGVERSION, version);
    TIFFSetField(t, TIFFTAG_DNGBACKWARDVERSION, backward);
    TIFFSetField(t, TIFFTAG_UNIQUECAMERAMODEL, fields.model.empty() ? "Camera" : fields.model.c_str());
    // Without a colour characterisation the identity matrix and a neutral white stand in.
    const float matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    TIFFSetField(t, TIFFTAG_COLORMATRIX1, std::uint16_t(9), matrix);
    const float neutral[3] = {1, 1, 1};
    TIFFSetField(t, TIFFTAG_ASSHOTNEUTRAL, std::uint16_t(3), neutral);
    const int bits = image.bitCount() == 8 ? 8 : image.bitCount();
    // DNG samples are written at their own depth, so readers need the top value: 4095 for 12 bits,
    // 255 for 8.
    const std::uint32_t white = (1u << bits) - 1;
    TIFFSetField(t, TIFFTAG_WHITELEVEL, std::uint16_t(1), &white);
}

// Writes the page's tags, then its strips, then the sub-directories, and flushes at the end. The
// error string must be empty on entry, because a text found in it at the end counts as a failed
// write.
bool EncodeTiffOrDng(const std::filesystem::path& path, const PackedDib& image, const ImageFileInfo& info,
                     std::string& error, bool dng) {
    RegisterPrivateTags();
    const WritePlan plan = PlanFor(image);
    const std::uint32_t width = std::uint32_t(image.width());
    const std::uint32_t height = std::uint32_t(std::abs(image.height()));
    // Calculated in 64 bits, as the product can exceed 32. Above 3 GiB the mode string below
    // selects BigTIFF for a new file, leaving room for tags under the classic limit.
    const std::uint64_t total = std::uint64_t(image.stride()) * height;
    auto options = MakeOptions(&error, 0);
    const EncoderOptionRecord opts = InfoEncoderOptions(info);
    // file_size returns a huge value when the file is missing, so the size test alone would pass.
    // The error code has to be checked as well, and a missing or empty file is then created anew.
    std::error_code ec;
    const bool append =
        !dng && opts[fotrix_options::kTiffAppend] && std::filesystem::file_size(path, ec) > 0 && !ec;
    // Files beyond the 4 GiB offsets of classic TIFF become BigTIFF.
    const char* mode = append ? "a" : total > (std::uint64_t(3) << 30) ? "w8" : "w";
    TiffPtr tif(TIFFOpenExt(path.c_str(), mode, options.get()));
    if (!tif) {
        if (error.empty())
            error = "cannot write " + path.string();
        return false;
    }
    TIFF* t = tif.get();
    // The index the new page will have, counted from 0: a file with three pages gives 3. It is
    // needed to return to this page once the sub-directories are written.
    const tdir_t page = append ? TIFFNumberOfDirectories(t) : 0;
    std::uint16_t compression = COMPRESSION_NONE;
    switch (opts[fotrix_options::kTiffCompression]) {
    case 2:
        compression = COMPRESSION_LZW;
        break;
    case 3:
        compression = COMPRESSION_ADOBE_DEFLATE;
        break;
    default:
        break;
    }
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, plan.bps);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, plan.spp);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, dng ? std::uint16_t(PHOTOMETRIC_CFA) : plan.photometric);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    WriteResolution(t, image);
    TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
    // Comes after the compression tag, because libtiff knows the predictor tag only once a codec
    // that supports it is chosen. Packed palette images below 8 bits go without it.
    if (compression != COMPRESSION_NONE && opts[fotrix_options::kTiffPredictor] && plan.bps >= 8)
        TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    // Rounded up to whole bytes: 5 pixels of 4 bits are 20 bits and take 3 bytes.
    const std::size_t lineBytes = (std::size_t(width) * plan.bps * plan.spp + 7) / 8;
    // Strips of about 1 MiB: few enough to keep the directory small, big enough for fast writes.
    const std::uint32_t rowsPerStrip = std::max<std::uint32_t>(
        1, std::min<std::uint32_t>(height, std::uint32_t((1u << 20) / std::max<std::size_t>(lineBytes, 1))));
    // A line of 5760 bytes gives 1048576 / 5760 = 182 rows; a line longer than 1 MiB still gets
    // one.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    if (plan.photometric == PHOTOMETRIC_PALETTE) {
        const int n = 1 << plan.bps;
        // libtiff reads as many entries as the depth can address, so the arrays have that size and
        // unused entries stay 0.
        std::vector<std::uint16_t> r(std::size_t(n), 0), g(std::size_t(n), 0), b(std::size_t(n), 0);
        const RGBQUAD* table = image.colorTable();
        const std::uint32_t count = std::min<std::uint32_t>(image.colorCount(), std::uint32_t(n));
        for (std::uint32_t i = 0; i < count; ++i) {
            // 257 spreads 8 bits over the full 16-bit range: 255 becomes 65535.
            r[i] = std::uint16_t(table[i].rgbRed * 257);
            g[i] = std::uint16_t(table[i].rgbGreen * 257);
            b[i] = std::uint16_t(table[i].rgbBlue * 257);
        }
        TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    }
    const int bits = image.bitCount();
    // These depths are stored in 16-bit samples, so without the tag DecodeTiff could not tell a
    // 36-bit image from a 48-bit one.
    if ((dib_is_deep_color(bits) && bits != 48) || (bits >= 9 && bits <= 15))
        TIFFSetField(t, kTagBitCount, std::uint16_t(bits));
    // DNG says its range in WhiteLevel; TIFF readers expect samples at full scale.
    const int significant = dng ? 0 : SignificantSampleBits(image);
    // Tells DecodeTiff to scale the samples down again. It must be set exactly when the strip loop
    // below scales them up.
    if (significant)
        TIFFSetField(t, kTagFullScale, std::uint16_t(1));
    if (IsMosaic(image))
        TIFFSetField(t, kTagMosaic, std::uint32_t(image.header()->biCompression));
    // The explicit 32-bit count is needed: the call takes variable arguments, which are not
    // converted to the type libtiff expects.
    if (info.MeasurementData && info.MeasurementDataLength)
        TIFFSetField(t, kTagMeasurement, std::uint32_t(info.MeasurementDataLength), info.MeasurementData);
    const ExifFields fields = ExifFromInfo(info);
    auto setText = [&](ttag_t tag, const std::string& text) {
        if (!text.empty())
            TIFFSetField(t, tag, text.c_str());
    };
    setText(TIFFTAG_MODEL, fields.model);
    setText(TIFFTAG_IMAGEDESCRIPTION, fields.description);
    setText(TIFFTAG_ARTIST, fields.artist);
    setText(TIFFTAG_COPYRIGHT, fields.copyright);
    setText(TIFFTAG_DATETIME, fields.dateOriginal);
    if (dng) {
        TIFFSetField(t, TIFFTAG_SUBFILETYPE, std::uint32_t(0));
        SetDngTags(t, image, fields);
    }
    const bool wantExif = !fields.dateOriginal.empty() || !fields.dateDigitized.empty() ||
                          !fields.imageId.empty() || !fields.serial.empty() || !fields.comment.empty() ||
                          fields.exposureDen > 0;
    // Placeholders: the sub-directories are written after the image and the offsets patched in.
    if (wantExif)
        TIFFSetField(t, TIFFTAG_EXIFIFD, toff_t(0));
    if (fields.hasGps)
        TIFFSetField(t, TIFFTAG_GPSIFD, toff_t(0));

    // Written from a strip buffer of our own: the predictor encodes the buffer in place.
    std::vector<std::uint8_t> strip(lineBytes * rowsPerStrip);
    std::uint32_t stripIndex = 0;
    for (std::uint32_t first = 0; first < height; first += rowsPerStrip, ++stripIndex) {
        // The last strip may be shorter: 400 rows at 182 per strip make 182, 182 and 36.
        const std::uint32_t rows = std::min(rowsPerStrip, height - first);
        for (std::uint32_t r = 0; r < rows; ++r) {
            const int y = int(first + r);
            // The file wants the top row first. With a negative height the DIB is stored that way,
            // and row(y) is the matching call.
            const std::uint8_t* src = image.height() > 0 ? image.topRow(y) : image.row(y);
            std::uint8_t* dst = strip.data() + r * lineBytes;
            FillStripRow(plan, src, dst, lineBytes, int(width));
            // Scaling happens in the strip buffer, so the caller's image stays untouched and no
            // copy of it is needed. lineBytes / 2 counts the samples of all channels.
            if (significant) {
                auto* samples = reinterpret_cast<std::uint16_t*>(dst);
                for (std::size_t i = 0; i < lineBytes / 2; ++i)
                    samples[i] = ScaleSampleUp(samples[i], significant);
            }
        }
        if (TIFFWriteEncodedStrip(t, stripIndex, strip.data(), tmsize_t(rows * lineBytes)) < 0) {
            if (error.empty())
                error = "TIFF: write failed";
            return false;
        }
    }
    // The page is written first, so that it has a place in the file. The sub-directories follow
    // and give their offsets; then the page is loaded again and patched, and the flush below
    // stores it once more.
    if (wantExif || fields.hasGps) {
        if (!TIFFWriteDirectory(t)) {
            if (error.empty())
                error = "TIFF: write failed";
            return false;
        }
        bool wroteExif = false, wroteGps = false;
        toff_t exifOffset = 0, gpsOffset = 0;
        WriteExifDirectories(t, fields, wroteExif, exifOffset, wroteGps, gpsOffset);
        // Writing the sub-directories has moved the file off the page. Without this step the
        // offsets would be set in the wrong directory.
        TIFFSetDirectory(t, page);
        // If a sub-directory was not written, its placeholder stays 0, which ReadExif takes as
        // absent.
        if (wroteExif)
            TIFFSetField(t, TIFFTAG_EXIFIFD, exifOffset);
        if (wroteGps)
            TIFFSetField(t, TIFFTAG_GPSIFD, gpsOffset);
    }
    // Taken out of the smart pointer so that it is not closed twice. TIFFClose returns no result,
    // so the flush is done and checked on its own, and the error text is looked at after the close
    // to catch messages from that step.
    TIFF* raw = tif.release();
    const bool flushed = TIFFFlush(raw) != 0;
    TIFFClose(raw);
    if (!flushed || !error.empty()) {
        if (error.empty())
            error = "TIFF: write failed";
        return false;
    }
    return true;
}

bool EncodeTiff(const std::filesystem::path& path, const PackedDib& image, const ImageFileInfo& info,
                std::string& error) {
    return EncodeTiffOrDng(path, image, info, error, false);
}

// The check comes before the file is opened, so a refused image leaves an existing file at this
// path as it was.
bool EncodeDng(const std::filesystem::path& path, const PackedDib& image, const ImageFileInfo& info,
               std::string& error) {
    if (!IsMosaic(image)) {
        error = "DNG holds raw mosaic images only";
        return false;
    }
    return EncodeTiffOrDng(path, image, info, error, true);
}

bool CanSaveTiff(const PackedDib&, std::size_t) {
    return true;
}
// The same condition EncodeDng enforces, so a caller can ask before trying.
bool CanSaveDng(const PackedDib& image, std::size_t) {
    return IsMosaic(image);
}

} // namespace

// Detection by content belongs to this entry. DecodeTiff serves both formats and recognises a raw
// mosaic by its tags, not by the codec that was chosen.
FotrixCodec MakeTiffCodec() {
    FotrixCodec c;
    c.id = kFmtTiff;
    c.extensions = {u"tif", u"tiff"};
    c.name = u"TIFF";
    c.description = u"Tagged Image File Format";
    c.flags = kFmtKeepsMeasurements;
    c.sniff = SniffTiff;
    c.decode = DecodeTiff;
    c.encode = EncodeTiff;
    c.canSave = CanSaveTiff;
    c.hasOptionsDialog = true;
    return c;
}

// No sniff function and no options dialog are set here, unlike in the TIFF entry. The compression
// and predictor options still apply, as both encoders share one routine, but appending pages does
// not.
FotrixCodec MakeDngCodec() {
    FotrixCodec c;
    c.id = kFmtDng;
    c.extensions = {u"dng"};
    c.name = u"DNG";
    c.description = u"Digital Negative (raw)";
    c.flags = kFmtKeepsMeasurements;
    c.decode = DecodeTiff; // found by the TIFF signature; listed for its extension
    c.encode = EncodeDng;
    c.canSave = CanSaveDng;
    return c;
}

} // namespace fotrix
