#pragma once
// Image-file library: reads and writes the common image formats into and from `PackedDib`, with
// their metadata (EXIF and the embedded measurement data) carried in `ImageFileInfo`. Formats live
// in a table of 20 slots; the index of a slot is the format id. Further formats register at start-up.

#include "image/packed_dib.h"
#include "sdk/imagefile/image_file_info.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

constexpr int kFotrixFormatSlots = 20;

// Format ids of the built-in formats. Id 0 means "no format" to the callers, so no format has it.
enum FotrixFormatId : int {
    kFmtTiff = 1,
    kFmtJpeg = 2, // keeps measurement data only up to 65000 bytes
    kFmtPng = 3,
    kFmtGif = 4,
    kFmtWebp = 5,
    kFmtDng = 6, // raw mosaic frames
    kFmtBmp = 7,
};

// FormatInfo flag: the format can keep the serialised measurement data.
constexpr std::uint32_t kFmtKeepsMeasurements = 0x200;
// Largest measurement block a JPEG file keeps (one application segment).
constexpr std::size_t kJpegMeasurementLimit = 65000;

struct FormatInfo {
    std::int32_t id = -1;
    const char16_t* ext = nullptr;         // without dot
    const char16_t* name = nullptr;        // short name ("TIFF")
    const char16_t* description = nullptr; // filter text of the file dialogs
    std::uint32_t flags = 0;
};

// One row of the extension table; the table ends at the first row whose ext is null.
struct ExtFmtRow {
    const char16_t* ext;
    std::int32_t id;
};

// Encoder option record: 12 bytes whose meaning is each format's own (see iopt_get_default).
using EncoderOptionRecord = std::array<std::uint8_t, 12>;

// What a format's reader hands back besides the pixels.
struct DecodedExtras {
    std::vector<std::uint8_t> measurement; // embedded measurement data, when asked for and present
    bool hasMetadata = false;
};

// A format the library reads and writes. Readers get the whole file in memory and must never read
// past its end; they bound what they allocate by the file's size (see FotrixCheckDecodedSize).
struct FotrixCodec {
    int id = -1;
    std::vector<std::u16string> extensions; // first is the format's own
    std::u16string name;
    std::u16string description;
    std::uint32_t flags = 0;
    // Recognises the format from the first bytes of a file.
    std::function<bool(const std::uint8_t* data, std::size_t size)> sniff;
    // Decodes; on failure returns an empty image and sets error. info may be pixels-only.
    std::function<PackedDib(const std::uint8_t* data, std::size_t size, ImageFileInfo& info,
                            bool wantMeasurement, DecodedExtras& extras, std::string& error)>
        decode;
    // Writes the image to a new file at path (a temporary file the library renames afterwards).
    std::function<bool(const std::filesystem::path& path, const PackedDib& image, const ImageFileInfo& info,
                       std::string& error)>
        encode;
    // Whether encode accepts this image with this much measurement data.
    std::function<bool(const PackedDib& image, std::size_t measurementLength)> canSave;
    EncoderOptionRecord defaultOptions{};
    bool hasOptionsDialog = false;
};

// Adds or replaces a format in its slot (0..19). Call at start-up, before the tables are read:
// pointers returned by Fotrix_GetFmtInfo and Fotrix_ExtFmt stay valid only until the next change.
bool Fotrix_RegisterFormat(FotrixCodec codec);

const FormatInfo* Fotrix_GetFmtInfo(int index);
const ExtFmtRow* Fotrix_ExtFmt();
// Format id of the path's extension; -1 when no format has it.
int Fotrix_GetExtFmt(const std::filesystem::path& path);
// Format id of an extension text with or without its dot; -1 when unknown.
int Fotrix_FormatOfExtension(std::u16string_view ext);

// Reads an image. On failure returns an empty image and, unless the file simply was not an image,
// leaves an error text in info. With info.MeasurementDataLength == 1 on entry, embedded measurement
// data is returned in info.MeasurementData (free with Fotrix_Free) and its length; else both are 0.
PackedDib Fotrix_Open(const std::filesystem::path& path, ImageFileInfo* info);
PackedDib Fotrix_OpenMemory(const void* data, std::size_t size, ImageFileInfo* info);
// Writes the image in the format info->FormatId names, or the path's extension when that id has no
// format. The old file is replaced only once the new one is complete.
bool Fotrix_Save(const std::filesystem::path& path, const PackedDib& image, ImageFileInfo* info);
bool Fotrix_CanSave(const PackedDib& image, const ImageFileInfo& probe);
// Frees a block the library returned (measurement data).
void Fotrix_Free(void* block);

// RAII owner of a library block; takes a measurement block out of info.
struct FotrixFreeBlock {
    void operator()(std::uint8_t* p) const { Fotrix_Free(p); }
};
using FotrixBlock = std::unique_ptr<std::uint8_t, FotrixFreeBlock>;
FotrixBlock Fotrix_TakeMeasurementData(ImageFileInfo& info, std::size_t* length);

// Encoder options of a format.
bool iopt_bDlg(int formatId);
EncoderOptionRecord iopt_get_default(int formatId);
// Copies the first ten option bytes into the record (0..5 at offset 4, 6..9 at offset 11).
void SetInfoEncoderOptions(ImageFileInfo& info, const EncoderOptionRecord& options);
EncoderOptionRecord InfoEncoderOptions(const ImageFileInfo& info);

// Meaning of the option bytes of the built-in formats.
namespace fotrix_options {
constexpr int kJpegQuality = 1;     // 1..100
constexpr int kJpegProgressive = 2; // 0/1
constexpr int kJpegSubsampling = 3; // 0 4:2:0, 1 4:4:4
constexpr int kTiffAppend = 0;      // 1: add the image as a new page of an existing file
constexpr int kTiffCompression = 1; // 0 or 1 none, 2 LZW, 3 deflate
constexpr int kTiffPredictor = 2;   // 0/1 horizontal differencing
constexpr int kPngLevel = 1;        // zlib level 0..9
constexpr int kWebpLossy = 1;       // 0 lossless, 1 lossy
constexpr int kWebpQuality = 2;     // 0..100
} // namespace fotrix_options

// Grey checks and conversions.
// 8-bit image whose 256 colour-table entries are the identity grey ramp.
bool Fotrix_IsGreyPalette(const PackedDib& image);
// Palette image whose table entries are all grey (r = g = b), whatever their order.
bool Fotrix_IsGreyTable(const PackedDib& image);
// 24/32-bit image whose every pixel has r = g = b.
bool Fotrix_IsGreyContent(const PackedDib& image);
// 24-bit copy of any supported image (deep colour and 9..16-bit grey are scaled to 8 bits).
PackedDib Fotrix_ConvertTo24(const PackedDib& image);
// 8-bit identity-grey copy (colour by the luminance weights 0.299/0.587/0.114).
PackedDib Fotrix_ConvertToGrey8(const PackedDib& image);
// Significant bits of one sample of a deep or 9..16-bit image (16 for 48, 12 for 36 ...).
int Fotrix_SignificantBits(const PackedDib& image);
