// Files whose headers lie: each is refused before its claimed size is allocated, with a message that
// says why, and opening it leaves the peak memory of the process nearly where it was.

#include "image/pixel_limit.h"
#include "sdk/imagefile/fotrix.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// CRC-32 as PNG chunks need it, one bit at a time. The term 0u - (crc & 1) is all ones when the
// low bit is set and 0 otherwise, so the polynomial is mixed in without a branch. A correct
// checksum keeps a reader from turning the chunk down for its CRC instead of its size.
std::uint32_t Crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void PutBig32(Bytes& b, std::uint32_t v) {
    b.insert(b.end(), {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)});
}

// A PNG chunk; `claimed` replaces the length field when not 0 (a lie about the data that follows).
void PutChunk(Bytes& png, const char* type, const Bytes& data, std::uint32_t claimed = 0) {
    PutBig32(png, claimed ? claimed : std::uint32_t(data.size()));
    // The checksum covers the type and the data but not the length, so a false length leaves it
    // matching the bytes written.
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    PutBig32(png, Crc32(png.data() + start, png.size() - start));
}

Bytes PngHeader(std::uint32_t width, std::uint32_t height) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    PutBig32(ihdr, width);
    PutBig32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 0, 0, 0, 0}); // 8-bit grey
    PutChunk(png, "IHDR", ihdr);
    return png;
}

Bytes HugePng() {
    // That is 3,600,000,000 pixels of one byte each, backed by nine bytes of compressed data.
    Bytes png = PngHeader(60000, 60000);
    PutChunk(png, "IDAT", {0x78, 0x9C, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01});
    PutChunk(png, "IEND", {});
    return png;
}

// A 1 x 1 PNG whose text chunk claims 1.6 GB of data that is not there.
Bytes PngWithHugeText() {
    // A single pixel passes any sensible limit on picture size, so the refusal has to come from
    // the chunk length.
    Bytes png = PngHeader(1, 1);
    Bytes text(160, 'a');
    text[8] = 0; // keyword end
    PutChunk(png, "tEXt", text, 0x60000000u);
    return png;
}

void PutLittle(Bytes& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b.push_back(std::uint8_t(v >> (8 * i)));
}

// A classic little-endian TIFF of one uncompressed 8-bit strip with any header values; the strip holds
// the pixels of small pictures and 16 bytes of large ones.
Bytes TinyTiff(std::uint32_t width, std::uint32_t height, std::uint16_t samples,
               std::uint16_t photometric = 1) {
    // 64 bits are needed once the samples are multiplied in: 60000 x 60000 x 3 is 10.8 billion,
    // beyond 32 bits.
    const std::uint64_t pixelBytes = std::uint64_t(width) * height * samples;
    const std::uint32_t stripBytes = pixelBytes <= 4096 ? std::uint32_t(pixelBytes) : 16;
    struct Entry {
        std::uint16_t tag, type;
        std::uint32_t value;
    };
    // The tags stand in ascending order, as TIFF asks. Type 3 is a 16-bit value and type 4 a
    // 32-bit one; tag 273, the strip offset, gets its value in the loop below.
    const Entry entries[] = {{256, 4, width},   {257, 4, height},      {258, 3, 8},
                             {259, 3, 1},       {262, 3, photometric}, {273, 4, 0},
                             {277, 3, samples}, {278, 4, height},      {279, 4, stripBytes}};
    const std::uint32_t count = sizeof entries / sizeof entries[0];
    // Header, entry count, nine entries of 12 bytes and the link to the next directory: 8 + 2 +
    // 108 + 4 = 122, where the strip begins.
    const std::uint32_t dataAt = 8 + 2 + count * 12 + 4;
    Bytes tiff = {'I', 'I', 42, 0};
    PutLittle(tiff, 8, 4);
    PutLittle(tiff, count, 2);
    for (const Entry& e : entries) {
        PutLittle(tiff, e.tag, 2);
        PutLittle(tiff, e.type, 2);
        PutLittle(tiff, 1, 4);
        // A 16-bit value is written as four bytes too: in little-endian order it lands in the
        // first two, where TIFF expects it, and the other two are zero.
        PutLittle(tiff, e.tag == 273 ? dataAt : e.value, 4);
    }
    PutLittle(tiff, 0, 4);
    tiff.insert(tiff.end(), stripBytes, 0x55);
    return tiff;
}

Bytes HugeGif() {
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
    gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 2, 2, 0x4C, 0x01, 0, 0x3B});
    return gif;
}

// A lossless WebP header claiming 16384 x 16384 pixels.
Bytes HugeWebp() {
    Bytes webp = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'L', 10, 0, 0, 0, 0x2F};
    // The format stores each side less one in 14 bits, width lowest, so 16383 stands for 16384,
    // the largest side it can state.
    const std::uint32_t bits = 16383u | (16383u << 14);
    PutLittle(webp, bits, 4);
    webp.insert(webp.end(), {0x10, 0, 0, 0, 0, 0});
    // RIFF counts what follows its first 8 bytes, here 31 - 8 = 23. The field starts as 0 above
    // because the length is known only now.
    const std::uint32_t riff = std::uint32_t(webp.size() - 8);
    std::memcpy(webp.data() + 4, &riff, 4);
    return webp;
}

// A JPEG start of frame claiming 60000 x 60000 pixels and a start of scan with no data after it.
Bytes HugeJpeg() {
    return {0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0xEA, 0x60, 0xEA, 0x60, 1,    1,   0x11,
            0,    0xFF, 0xDA, 0,    8, 1,  1, 0,    0,    0x3F, 0,    0xFF, 0xD9};
}

// A run-length BMP claiming 60000 x 60000 pixels in a few bytes.
Bytes HugeRleBmp() {
    Bytes bmp = {'B', 'M'};
    // The file has 14 + 40 + 1024 + 4 = 1082 bytes, with the pixels at 1078, behind two headers
    // and 256 palette entries of 4 bytes. Run-length data may be far shorter than its picture, so
    // a small file alone does not disprove the claimed size.
    PutLittle(bmp, 14 + 40 + 1024 + 4, 4);
    PutLittle(bmp, 0, 4);
    PutLittle(bmp, 14 + 40 + 1024, 4);
    for (std::uint32_t v : {40u, 60000u, 60000u})
        PutLittle(bmp, v, 4);
    PutLittle(bmp, 1, 2);
    PutLittle(bmp, 8, 2);
    for (std::uint32_t v : {1u, 4u, 0u, 0u, 256u, 0u})
        PutLittle(bmp, v, 4);
    bmp.insert(bmp.end(), 1024, 0);
    bmp.insert(bmp.end(), {0, 0, 0, 1});
    return bmp;
}

// Linux reports this peak in kilobytes, and it does not fall when memory is freed, so a large
// block allocated and released again during an open still shows in the difference.
long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Keeps ASCII and turns other units into '?', which is enough to look for plain words and numbers
// in an error text.
std::string Utf8(const std::u16string& text) {
    std::string out;
    for (char16_t c : text)
        out.push_back(c < 0x80 ? char(c) : '?');
    return out;
}

struct HostileCase {
    const char* name;
    Bytes (*make)();
};

class HostileHeaders : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileHeaders, AreRefusedWithinBoundedMemory) {
    const Bytes file = GetParam().make();
    // Read after the file's bytes are built, so that they are not charged to the open.
    const long before = PeakKilobytes();
    ImageFileInfo info{};
    PackedDib picture = Fotrix_OpenMemory(file.data(), file.size(), &info);
    const long grown = PeakKilobytes() - before;
    EXPECT_FALSE(picture);
    EXPECT_FALSE(InfoErrorText(info).empty());
    EXPECT_LT(grown, 64 * 1024) << "kilobytes of peak memory added by " << file.size() << " bytes";
    RecordProperty("error", Utf8(InfoErrorText(info)));
}

INSTANTIATE_TEST_SUITE_P(Formats, HostileHeaders,
                         ::testing::Values(HostileCase{"png", HugePng},
                                           HostileCase{"png_text", PngWithHugeText},
                                           HostileCase{"tiff", [] { return TinyTiff(60000, 60000, 1); }},
                                           HostileCase{"gif", HugeGif}, HostileCase{"webp", HugeWebp},
                                           HostileCase{"jpeg", HugeJpeg}, HostileCase{"bmp_rle", HugeRleBmp}),
                         [](const ::testing::TestParamInfo<HostileCase>& p) {
                             return std::string(p.param.name);
                         });

TEST(PixelBound, RefusesLargerPicturesNamingTheSize) {
    SetDecodedPixelLimit(1000);
    // 40 x 30 = 1200 pixels exceed the limit of 1000. The strip is complete, so the same bytes
    // must open once the limit is lifted, which shows that the limit caused the refusal.
    const Bytes tiff = TinyTiff(40, 30, 1);
    ImageFileInfo info{};
    PackedDib picture = Fotrix_OpenMemory(tiff.data(), tiff.size(), &info);
    // 0 brings the default back. The limit belongs to no object, so leaving it at 1000 would
    // affect the second open below and later tests.
    SetDecodedPixelLimit(0);
    EXPECT_FALSE(picture);
    const std::string error = Utf8(InfoErrorText(info));
    EXPECT_NE(error.find("40 x 30"), std::string::npos) << error;
    EXPECT_NE(error.find("megapixels"), std::string::npos) << error;
    ImageFileInfo again{};
    EXPECT_TRUE(Fotrix_OpenMemory(tiff.data(), tiff.size(), &again));
}

TEST(PixelBound, DefaultIsAGigapixelOrLess) {
    EXPECT_GT(DefaultDecodedPixelLimit(), 0u);
    EXPECT_LE(DefaultDecodedPixelLimit(), std::uint64_t(1) << 30);
    EXPECT_EQ(DecodedPixelLimit(), DefaultDecodedPixelLimit());
    SetDecodedPixelLimitMegapixels(5);
    // A megapixel counts as 1,000,000 here, not as 2 to the power of 20.
    EXPECT_EQ(DecodedPixelLimit(), 5000000u);
    SetDecodedPixelLimitMegapixels(0);
    EXPECT_EQ(DecodedPixelLimit(), DefaultDecodedPixelLimit());
}

TEST(TiffRefusal, NamesTheSampleCount) {
    // Four pixels stay below the pixel limit, so it is the sample count that must be refused. 2 x
    // 2 x 65535 = 262140 bytes are over 4096, so the strip holds just 16.
    const Bytes tiff = TinyTiff(2, 2, 65535, 2);
    ImageFileInfo info{};
    EXPECT_FALSE(Fotrix_OpenMemory(tiff.data(), tiff.size(), &info));
    const std::string error = Utf8(InfoErrorText(info));
    EXPECT_NE(error.find("65535 samples per pixel"), std::string::npos) << error;
}

} // namespace
