#include "camera/preset_import.h"

#include <QFile>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr std::size_t kTagBytes = 16;
constexpr std::size_t kHeaderEnd = kTagBytes + kPresetHeaderBytes; // 80: where the records start
constexpr std::size_t kCrcBytes = 4;
constexpr std::size_t kNameBytes = 256; // a record's name field
// No camera keeps anywhere near this many presets; a larger file is not one of ours.
constexpr std::uint64_t kLargestFile = 64ull << 20;

// A copy of source bytes [from, to) to the record at `at`.
struct Copy {
    std::size_t from, to, at;
};
// The values older records lacked: 1 in bytes 400 and 421, 5 in the word at 408, the default
// automatic-exposure limits (350000 us, gain 500) in the words at 436 and 440.
enum class Defaults { AllFive, TwoOnly, None };

struct PresetVersion {
    std::uint64_t low, high; // the tag's two little-endian halves
    std::size_t recordBytes;
    Copy copies[4]; // unused entries copy nothing
    Defaults defaults;
};

const std::array<PresetVersion, 10>& Versions() {
    static const std::array<PresetVersion, 10> versions{{
        {0x496d5a1046df005e, 0x2d7400dc6e3ddba8, 376, {{0, 368, 0}, {368, 371, 416}}, Defaults::AllFive},
        {0x45e2d235b510fc6a, 0x157f39ebe5e5e485, 384, {{0, 376, 0}, {376, 379, 416}}, Defaults::AllFive},
        {0x41002ca5f3ea2626,
         0x577dca9a3305b488,
         392,
         {{0, 376, 0}, {376, 381, 416}, {384, 388, 424}},
         Defaults::AllFive},
        {0x4bd8f63fdaa4ff31,
         0x161409b3dd0a3f80,
         400,
         {{0, 376, 0}, {376, 381, 416}, {384, 396, 424}},
         Defaults::AllFive},
        {0x47534f0133a78603,
         0xafb193b78279ff8c,
         400,
         {{0, 376, 0}, {376, 381, 416}, {384, 396, 424}, {382, 384, 422}},
         Defaults::AllFive},
        {0x4e55d0f37b7df5c5,
         0x88b2ee97adb874bb,
         416,
         {{0, 392, 0}, {392, 397, 416}, {398, 400, 422}, {400, 412, 424}},
         Defaults::AllFive},
        {0x4012517aae84a8cd,
         0x2532a4cae7801285,
         432,
         {{0, 400, 0}, {400, 406, 416}, {406, 408, 422}, {408, 428, 424}},
         Defaults::TwoOnly},
        {0x4d852d7c958dec2a,
         0x5d45c1cb01b7b5b4,
         440,
         {{0, 408, 0}, {408, 414, 416}, {414, 416, 422}, {416, 436, 424}},
         Defaults::TwoOnly},
        {0x4d3863a4ffadeb38, 0xcb329d46bd1d1489, 448, {{0, 444, 0}}, Defaults::TwoOnly},
        {0x4bf4db59e921124d, 0x5601af45833b7380, 456, {{0, 456, 0}}, Defaults::None},
    }};
    return versions;
}

std::uint64_t LittleEndian64(const std::uint8_t* p) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

std::uint32_t LittleEndian32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

void PutLittleEndian32(std::uint8_t* p, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(value >> (8 * i));
}

const PresetVersion* VersionOfTag(std::span<const std::uint8_t> tag) {
    if (tag.size() < kTagBytes)
        return nullptr;
    const std::uint64_t low = LittleEndian64(tag.data()), high = LittleEndian64(tag.data() + 8);
    for (const PresetVersion& version : Versions())
        if (version.low == low && version.high == high)
            return &version;
    return nullptr;
}

// The header's product text must be the camera's name followed by its terminator, all inside the
// field: a name that leaves no room for the terminator never matches.
bool SameCamera(std::span<const std::uint8_t> header, const QString& cameraName) {
    const std::size_t units = std::size_t(cameraName.size());
    if ((units + 1) * 2 > header.size())
        return false;
    for (std::size_t i = 0; i <= units; ++i) {
        const char16_t want = i < units ? char16_t(cameraName[qsizetype(i)].unicode()) : u'\0';
        if (char16_t(header[2 * i] | (header[2 * i + 1] << 8)) != want)
            return false;
    }
    return true;
}

// The first checks, on the tag and header and the file's size: Ok with the version and record count,
// or why the file is refused. `start` holds at least the first 80 bytes.
PresetImportResult CheckStart(std::span<const std::uint8_t> start, std::uint64_t size,
                              const QString& cameraName, const PresetVersion** version, std::size_t* count) {
    if (size < kHeaderEnd + kCrcBytes || size > kLargestFile || start.size() < kHeaderEnd)
        return PresetImportResult::NotPresetFile;
    *version = VersionOfTag(start.first(kTagBytes));
    if (!*version)
        return PresetImportResult::NotPresetFile;
    if (!SameCamera(start.subspan(kTagBytes, kPresetHeaderBytes), cameraName))
        return PresetImportResult::OtherCamera;
    const std::uint64_t recordsBytes = size - kHeaderEnd - kCrcBytes;
    if (recordsBytes % (*version)->recordBytes != 0)
        return PresetImportResult::NotPresetFile;
    *count = std::size_t(recordsBytes / (*version)->recordBytes);
    return PresetImportResult::Ok;
}

CameraPreset ConvertRecord(const PresetVersion& version, const std::uint8_t* source) {
    CameraPreset record{};
    for (const Copy& copy : version.copies)
        std::memcpy(record.data() + copy.at, source + copy.from, copy.to - copy.from);
    if (version.defaults != Defaults::None) {
        record[400] = 1;
        PutLittleEndian32(record.data() + 408, 5);
    }
    if (version.defaults == Defaults::AllFive) {
        record[421] = 1;
        PutLittleEndian32(record.data() + 436, 350000);
        PutLittleEndian32(record.data() + 440, 500);
    }
    // The name is read as a terminated text: an unterminated one ends at its field's last unit.
    bool terminated = false;
    for (std::size_t i = 0; i < kNameBytes && !terminated; i += 2)
        terminated = record[i] == 0 && record[i + 1] == 0;
    if (!terminated)
        record[kNameBytes - 2] = record[kNameBytes - 1] = 0;
    return record;
}

} // namespace

std::size_t PresetRecordSizeOfTag(std::span<const std::uint8_t> tag) {
    const PresetVersion* version = VersionOfTag(tag);
    return version ? version->recordBytes : 0;
}

PresetImportResult ImportPresetBytes(std::span<const std::uint8_t> bytes, const QString& cameraName,
                                     std::vector<CameraPreset>* presets) {
    const PresetVersion* version = nullptr;
    std::size_t count = 0;
    if (const PresetImportResult start = CheckStart(bytes, bytes.size(), cameraName, &version, &count);
        start != PresetImportResult::Ok)
        return start;
    const std::size_t crcAt = bytes.size() - kCrcBytes;
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), bytes.data(), uInt(crcAt));
    if (std::uint32_t(crc) != LittleEndian32(bytes.data() + crcAt))
        return PresetImportResult::NotPresetFile;
    std::vector<CameraPreset> records;
    records.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        records.push_back(ConvertRecord(*version, bytes.data() + kHeaderEnd + i * version->recordBytes));
    *presets = std::move(records);
    return PresetImportResult::Ok;
}

PresetImportResult ImportPresetFile(const QString& path, const QString& cameraName,
                                    std::vector<CameraPreset>* presets) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return PresetImportResult::CannotOpen;
    const qint64 size = file.size();
    if (size <= 0)
        return PresetImportResult::NotPresetFile;
    std::array<std::uint8_t, kHeaderEnd> start{};
    const qint64 startRead = file.read(reinterpret_cast<char*>(start.data()), qint64(start.size()));
    if (startRead != qint64(start.size()))
        return PresetImportResult::NotPresetFile;
    const PresetVersion* version = nullptr;
    std::size_t count = 0;
    if (const PresetImportResult checked =
            CheckStart(start, std::uint64_t(size), cameraName, &version, &count);
        checked != PresetImportResult::Ok)
        return checked;
    // Only now, with the size known to fit the version, is the whole file read.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::copy(start.begin(), start.end(), bytes.begin());
    const qint64 rest = qint64(bytes.size() - start.size());
    if (file.read(reinterpret_cast<char*>(bytes.data() + start.size()), rest) != rest)
        return PresetImportResult::NotPresetFile;
    return ImportPresetBytes(bytes, cameraName, presets);
}
