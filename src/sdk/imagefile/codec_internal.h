#pragma once
// Shared pieces of the built-in format readers and writers.

#include "sdk/imagefile/fotrix.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fotrix {

// Largest factor by which a format's compressed bytes can expand into pixels. Deflate tops out
// near 1032:1 and LZW near 4096:1 per code; the bound keeps a tiny damaged file from asking for
// gigabytes while every real file stays well inside it.
constexpr std::uint64_t kMaxExpansion = 4200;
// Headroom for tiny files of a legitimately large, flat picture.
constexpr std::uint64_t kMinDecodeBudget = std::uint64_t(64) << 20;

// True when an image of this many pixel-row bytes may come out of a file of fileSize bytes.
bool DecodedSizeFits(std::uint64_t rowBytes, std::uint64_t fileSize, std::uint64_t expansion = kMaxExpansion);
// Creates the image after checking the decode budget; sets error when refused.
PackedDib CreateBounded(std::int64_t width, std::int64_t height, int bitCount, std::uint64_t fileSize,
                        std::string& error, std::uint64_t expansion = kMaxExpansion);

// Metadata that travels in EXIF tags.
struct ExifFields {
    std::string model, serial, imageId, dateOriginal, dateDigitized, copyright, artist, comment, description;
    std::int32_t exposureNum = 0, exposureDen = 0;
    bool hasGps = false;
    std::int32_t latitude = 0, longitude = 0; // degrees x 1e6
    int orientation = 0;                      // read only: pictures are written upright
    bool empty() const;
};
ExifFields ExifFromInfo(const ImageFileInfo& info);
// Fills the info fields that were present; pixels-only records are left alone.
void ExifToInfo(const ExifFields& fields, ImageFileInfo& info);
// The image id text carries the capture time stamp and counter.
std::string MakeImageId(std::uint64_t timeStamp, std::uint32_t counter);
bool ParseImageId(const std::string& id, std::uint64_t& timeStamp, std::uint32_t& counter);

// EXIF block with the "Exif\0\0" header, as a JPEG APP1 segment holds it (libexif).
std::vector<std::uint8_t> BuildExifBlock(const ExifFields& fields);
// Parses an EXIF block (with or without the "Exif\0\0" header).
std::optional<ExifFields> ParseExifBlock(const std::uint8_t* data, std::size_t size);

// The picture turned upright by a TIFF or EXIF orientation value (1..8; others leave it as stored).
// Empty, with error set, only when memory runs out.
PackedDib OrientPicture(PackedDib image, int orientation, std::string& error);

// A JPEG decoded at a reduced DCT scale: asked the least size, told the size at full scale.
struct JpegScale {
    int minWidth = 0, minHeight = 0;
    int fullWidth = 0, fullHeight = 0;
};
// Decodes at the smallest of libjpeg's scales keeping at least scale.minWidth x scale.minHeight,
// upright by the EXIF orientation; fills scale.fullWidth/fullHeight (upright).
PackedDib DecodeJpegReduced(const std::uint8_t* data, std::size_t size, JpegScale& scale, std::string& error);

// Conversions between the library's pixel kinds and the formats' rows.
bool IsGreyIdentity(const PackedDib& image);
bool IsMosaic(const PackedDib& image);
// Colour table of an 8-bit (or less) image as RGB triples.
std::vector<std::uint8_t> PaletteRgb(const PackedDib& image);

// Significant bits of the 16-bit samples of a 9..15-bit grey or 30/36/42-bit colour image; 0 for
// any other (every bit significant, or not 16-bit samples).
int SignificantSampleBits(const PackedDib& image);
// One sample of `bits` significant bits at full 16-bit scale (bit repetition).
std::uint16_t ScaleSampleUp(std::uint16_t value, int bits);
void ScaleSamplesUp(PackedDib& image, int bits);
void ScaleSamplesDown(PackedDib& image, int bits);
// True when every sample looks scaled up from `bits` bits (its low bits repeat its top bits, or are
// zero); false for samples stored unscaled, as older files of ours and some programs keep them.
bool SamplesAtFullScale(const PackedDib& image, int bits);

// FILE* owner; also owns the stream's buffer, which must outlive the stream.
struct FileCloser {
    std::unique_ptr<char[]> buffer;
    void operator()(std::FILE* f) const {
        if (f)
            std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;
FilePtr OpenForWrite(const std::filesystem::path& path, std::string& error);
// Flushes and closes; false when any write failed.
bool CloseChecked(FilePtr file, std::string& error);

FotrixCodec MakeBmpCodec();
FotrixCodec MakePngCodec();
FotrixCodec MakeJpegCodec();
FotrixCodec MakeTiffCodec();
FotrixCodec MakeGifCodec();
FotrixCodec MakeWebpCodec();
FotrixCodec MakeDngCodec();

} // namespace fotrix
