#pragma once
// Dark-field (.dfc) and flat-field (.ffc) files of the camera SDK: a 32-byte little-endian header
// and the averaged samples as 32-bit floats, row by row, channels interleaved as the frame has them.
//
//   offset  size  field
//        0     4  "SCOR"
//        4     2  version (1)
//        6     2  kind (1 dark field, 2 flat field)
//        8     4  width
//       12     4  height
//       16     2  channels (1 or 3)
//       18     2  significant bits per sample (8 to 16)
//       20     2  frames averaged (1 to 99)
//       22     2  reserved (0)
//       24     8  sample count (width * height * channels)
//       32        samples
//
// The reader checks every size against the header and the file before it allocates anything.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

enum class CorrectionKind : std::uint16_t { Dark = 1, Flat = 2 };

// The sample layout a correction fits: a frame of this size, channel count and bit depth.
struct CorrectionShape {
    int width = 0, height = 0, channels = 0, bitDepth = 0;
    bool operator==(const CorrectionShape&) const = default;
    std::size_t sampleCount() const {
        return std::size_t(width) * std::size_t(height) * std::size_t(channels);
    }
};

struct CorrectionData {
    CorrectionKind kind = CorrectionKind::Dark;
    CorrectionShape shape;
    int frames = 1;
    std::vector<float> samples; // shape.sampleCount() values
};

constexpr std::size_t kCorrectionHeaderSize = 32;
constexpr int kCorrectionMaxSide = 65535;

// The data of a whole file held in memory; empty when damaged or of another kind.
std::optional<CorrectionData> ParseCorrectionData(std::span<const std::uint8_t> bytes, CorrectionKind kind);
// Reads the file; empty when it cannot be read, is damaged or is of another kind.
std::optional<CorrectionData> ReadCorrectionFile(const std::filesystem::path& path, CorrectionKind kind);
// The file's bytes for the data.
std::vector<std::uint8_t> SerializeCorrectionData(const CorrectionData& data);
// Writes the file through a scratch file in the same folder renamed over the target, so a failed
// write leaves an existing file whole. False when nothing was written.
bool WriteCorrectionFile(const std::filesystem::path& path, const CorrectionData& data);
