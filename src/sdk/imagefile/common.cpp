/*
 * Supplies what image codecs share: size limits before allocation, EXIF metadata in both
 * directions, and file output with error reporting. For writing, `ExifFromInfo` gathers an
 * `ExifFields` from the image record and `BuildExifBlock` serialises it through libexif; for
 * reading, `ParseExifBlock` and then `ExifToInfo` go the other way. `ExifFields` holds dates in
 * EXIF form and positions in millionths of a degree, and the conversions on both sides must stay
 * exact opposites. A file from `OpenForWrite` should end in `CloseChecked`, since buffered data
 * may fail to reach the disk only at closing.
 */
#include "sdk/imagefile/codec_internal.h"

#include "image/pixel_limit.h"

#include <libexif/exif-data.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace fotrix {

// Small files get at least `kMinDecodeBudget`, so a tiny but highly compressed image still opens.
// Above that the budget grows with the file: with an expansion of 100, a file of 1,000,000 bytes
// may decode to 100,000,000.
bool DecodedSizeFits(std::uint64_t rowBytes, std::uint64_t fileSize, std::uint64_t expansion) {
    const std::uint64_t budget = std::max(kMinDecodeBudget, fileSize * expansion);
    return rowBytes <= budget;
}

// The checks run from cheap to costly, and memory is requested only after all of them pass. Each
// failure returns an empty image with `error` set.
PackedDib CreateBounded(std::int64_t width, std::int64_t height, int bitCount, std::uint64_t fileSize,
                        std::string& error, std::uint64_t expansion) {
    // Sizes arrive as 64-bit values from file headers; this range is what makes the casts to `int`
    // below lossless.
    if (width <= 0 || height <= 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) {
        error = "bad image size";
        return {};
    }
    std::string tooLarge;
    if (!DecodedPixelsAllowed(width, height, &tooLarge)) {
        error = tooLarge;
        return {};
    }
    // Counts whole stored rows, padding included. Storage bits can exceed the nominal depth: a
    // 12-bit grey sample occupies two bytes.
    const std::uint64_t rowBytes =
        std::uint64_t(dib_stride(width, dib_storage_bits(bitCount))) * std::uint64_t(height);
    if (!DecodedSizeFits(rowBytes, fileSize, expansion)) {
        error = "the image size in the file is larger than its data allows (damaged file)";
        return {};
    }
    PackedDib image = PackedDib::Create(int(width), int(height), bitCount);
    if (!image)
        error = "not enough memory for an image of " + std::to_string(width) + " x " + std::to_string(height);
    return image;
}

// A zero `exposureDen` means no exposure time. `orientation` is not looked at, so fields holding
// nothing else still count as empty.
bool ExifFields::empty() const {
    return model.empty() && serial.empty() && imageId.empty() && dateOriginal.empty() &&
           dateDigitized.empty() && copyright.empty() && artist.empty() && comment.empty() &&
           description.empty() && exposureDen == 0 && !hasGps;
}

// Gives 16 digits of time stamp, 8 of counter and 8 zeros, 32 in all. Time stamp 1 with counter 2
// gives 0000000000000001, 00000002 and 00000000 joined together.
std::string MakeImageId(std::uint64_t timeStamp, std::uint32_t counter) {
    char text[40];
    std::snprintf(text, sizeof text, "%016" PRIX64 "%08" PRIX32 "00000000", timeStamp, counter);
    return text;
}

// Reverses `MakeImageId`, except that the last eight digits are ignored. On failure the outputs
// stay untouched.
bool ParseImageId(const std::string& id, std::uint64_t& timeStamp, std::uint32_t& counter) {
    // `strtoull` alone would accept leading spaces, signs and an 0x prefix, so each character is
    // checked first.
    if (id.size() != 32 || id.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
        return false;
    timeStamp = std::strtoull(id.substr(0, 16).c_str(), nullptr, 16);
    counter = std::uint32_t(std::strtoul(id.substr(16, 8).c_str(), nullptr, 16));
    return true;
}

namespace {

// "2024-03-05T14:07:09" <-> "2024:03:05 14:07:09"
std::string ToExifDate(std::string s) {
    // The length test guards the index accesses. Text that does not have this shape passes through
    // unchanged, and anything after the 19th character is kept.
    if (s.size() >= 19 && s[4] == '-' && s[7] == '-' && s[10] == 'T') {
        s[4] = ':';
        s[7] = ':';
        s[10] = ' ';
    }
    return s;
}
std::string FromExifDate(std::string s) {
    if (s.size() >= 19 && s[4] == ':' && s[7] == ':' && s[10] == ' ') {
        s[4] = '-';
        s[7] = '-';
        s[10] = 'T';
    }
    return s;
}

} // namespace

ExifFields ExifFromInfo(const ImageFileInfo& info) {
    ExifFields f;
    f.model = InfoCameraModel(info);
    f.serial = InfoText(info.SerialNumber);
    if (info.ImageIdFlag)
        f.imageId = MakeImageId(info.TimeStamp, info.FrameCounter);
    f.dateOriginal = ToExifDate(InfoText(info.DateTimeOriginal));
    f.dateDigitized = ToExifDate(InfoText(info.DateTimeDigitized));
    f.copyright = InfoText(info.Copyright);
    f.artist = InfoText(info.Observer);
    f.comment = InfoText(info.Comment);
    f.description = InfoText(info.Description);
    // Both parts must be positive; otherwise the fields keep their defaults and no exposure time
    // is passed on.
    if (info.ExposureNumerator > 0 && info.ExposureDenominator > 0) {
        f.exposureNum = info.ExposureNumerator;
        f.exposureDen = info.ExposureDenominator;
    }
    // Latitude and longitude both zero stand for no position. A zero in just one of them, such as
    // a point on the equator, still counts.
    f.hasGps = info.Latitude != 0 || info.Longitude != 0;
    f.latitude = info.Latitude;
    f.longitude = info.Longitude;
    return f;
}

// Merges rather than replaces: a field missing from the EXIF data leaves the record's value as it
// was. A record marked `PixelsOnly` is not touched at all.
void ExifToInfo(const ExifFields& f, ImageFileInfo& info) {
    if (info.PixelsOnly)
        return;
    auto set = [](auto& field, const std::string& value) {
        if (!value.empty())
            SetInfoText(field, value);
    };
    if (!f.model.empty())
        SetInfoCameraModel(info, f.model);
    set(info.SerialNumber, f.serial);
    set(info.DateTimeOriginal, FromExifDate(f.dateOriginal));
    set(info.DateTimeDigitized, FromExifDate(f.dateDigitized));
    set(info.Copyright, f.copyright);
    set(info.Observer, f.artist);
    set(info.Comment, f.comment);
    set(info.Description, f.description);
    std::uint64_t stamp = 0;
    std::uint32_t counter = 0;
    // An empty id or one in another program's format fails to parse, so the flag, time stamp and
    // counter change together or not at all.
    if (ParseImageId(f.imageId, stamp, counter)) {
        info.ImageIdFlag = 1;
        info.TimeStamp = stamp;
        info.FrameCounter = counter;
    }
    if (f.exposureDen > 0) {
        info.ExposureNumerator = f.exposureNum;
        info.ExposureDenominator = f.exposureDen;
    }
    if (f.hasGps) {
        info.Latitude = f.latitude;
        info.Longitude = f.longitude;
    }
}

namespace {

struct ExifDataUnref {
    void operator()(ExifData* d) const { exif_data_unref(d); }
};
using ExifDataPtr = std::unique_ptr<ExifData, ExifDataUnref>;

constexpr ExifTag kTagBodySerial = ExifTag(0xA431);

// Copies `data` into a new entry and hands that to the IFD. When memory runs out the tag is
// silently left out.
void AddEntry(ExifData* ed, ExifIfd ifd, ExifTag tag, ExifFormat format, const void* data,
              unsigned components, unsigned size) {
    ExifMem* mem = exif_mem_new_default();
    ExifEntry* e = exif_entry_new_mem(mem);
    // The buffer must come from the same `ExifMem` as the entry, because the entry releases its
    // data through that allocator.
    void* buf = exif_mem_alloc(mem, size);
    if (e && buf) {
        std::memcpy(buf, data, size);
        e->data = static_cast<unsigned char*>(buf);
        e->size = size;
        e->tag = tag;
        e->components = components;
        e->format = format;
        // Dropping an entry that already has this tag makes the call a replacement, so the IFD
        // does not hold the tag twice.
        exif_content_remove_entry(ed->ifd[ifd], exif_content_get_entry(ed->ifd[ifd], tag));
        exif_content_add_entry(ed->ifd[ifd], e);
    } else if (buf) {
        // Without an entry to own it, the buffer has to be freed by hand.
        exif_mem_free(mem, buf);
    }
    // The IFD took its own reference when the entry was added, so this gives up only the local
    // one. If the entry was never added, it is destroyed here.
    if (e)
        exif_entry_unref(e);
    exif_mem_unref(mem);
}

// The EXIF count of a text includes the closing zero, so "N" is stored as two components. Empty
// text writes no tag.
void AddAscii(ExifData* ed, ExifIfd ifd, ExifTag tag, const std::string& text) {
    if (text.empty())
        return;
    AddEntry(ed, ifd, tag, EXIF_FORMAT_ASCII, text.c_str(), unsigned(text.size() + 1),
             unsigned(text.size() + 1));
}

// A rational is two 32-bit numbers, 8 bytes in all. The Intel order here must match the byte order
// `BuildExifBlock` sets for the whole block.
void AddRationals(ExifData* ed, ExifIfd ifd, ExifTag tag, const ExifRational* values, unsigned count) {
    std::vector<unsigned char> bytes(count * 8);
    for (unsigned i = 0; i < count; ++i)
        exif_set_rational(bytes.data() + 8 * i, EXIF_BYTE_ORDER_INTEL, values[i]);
    AddEntry(ed, ifd, tag, EXIF_FORMAT_RATIONAL, bytes.data(), count, unsigned(bytes.size()));
}

bool IsAscii(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

// The lead byte tells how many bytes follow, and the mask keeps its payload bits: 0x1F, 0x0F or
// 0x07 for one, two or three. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9. Following bytes are not
// validated, and a sequence cut off by the end of the string yields the bits read so far.
std::u16string Utf8To16(const std::string& s) {
    std::u16string out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        char32_t cp = extra ? (c & (0x3F >> extra)) : c;
        ++i;
        for (int k = 0; k < extra && i < s.size(); ++k, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        // Values beyond 16 bits need a surrogate pair: 0x1F600 leaves 0xF600, which splits into
        // 0xD83D and 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
    }
    return out;
}

std::string Utf16To8(const std::u16string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        // A high surrogate that is the last unit has no partner and is encoded alone in three
        // bytes below.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size()) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // For example, 0x20AC becomes E2 82 AC.
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// EXIF requires an 8-byte character code in front of a user comment. The text follows without a
// closing zero, since the entry's size gives its length.
void AddUserComment(ExifData* ed, const std::string& text) {
    if (text.empty())
        return;
    std::vector<unsigned char> bytes;
    if (IsAscii(text)) {
        const char prefix[8] = {'A', 'S', 'C', 'I', 'I', 0, 0, 0};
        bytes.assign(prefix, prefix + 8);
        bytes.insert(bytes.end(), text.begin(), text.end());
    } else {
        const char prefix[8] = {'U', 'N', 'I', 'C', 'O', 'D', 'E', 0};
        bytes.assign(prefix, prefix + 8);
        // Low byte first, to agree with the Intel byte order of the block; `ReadUserComment`
        // relies on that order to read it back.
        for (char16_t c : Utf8To16(text)) {
            bytes.push_back(static_cast<unsigned char>(c & 0xFF));
            bytes.push_back(static_cast<unsigned char>(c >> 8));
        }
    }
    AddEntry(ed, EXIF_IFD_EXIF, EXIF_TAG_USER_COMMENT, EXIF_FORMAT_UNDEFINED, bytes.data(),
             unsigned(bytes.size()), unsigned(bytes.size()));
}

// Splits millionths of a degree into degrees, minutes and seconds, with the sign moved into the
// reference letter. For latitude -33856789 that is S, 33 degrees, 51 minutes (51407340 / 1000000)
// and 24440/1000 seconds.
void AddGps(ExifData* ed, std::int32_t micro, bool latitude) {
    const bool negative = micro < 0;
    // Widened before negating, because the lowest 32-bit value has no positive counterpart.
    const std::uint64_t a = negative ? std::uint64_t(-std::int64_t(micro)) : std::uint64_t(micro);
    const std::uint32_t deg = std::uint32_t(a / 1000000);
    const std::uint64_t restMicro = a % 1000000;       // millionths of a degree
    const std::uint64_t minutesMicro = restMicro * 60; // millionths of a minute
    const std::uint32_t minutes = std::uint32_t(minutesMicro / 1000000);
    const std::uint64_t secondsMicro = (minutesMicro % 1000000) * 60; // millionths of a second
    // Cutting seconds to thousandths loses less than 0.28 millionths of a degree, so `ReadGps`
    // rounds back to the same number.
    const ExifRational dms[3] = {{deg, 1}, {minutes, 1}, {std::uint32_t(secondsMicro / 1000), 1000}};
    const std::string ref = latitude ? (negative ? "S" : "N") : (negative ? "W" : "E");
    AddAscii(ed, EXIF_IFD_GPS, ExifTag(latitude ? EXIF_TAG_GPS_LATITUDE_REF : EXIF_TAG_GPS_LONGITUDE_REF),
             ref);
    AddRationals(ed, EXIF_IFD_GPS, ExifTag(latitude ? EXIF_TAG_GPS_LATITUDE : EXIF_TAG_GPS_LONGITUDE), dms,
                 3);
}

std::string ReadAscii(ExifData* ed, ExifIfd ifd, ExifTag tag) {
    ExifEntry* e = exif_content_get_entry(ed->ifd[ifd], tag);
    if (!e || !e->data || e->format != EXIF_FORMAT_ASCII)
        return {};
    const char* p = reinterpret_cast<const char*>(e->data);
    // The entry's size bounds the search, since text in a file may lack its closing zero.
    return std::string(p, strnlen(p, e->size));
}

// Fills `out` only if the entry really holds `count` values. The component count is just a claim
// in the file, so the byte size is checked too before anything is read.
bool ReadRationals(ExifData* ed, ExifIfd ifd, ExifTag tag, ExifRational* out, unsigned count) {
    ExifEntry* e = exif_content_get_entry(ed->ifd[ifd], tag);
    if (!e || !e->data || e->format != EXIF_FORMAT_RATIONAL || e->components < count || e->size < count * 8)
        return false;
    // Files from other programs may be in Motorola order, so the order is taken from the data.
    const ExifByteOrder order = exif_data_get_byte_order(ed);
    for (unsigned i = 0; i < count; ++i)
        out[i] = exif_get_rational(e->data + 8 * i, order);
    return true;
}

std::string ReadUserComment(ExifData* ed) {
    ExifEntry* e = exif_content_get_entry(ed->ifd[EXIF_IFD_EXIF], EXIF_TAG_USER_COMMENT);
    if (!e || !e->data || e->size < 8)
        return {};
    const unsigned char* p = e->data;
    const std::size_t n = e->size - 8;
    if (std::memcmp(p, "UNICODE\0", 8) == 0) {
        const bool little = exif_data_get_byte_order(ed) == EXIF_BYTE_ORDER_INTEL;
        std::u16string text;
        // Each step needs two bytes, so an odd byte at the end is dropped. A zero unit ends the
        // text early.
        for (std::size_t i = 0; i + 1 < n; i += 2) {
            const char16_t c =
                little ? char16_t(p[8 + i] | (p[9 + i] << 8)) : char16_t((p[8 + i] << 8) | p[9 + i]);
            if (!c)
                break;
            text.push_back(c);
        }
        return Utf16To8(text);
    }
    // Any other character code, known or not, is skipped and the rest taken as bytes. Trailing
    // spaces are removed as padding.
    const char* s = reinterpret_cast<const char*>(p + 8);
    std::string text(s, strnlen(s, n));
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Reverses `AddGps`: 33, 51 and 24440/1000 add up to 33.8567889, and S makes it -33856789. `micro`
// is written only on success. With a missing reference the value stays positive, meaning north or
// east.
bool ReadGps(ExifData* ed, bool latitude, std::int32_t& micro) {
    ExifRational dms[3];
    if (!ReadRationals(ed, EXIF_IFD_GPS, ExifTag(latitude ? EXIF_TAG_GPS_LATITUDE : EXIF_TAG_GPS_LONGITUDE),
                       dms, 3))
        return false;
    double value = 0;
    const double scale[3] = {1.0, 1.0 / 60.0, 1.0 / 3600.0};
    // A part with a zero denominator is left out instead of being divided, so a file that gives no
    // seconds still has a position.
    for (int i = 0; i < 3; ++i)
        if (dms[i].denominator)
            value += scale[i] * double(dms[i].numerator) / double(dms[i].denominator);
    const std::string ref = ReadAscii(
        ed, EXIF_IFD_GPS, ExifTag(latitude ? EXIF_TAG_GPS_LATITUDE_REF : EXIF_TAG_GPS_LONGITUDE_REF));
    if (ref == "S" || ref == "W")
        value = -value;
    const double limit = latitude ? 90.0 : 180.0;
    // Out-of-range values are refused, which also keeps the product with 1e6 well inside 32 bits.
    if (!(std::fabs(value) <= limit))
        return false;
    micro = std::int32_t(std::lround(value * 1e6));
    return true;
}

} // namespace

// Returns the block with its leading "Exif" header, as libexif writes it, or an empty vector on
// failure. Empty fields produce no tags.
std::vector<std::uint8_t> BuildExifBlock(const ExifFields& f) {
    ExifDataPtr ed(exif_data_new());
    if (!ed)
        return {};
    exif_data_set_byte_order(ed.get(), EXIF_BYTE_ORDER_INTEL);
    exif_data_set_data_type(ed.get(), EXIF_DATA_TYPE_COMPRESSED);
    AddAscii(ed.get(), EXIF_IFD_0, EXIF_TAG_MODEL, f.model);
    AddAscii(ed.get(), EXIF_IFD_0, EXIF_TAG_IMAGE_DESCRIPTION, f.description);
    AddAscii(ed.get(), EXIF_IFD_0, EXIF_TAG_ARTIST, f.artist);
    AddAscii(ed.get(), EXIF_IFD_0, EXIF_TAG_COPYRIGHT, f.copyright);
    AddAscii(ed.get(), EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL, f.dateOriginal);
    AddAscii(ed.get(), EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_DIGITIZED, f.dateDigitized);
    AddAscii(ed.get(), EXIF_IFD_EXIF, EXIF_TAG_IMAGE_UNIQUE_ID, f.imageId);
    AddAscii(ed.get(), EXIF_IFD_EXIF, kTagBodySerial, f.serial);
    AddUserComment(ed.get(), f.comment);
    if (f.exposureDen > 0 && f.exposureNum > 0) {
        const ExifRational r{std::uint32_t(f.exposureNum), std::uint32_t(f.exposureDen)};
        AddRationals(ed.get(), EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_TIME, &r, 1);
    }
    if (f.hasGps) {
        const unsigned char version[4] = {2, 2, 0, 0};
        AddEntry(ed.get(), EXIF_IFD_GPS, ExifTag(EXIF_TAG_GPS_VERSION_ID), EXIF_FORMAT_BYTE, version, 4, 4);
        AddGps(ed.get(), f.latitude, true);
        AddGps(ed.get(), f.longitude, false);
    }
    // The EXIF sub-IFD needs its version tag to be read by other programs.
    const char version[4] = {'0', '2', '3', '0'};
    AddEntry(ed.get(), EXIF_IFD_EXIF, EXIF_TAG_EXIF_VERSION, EXIF_FORMAT_UNDEFINED, version, 4, 4);
    unsigned char* buffer = nullptr;
    unsigned int size = 0;
    exif_data_save_data(ed.get(), &buffer, &size);
    // libexif hands over a buffer from `malloc`, so `free` must release it on every path after
    // this.
    std::unique_ptr<unsigned char, decltype(&std::free)> owned(buffer, &std::free);
    if (!buffer || size == 0)
        return {};
    return std::vector<std::uint8_t>(buffer, buffer + size);
}

// An empty result means unusable arguments or lack of memory. Data that libexif cannot make sense
// of still returns fields, just without values.
std::optional<ExifFields> ParseExifBlock(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t header[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (!data || size < 8 || size > 0x7FFFFFFF)
        return std::nullopt;
    std::vector<std::uint8_t> withHeader;
    // libexif looks for the "Exif" header, but some containers store the bare TIFF structure, so
    // the header is put in front when absent. `withHeader` is declared outside the branch because
    // `data` points into it until loading is done.
    if (std::memcmp(data, header, 6) != 0) {
        withHeader.assign(header, header + 6);
        withHeader.insert(withHeader.end(), data, data + size);
        data = withHeader.data();
        size = withHeader.size();
    }
    ExifDataPtr ed(exif_data_new());
    if (!ed)
        return std::nullopt;
    // With this option on, libexif would add and correct entries while loading. It has to be off
    // before the load so that only what the file contains is seen.
    exif_data_unset_option(ed.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(ed.get(), data, unsigned(size));
    ExifFields f;
    f.model = ReadAscii(ed.get(), EXIF_IFD_0, EXIF_TAG_MODEL);
    f.description = ReadAscii(ed.get(), EXIF_IFD_0, EXIF_TAG_IMAGE_DESCRIPTION);
    f.artist = ReadAscii(ed.get(), EXIF_IFD_0, EXIF_TAG_ARTIST);
    f.copyright = ReadAscii(ed.get(), EXIF_IFD_0, EXIF_TAG_COPYRIGHT);
    f.dateOriginal = ReadAscii(ed.get(), EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL);
    f.dateDigitized = ReadAscii(ed.get(), EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_DIGITIZED);
    f.imageId = ReadAscii(ed.get(), EXIF_IFD_EXIF, EXIF_TAG_IMAGE_UNIQUE_ID);
    f.serial = ReadAscii(ed.get(), EXIF_IFD_EXIF, kTagBodySerial);
    f.comment = ReadUserComment(ed.get());
    ExifRational r{};
    // The fields are signed, so parts above 0x7FFFFFFF are refused, as is a zero in either part.
    if (ReadRationals(ed.get(), EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_TIME, &r, 1) && r.denominator &&
        r.numerator && r.numerator <= 0x7FFFFFFF && r.denominator <= 0x7FFFFFFF) {
        f.exposureNum = std::int32_t(r.numerator);
        f.exposureDen = std::int32_t(r.denominator);
    }
    if (ExifEntry* e = exif_content_get_entry(ed->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
        e && e->data && e->format == EXIF_FORMAT_SHORT && e->size >= 2)
        f.orientation = exif_get_short(e->data, exif_data_get_byte_order(ed.get()));
    std::int32_t lat = 0, lon = 0;
    // A position needs both coordinates; one alone is dropped.
    if (ReadGps(ed.get(), true, lat) && ReadGps(ed.get(), false, lon)) {
        f.hasGps = true;
        f.latitude = lat;
        f.longitude = lon;
    }
    return f;
}

FilePtr OpenForWrite(const std::filesystem::path& path, std::string& error) {
    FilePtr f(std::fopen(path.c_str(), "wb"));
    if (!f) {
        error = "cannot write " + path.string() + ": " + std::strerror(errno);
        return f;
    }
    // Encoders write in small pieces; a large buffer turns a 20-megapixel file's thousands of
    // block-sized writes into a few dozen.
    constexpr std::size_t kBufferBytes = std::size_t(1) << 20;
    f.get_deleter().buffer.reset(new (std::nothrow) char[kBufferBytes]);
    // The buffer must be set before the first write. It is kept in the deleter so that it lives as
    // long as the stream using it; if its allocation failed, the default buffering stays.
    if (f.get_deleter().buffer)
        std::setvbuf(f.get(), f.get_deleter().buffer.get(), _IOFBF, kBufferBytes);
    return f;
}

// Takes ownership of a file that must not be null. After `release` the deleter inside `file` still
// holds the write buffer, so it remains valid while `fclose` flushes it.
bool CloseChecked(FilePtr file, std::string& error) {
    std::FILE* f = file.release();
    // Has to be read before `fclose`, after which the stream is gone. Both results matter: earlier
    // writes may have failed, or only the final flush may.
    const bool bad = std::ferror(f) != 0;
    const int closed = std::fclose(f);
    if (bad || closed != 0) {
        error = std::string("write failed: ") + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace fotrix
