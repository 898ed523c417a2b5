/*
 * Converts dark- and flat-field corrections to and from their file form. Both readers check the
 * header through ParseHeader, hold the total size against the one it implies, and only then size
 * the sample vector and fill it through ReadSamples; a failure at any step gives an empty result.
 * WriteCorrectionFile goes the other way: it serialises everything in memory, writes that to a
 * temporary path and commits last. Numbers are taken apart and put together byte by byte, so the
 * layout does not follow the host's byte order.
 */
#include "sdk/camera/correction_file.h"

#include "sdk/imagefile/safe_file.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr char kMagic[4] = {'S', 'C', 'O', 'R'};
constexpr std::uint16_t kVersion = 1;
constexpr int kMaxFrames = 99;

std::uint16_t Get16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}

std::uint32_t Get32(const std::uint8_t* p) {
    return std::uint32_t(Get16(p)) | (std::uint32_t(Get16(p + 2)) << 16);
}

std::uint64_t Get64(const std::uint8_t* p) {
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    return std::uint64_t(Get32(p)) | (std::uint64_t(Get32(p + 4)) << 32);
}

void Put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}

void Put32(std::uint8_t* p, std::uint32_t v) {
    Put16(p, v & 0xFFFFu);
    Put16(p + 2, v >> 16);
}

void Put64(std::uint8_t* p, std::uint64_t v) {
    Put32(p, std::uint32_t(v));
    Put32(p + 4, std::uint32_t(v >> 32));
}

// The header's fields, all checked; empty when any is out of range or the sizes disagree.
std::optional<CorrectionData> ParseHeader(const std::uint8_t* h, CorrectionKind kind) {
    if (std::memcmp(h, kMagic, sizeof kMagic) != 0 || Get16(h + 4) != kVersion ||
        Get16(h + 6) != std::uint16_t(kind) || Get16(h + 22) != 0)
        return std::nullopt;
    const std::uint32_t width = Get32(h + 8), height = Get32(h + 12);
    const int channels = Get16(h + 16), bits = Get16(h + 18), frames = Get16(h + 20);
    // Compared while still unsigned, so a size such as 0x80000000 is refused here and the casts to
    // int below cannot turn negative.
    if (width == 0 || height == 0 || width > kCorrectionMaxSide || height > kCorrectionMaxSide)
        return std::nullopt;
    if ((channels != 1 && channels != 3) || bits < 8 || bits > 16 || frames < 1 || frames > kMaxFrames)
        return std::nullopt;
    CorrectionData data;
    data.kind = kind;
    data.shape = {int(width), int(height), channels, bits};
    data.frames = frames;
    // The stored count must equal the product of the shape: 640 x 480 with 3 channels needs
    // exactly 921600. The samples themselves stay empty; the caller fills them.
    if (Get64(h + 24) != data.shape.sampleCount())
        return std::nullopt;
    return data;
}

// Samples are finite and within what a sample of that depth can hold (a flat field also above 0).
bool ReadSamples(const std::uint8_t* p, CorrectionData& data) {
    // 4095 for 12 bits.
    const float top = float((1 << data.shape.bitDepth) - 1);
    const bool flat = data.kind == CorrectionKind::Flat;
    for (float& v : data.samples) {
        std::uint32_t bits = Get32(p);
        p += 4;
        // Copies the bit pattern; a cast would convert the integer's value instead.
        std::memcpy(&v, &bits, sizeof v);
        // One bad sample rejects the whole correction. The finite test is needed for NaN, which
        // passes every comparison after it.
        if (!std::isfinite(v) || v < 0 || v > top || (flat && v <= 0))
            return false;
    }
    return true;
}

// Computed in 64 bits from a checked header: 4 x 2 samples of one channel give 32 + 8 * 4 = 64
// bytes.
std::uint64_t ExpectedFileSize(const CorrectionData& header) {
    return kCorrectionHeaderSize + std::uint64_t(header.shape.sampleCount()) * sizeof(float);
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

std::optional<CorrectionData> ParseCorrectionData(std::span<const std::uint8_t> bytes, CorrectionKind kind) {
    if (bytes.size() < kCorrectionHeaderSize)
        return std::nullopt;
    std::optional<CorrectionData> data = ParseHeader(bytes.data(), kind);
    // The sizes must match exactly, so trailing bytes are refused as well as a truncated file.
    if (!data || ExpectedFileSize(*data) != bytes.size())
        return std::nullopt;
    data->samples.resize(data->shape.sampleCount());
    if (!ReadSamples(bytes.data() + kCorrectionHeaderSize, *data))
        return std::nullopt;
    return data;
}

std::optional<CorrectionData> ReadCorrectionFile(const std::filesystem::path& path, CorrectionKind kind) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return std::nullopt;
    std::uint8_t header[kCorrectionHeaderSize];
    if (std::fread(header, 1, sizeof header, file.get()) != sizeof header)
        return std::nullopt;
    std::optional<CorrectionData> data = ParseHeader(header, kind);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // The file holds exactly the samples its header announces before any memory is taken for them.
    if (!data || ec || size != ExpectedFileSize(*data))
        return std::nullopt;
    std::vector<std::uint8_t> bytes(data->shape.sampleCount() * sizeof(float));
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        return std::nullopt;
    data->samples.resize(data->shape.sampleCount());
    if (!ReadSamples(bytes.data(), *data))
        return std::nullopt;
    return data;
}

std::vector<std::uint8_t> SerializeCorrectionData(const CorrectionData& data) {
    std::vector<std::uint8_t> bytes(kCorrectionHeaderSize + data.samples.size() * sizeof(float));
    std::uint8_t* h = bytes.data();
    std::memcpy(h, kMagic, sizeof kMagic);
    Put16(h + 4, kVersion);
    Put16(h + 6, std::uint16_t(data.kind));
    Put32(h + 8, std::uint32_t(data.shape.width));
    Put32(h + 12, std::uint32_t(data.shape.height));
    Put16(h + 16, std::uint32_t(data.shape.channels));
    Put16(h + 18, std::uint32_t(data.shape.bitDepth));
    Put16(h + 20, std::uint32_t(data.frames));
    Put16(h + 22, 0);
    // Taken from the vector, not the shape; WriteCorrectionFile makes sure beforehand that the two
    // agree, else the readers would refuse the file.
    Put64(h + 24, data.samples.size());
    std::uint8_t* p = h + kCorrectionHeaderSize;
    for (float v : data.samples) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        Put32(p, bits);
        p += 4;
    }
    return bytes;
}

bool WriteCorrectionFile(const std::filesystem::path& path, const CorrectionData& data) {
    if (data.samples.size() != data.shape.sampleCount())
        return false;
    const std::vector<std::uint8_t> bytes = SerializeCorrectionData(data);
    AtomicFileReplace replace(path);
    if (!replace.ok())
        return false;
    {
        // The inner block closes the file before Commit puts it in place of the target.
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(replace.tempPath().c_str(), "wb"));
        if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
            return false;
        // Forces buffered bytes out while a failure, such as a full disk, can still be reported;
        // the closer ignores the result of fclose.
        if (std::fflush(file.get()) != 0)
            return false;
    }
    return replace.Commit();
}
