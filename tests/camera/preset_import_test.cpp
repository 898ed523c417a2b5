// Importing camera preset files of all ten record versions: the conversions of old records, the
// refusals (-4 cannot open, -5 not a preset file, -6 another camera) that leave the list alone, and a
// round trip through the writer. Files are made here with zlib's CRC-32 and the versions' tags.

#include "camera/preset_file.h"
#include "camera/preset_import.h"
#include "support/test_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>

namespace {

// Builds preset files byte by byte, without the program's writer, and imports them to check where
// each old record's bytes land, which defaults fill the gaps and which files are refused.
// SourceRecord() makes a record, FileOf() wraps records in a version's tag, the camera's name and
// a valid CRC, and the tests compare the imported list with the source bytes. A refusal has to
// leave the caller's list untouched, while a success replaces it whole. The last tests go through
// real files, from the writer and from another program.
const QString kCamera = QStringLiteral("Simulated Microscope Camera");

// The 16-byte tag is held as two 64-bit halves; FileOf() writes `low` first, each half low byte
// first.
struct VersionTag {
    std::uint64_t low, high;
    std::size_t recordBytes;
};
// Index 0 is version 1. Versions 4 and 5 both have 400-byte records, so the size cannot tell them
// apart and the tag has to decide.
constexpr VersionTag kVersions[10] = {
    {0x496d5a1046df005e, 0x2d7400dc6e3ddba8, 376}, {0x45e2d235b510fc6a, 0x157f39ebe5e5e485, 384},
    {0x41002ca5f3ea2626, 0x577dca9a3305b488, 392}, {0x4bd8f63fdaa4ff31, 0x161409b3dd0a3f80, 400},
    {0x47534f0133a78603, 0xafb193b78279ff8c, 400}, {0x4e55d0f37b7df5c5, 0x88b2ee97adb874bb, 416},
    {0x4012517aae84a8cd, 0x2532a4cae7801285, 432}, {0x4d852d7c958dec2a, 0x5d45c1cb01b7b5b4, 440},
    {0x4d3863a4ffadeb38, 0xcb329d46bd1d1489, 448}, {0x4bf4db59e921124d, 0x5601af45833b7380, 456},
};

// Overwrites bytes from `at` on and never grows the vector, so the caller sizes it first. No
// terminator is written; the zeros already there end the text.
void AppendText(std::vector<std::uint8_t>& bytes, std::size_t at, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        bytes[at + 2 * std::size_t(i)] = std::uint8_t(text[i].unicode() & 0xFF);
        bytes[at + 2 * std::size_t(i) + 1] = std::uint8_t(text[i].unicode() >> 8);
    }
}

// A record of `size` bytes: its name, then a pattern with no zero byte from byte 256 on.
std::vector<std::uint8_t> SourceRecord(std::size_t size, const QString& name) {
    std::vector<std::uint8_t> record(size, 0);
    AppendText(record, 0, name);
    // The values run from 1 to 251, so a byte that was dropped and left zero shows up. The period
    // of 251 is no multiple of 4 or 8, so a field moved to a wrong offset shows up too: byte 368
    // holds 118, byte 376 holds 126.
    for (std::size_t i = 256; i < size; ++i)
        record[i] = std::uint8_t(i % 251 + 1);
    return record;
}

std::vector<std::uint8_t> FileOf(const VersionTag& version, const QString& camera,
                                 const std::vector<std::vector<std::uint8_t>>& records) {
    std::vector<std::uint8_t> bytes(80, 0);
    for (int i = 0; i < 8; ++i) {
        bytes[std::size_t(i)] = std::uint8_t(version.low >> (8 * i));
        bytes[std::size_t(8 + i)] = std::uint8_t(version.high >> (8 * i));
    }
    AppendText(bytes, 16, camera);
    for (const auto& record : records)
        bytes.insert(bytes.end(), record.begin(), record.end());
    // The inner call gives zlib's starting value. The sum covers tag, name and records, and so has
    // to be taken before its own four bytes are appended.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), bytes.data(), uInt(bytes.size()));
    for (int i = 0; i < 4; ++i)
        bytes.push_back(std::uint8_t(crc >> (8 * i)));
    return bytes;
}

// Copying avoids a misaligned read, as `at` is an offset into plain bytes.
std::uint32_t Word(const CameraPreset& record, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, record.data() + at, 4);
    return value;
}

TEST(PresetImport, EveryVersionImportsItsRecordsInOrderWithTheirNames) {
    for (int v = 0; v < 10; ++v) {
        SCOPED_TRACE(v + 1);
        const std::size_t size = kVersions[v].recordBytes;
        const auto first = SourceRecord(size, QStringLiteral("Bright field"));
        const auto second = SourceRecord(size, QStringLiteral("Dark"));
        std::vector<CameraPreset> list(5); // more than the file holds: none of them survives
        ASSERT_EQ(ImportPresetBytes(FileOf(kVersions[v], kCamera, {first, second}), kCamera, &list),
                  PresetImportResult::Ok);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(PresetName(list[0]), QStringLiteral("Bright field"));
        EXPECT_EQ(PresetName(list[1]), QStringLiteral("Dark"));
        // Every version carries its first 368 bytes unchanged.
        EXPECT_EQ(std::memcmp(list[0].data(), first.data(), 368), 0);
        std::uint32_t sourceWord408 = 0;
        std::memcpy(&sourceWord408, first.data() + 408, 4);
        // Versions 1 to 9 get the defaults 1 and 5 here even where their records reach these
        // offsets; the pattern would have put 150 in byte 400. Version 10 keeps its own bytes.
        EXPECT_EQ(list[0][400], v < 9 ? 1 : first[400]);
        EXPECT_EQ(Word(list[0], 408), v < 9 ? 5u : sourceWord408);
        if (v < 6) {
            EXPECT_EQ(Word(list[0], 436), 350000u);
        }
        if (v == 9) {
            EXPECT_EQ(std::memcmp(list[0].data(), first.data(), 456), 0);
        }
    }
}

TEST(PresetImport, VersionOneTakesTheDefaultsAndIgnoresItsLastBytes) {
    auto source = SourceRecord(376, QStringLiteral("Old"));
    std::vector<CameraPreset> list;
    ASSERT_EQ(ImportPresetBytes(FileOf(kVersions[0], kCamera, {source}), kCamera, &list),
              PresetImportResult::Ok);
    const CameraPreset& d = list.at(0);
    EXPECT_EQ(std::memcmp(d.data(), source.data(), 368), 0);
    // The three bytes after the common 368 move up by 48, from 368..370 to 416..418.
    EXPECT_EQ(std::memcmp(d.data() + 416, source.data() + 368, 3), 0);
    EXPECT_EQ(d[400], 1);
    EXPECT_EQ(d[421], 1);
    EXPECT_EQ(Word(d, 408), 5u);
    EXPECT_EQ(Word(d, 436), 350000u);
    EXPECT_EQ(Word(d, 440), 500u);
    // Any byte past the common part that is neither moved nor given a default has to be zero, so a
    // stray write anywhere in the record's tail is caught.
    for (std::size_t i = 368; i < 456; ++i) {
        const bool set =
            (i >= 416 && i < 419) || i == 400 || i == 421 || (i >= 408 && i < 412) || (i >= 436 && i < 444);
        if (!set) {
            EXPECT_EQ(d[i], 0) << "byte " << i;
        }
    }
    // Bytes 371..375 of the source go nowhere: changing them changes nothing.
    auto changed = source;
    // An XOR with a nonzero mask changes each byte for certain, and FileOf() makes a fresh CRC, so
    // the changed file is still accepted.
    for (std::size_t i = 371; i < 376; ++i)
        changed[i] ^= 0x5A;
    std::vector<CameraPreset> other;
    ASSERT_EQ(ImportPresetBytes(FileOf(kVersions[0], kCamera, {changed}), kCamera, &other),
              PresetImportResult::Ok);
    EXPECT_EQ(other.at(0), d);
}

TEST(PresetImport, TheTwoFourHundredByteVersionsDifferOnlyInBytes382And383) {
    const auto source = SourceRecord(400, QStringLiteral("Same"));
    std::vector<CameraPreset> four, five;
    ASSERT_EQ(ImportPresetBytes(FileOf(kVersions[3], kCamera, {source}), kCamera, &four),
              PresetImportResult::Ok);
    ASSERT_EQ(ImportPresetBytes(FileOf(kVersions[4], kCamera, {source}), kCamera, &five),
              PresetImportResult::Ok);
    // Version 5 carries source bytes 382 and 383 to 422 and 423, 40 further on; version 4 leaves
    // zeros there, although the source bytes are nonzero.
    for (std::size_t i = 0; i < 456; ++i)
        if (i == 422 || i == 423) {
            EXPECT_EQ(four.at(0)[i], 0);
            EXPECT_EQ(five.at(0)[i], source[i - 40]);
        } else {
            EXPECT_EQ(four.at(0)[i], five.at(0)[i]) << "byte " << i;
        }
}

TEST(PresetImport, RefusedFilesLeaveTheListAsItWas) {
    const auto good = FileOf(kVersions[9], kCamera, {SourceRecord(456, QStringLiteral("A"))});
    auto unknownTag = good;
    unknownTag[3] ^= 1;
    auto wrongSize = good;
    // Eight bytes slipped in before the CRC leave 464 bytes of records, which is no multiple of
    // 456.
    wrongSize.insert(wrongSize.end() - 4, 8, 0);
    // Both the size and the CRC are wrong here, yet the expected answer is OtherCamera, which
    // fixes the order: the camera is compared before either of them.
    auto otherCameraWrongSize = FileOf(kVersions[9], QStringLiteral("Another Camera"), {});
    otherCameraWrongSize.insert(otherCameraWrongSize.end() - 4, 3, 0);
    // 83 bytes is one short of the smallest file. The camera's name has to match whole: a mere
    // beginning of it is refused, and so is a name of 40 units, more than the 32 the field holds.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        QString camera;
        PresetImportResult result;
    } cases[] = {
        {"empty", {}, kCamera, PresetImportResult::NotPresetFile},
        {"83 bytes", std::vector<std::uint8_t>(good.begin(), good.begin() + 83), kCamera,
         PresetImportResult::NotPresetFile},
        {"unknown tag", unknownTag, kCamera, PresetImportResult::NotPresetFile},
        {"size not 84 + N x R", wrongSize, kCamera, PresetImportResult::NotPresetFile},
        {"another camera", good, QStringLiteral("Simulated Microscope"), PresetImportResult::OtherCamera},
        {"another camera, its size wrong too", otherCameraWrongSize, kCamera,
         PresetImportResult::OtherCamera},
        {"name filling the whole header", good, QString(40, QLatin1Char('S')),
         PresetImportResult::OtherCamera},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CameraPreset> list(3);
        // The marked byte makes a record that was reset or overwritten differ from `before`, even
        // if the count stays 3.
        list[1][0] = 'K';
        const auto before = list;
        EXPECT_EQ(ImportPresetBytes(c.bytes, c.camera, &list), c.result);
        EXPECT_EQ(list, before);
    }
}

TEST(PresetImport, AnyChangedByteBeforeTheCrcIsRefused) {
    const auto good = FileOf(kVersions[9], kCamera, {SourceRecord(456, QStringLiteral("A"))});
    // Adding 4 on the left keeps the unsigned arithmetic from wrapping and leaves out the CRC's
    // own bytes.
    for (std::size_t i = 0; i + 4 < good.size(); ++i) {
        auto bad = good;
        bad[i] ^= 0x10;
        std::vector<CameraPreset> list;
        const PresetImportResult result = ImportPresetBytes(bad, kCamera, &list);
        // Bytes of the tag or product text fail earlier checks; the rest fail the CRC.
        EXPECT_NE(result, PresetImportResult::Ok) << "byte " << i;
        // 80 is the 16-byte tag plus the 64-byte name. Below it a change may be reported as
        // another camera, so the exact result is fixed only from the records on.
        if (i >= 80) {
            EXPECT_EQ(result, PresetImportResult::NotPresetFile) << "byte " << i;
        }
    }
}

TEST(PresetImport, AnEmptyCurrentFileGivesAnEmptyList) {
    std::vector<CameraPreset> list(2);
    const auto bytes = FileOf(kVersions[9], kCamera, {});
    ASSERT_EQ(bytes.size(), 84u);
    // No records is a success that clears the two old entries, unlike a refusal, which would keep
    // them.
    EXPECT_EQ(ImportPresetBytes(bytes, kCamera, &list), PresetImportResult::Ok);
    EXPECT_TRUE(list.empty());
}

TEST(PresetImport, AnUnterminatedNameIsCutAtItsField) {
    std::vector<std::uint8_t> source(456, 'x'); // no zero unit in the name field at all
    std::vector<CameraPreset> list;
    ASSERT_EQ(ImportPresetBytes(FileOf(kVersions[9], kCamera, {source}), kCamera, &list),
              PresetImportResult::Ok);
    // Even a current record, otherwise copied as it is, gets a zero unit at the end of its name
    // field, which leaves 127 units.
    EXPECT_EQ(list.at(0)[254], 0);
    EXPECT_EQ(list.at(0)[255], 0);
    EXPECT_EQ(PresetName(list.at(0)).size(), 127);
}

TEST(PresetImport, FilesRoundTripThroughTheWriter) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PresetHeader header{};
    std::memcpy(header.data(), kCamera.utf16(), std::size_t(kCamera.size()) * 2);
    std::vector<CameraPreset> written(3);
    for (std::size_t i = 0; i < written.size(); ++i) {
        // The factor differs per record, so swapped records are noticed: byte 257 is 3 in the
        // first and 4 in the second. The name field before 256 is left to SetPresetName().
        for (std::size_t b = 256; b < kPresetRecordBytes; ++b)
            written[i][b] = std::uint8_t(b * (i + 3));
        SetPresetName(written[i], QStringLiteral("Preset %1").arg(i));
    }
    const QString path = dir.filePath(QStringLiteral("set.pgt"));
    ASSERT_TRUE(WritePresetFile(path, header, written));
    std::vector<CameraPreset> read;
    EXPECT_EQ(ImportPresetFile(path, kCamera, &read), PresetImportResult::Ok);
    EXPECT_EQ(read, written);

    EXPECT_EQ(ImportPresetFile(dir.filePath(QStringLiteral("missing.pgt")), kCamera, &read),
              PresetImportResult::CannotOpen);
    QFile truncated(path);
    // 100 bytes keep the tag and name whole but leave 16 bytes of records, less than one.
    ASSERT_TRUE(truncated.resize(100));
    EXPECT_EQ(ImportPresetFile(path, kCamera, &read), PresetImportResult::NotPresetFile);
    // The list from the first import has survived both failures.
    EXPECT_EQ(read, written);
}

// Files made by a Python script (tests/data/camera/presets) with its own zlib CRC-32.
TEST(PresetImport, FilesWrittenByAnotherProgramImport) {
    const auto folder = testsupport::DataDir() / "camera" / "presets";
    std::vector<CameraPreset> list;
    ASSERT_EQ(
        ImportPresetBytes(testsupport::ReadFileBytes(folder / "python_current_two.pgt"), kCamera, &list),
        PresetImportResult::Ok);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(PresetName(list[1]), QStringLiteral("Preset 1"));
    // 300 * 7 + 1 is 2101, whose low byte is 53.
    EXPECT_EQ(list[1][300], std::uint8_t((300 * 7 + 1) & 0xFF));
    ASSERT_EQ(
        ImportPresetBytes(testsupport::ReadFileBytes(folder / "python_version1_one.pgt"), kCamera, &list),
        PresetImportResult::Ok);
    // The same list is used again, so the two earlier presets have to be gone.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(PresetName(list[0]), QStringLiteral("Preset 0"));
    EXPECT_EQ(Word(list[0], 440), 500u);
}

} // namespace
