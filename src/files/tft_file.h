#pragma once
// TFT, the system's own still-image format: one image with the measurement data of its view behind
// it, in three variants told apart by the first 14 bytes: a plain bitmap file, one bzip2 stream, or
// a "pjpjpjpjpj" tag with a JPEG file. The measurement data is the measurement module's business;
// here it is an opaque block of bytes.

#include "image/packed_dib.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

enum TftVariant : int { kTftPlain = 0, kTftLossless = 1, kTftJpeg = 2 };

// What the writer takes of the image's ImageFileInfo and the save road.
struct TftWriteOptions {
    int compress = kTftLossless;    // TftCompress: 1 lossless, 2 JPEG, any other value plain
    int quality = 75;               // TftCompressRatio, clamped to 0..100
    bool attachMeasurements = true; // the save road's with-measurements decision (JPEG variant)
    bool astronomyMode = false;     // no measurement data is written at all
};

// The view's measurements, serialised by the measurement module.
class TftMeasurementSource {
public:
    virtual ~TftMeasurementSource() = default;
    // The view's layer set; empty when it has no layer and no calibration.
    virtual std::vector<std::uint8_t> LayerSet() const = 0;
    // A layer set holding only the image's calibration; empty when the calibration is not above 2^-52.
    virtual std::vector<std::uint8_t> CalibrationOnly() const = 0;
};

// Whether the writer takes the picture: header size 40, bit count 1/4/8/24, uncompressed rows
// (what Save As may offer).
bool CanWriteTft(const PackedDib& image);
// Writes through a work file renamed over the target. False for an image the format cannot hold
// (header size other than 40, bit count other than 1/4/8/24, compressed rows) or any write failure;
// the target is then unchanged.
bool WriteTftFile(const PackedDib& image, const std::filesystem::path& path, const TftWriteOptions& options,
                  const TftMeasurementSource* measurements);

// The image alone, for thumbnails and previews; empty on any failure.
PackedDib ReadTftFile(const std::filesystem::path& path);

struct TftLoadResult {
    bool ok = false;
    PackedDib image;
    int variant = kTftPlain; // the variant found, so that Save in place keeps it
    // Measurement bytes found behind the image, for the measurement module's reader (plain: the
    // layer set file image, lossless: the serialised layer set, JPEG: the layer set file image).
    std::vector<std::uint8_t> measurements;
    std::string message; // English error text on failure; empty means the caller shows nothing
};

// The whole file for an image window: image, variant and measurement bytes.
TftLoadResult LoadTftFile(const std::filesystem::path& path, bool astronomyMode);

// The image of a lossless file from a stream at its start.
PackedDib ReadCompressedTftDib(std::FILE* stream);
// Decodes length bytes of JPEG at the stream's position (length bounded by what the file holds).
PackedDib DecodeJpegBlob(std::FILE* stream, std::uint64_t length, bool pixelsOnly);
// Copies count bytes between two streams in 4096-byte blocks; false on the first short read or write.
bool CopyFileBytes(std::FILE* from, std::FILE* to, std::uint64_t count);
