// The camera preset file: its layout and CRC (the expected CRCs are Python's zlib.crc32 of the same
// bytes), names and product texts read only within their fields, and a writer that never leaves a
// half-written file.

#include "camera/preset_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Builds preset files in memory and on disk and checks their bytes, the reading of texts that lack
// a terminator, and what a failed write leaves behind. Header() copies the product's UTF-16 units
// into a zeroed header, so the unused rest ends the text; the product has to fit the header's 64
// bytes, which is 32 units.
PresetHeader Header(const QString& product) {
    PresetHeader header{};
    std::memcpy(header.data(), product.utf16(), std::size_t(product.size()) * 2);
    return header;
}

// Reads the last four bytes low byte first, whatever the host's byte order. Each byte is widened
// to unsigned before its shift, since a high byte shifted by 24 would not fit a signed int.
std::uint32_t TrailingCrc(const QByteArray& bytes) {
    const auto* tail = reinterpret_cast<const std::uint8_t*>(bytes.constData() + bytes.size() - 4);
    return std::uint32_t(tail[0]) | std::uint32_t(tail[1]) << 8 | std::uint32_t(tail[2]) << 16 |
           std::uint32_t(tail[3]) << 24;
}

TEST(PresetFile, LayoutAndCrcMatchAnIndependentCrc) {
    const PresetHeader header = Header(QStringLiteral("Simulated Microscope Camera"));
    CameraPreset record{};
    SetPresetName(record, QStringLiteral("Bright field"));
    record[300] = 7; // the camera's own bytes travel unchanged
    struct Case {
        std::vector<CameraPreset> records;
        qsizetype size;
        std::uint32_t crc;
    };
    // 84 is the 16-byte tag, the 64-byte header and the 4-byte CRC; a record adds 456.
    const Case cases[] = {{{}, 84, 0x6e256e4bu}, {{record}, 84 + 456, 0xdfa654b5u}};
    for (const Case& c : cases) {
        const QByteArray bytes = PresetFileBytes(header, c.records);
        ASSERT_EQ(bytes.size(), c.size);
        EXPECT_EQ(std::memcmp(bytes.constData(), PresetFileTag().data(), 16), 0);
        EXPECT_EQ(std::memcmp(bytes.constData() + 16, header.data(), 64), 0);
        EXPECT_EQ(TrailingCrc(bytes), c.crc) << c.records.size() << " records";
    }
}

TEST(PresetFile, TextsAreReadWithinTheirFields) {
    CameraPreset record;
    record.fill(0x41); // "䅁" units without any terminator
    // 456 bytes hold 228 two-byte units.
    EXPECT_EQ(PresetName(record).size(), 228) << "stops at the record's end";
    PresetHeader header;
    header.fill(0x42);
    EXPECT_EQ(PresetProductText(header).size(), 32) << "stops at the header's end";

    SetPresetName(record, QString(300, QLatin1Char('n')));
    // 127 units take bytes 0 to 253 and the zero unit takes 254 and 255, which fills the 256-byte
    // name field.
    EXPECT_EQ(PresetName(record), QString(127, QLatin1Char('n'))) << "cut, with its terminator";
    EXPECT_EQ(record[254], 0);
    EXPECT_EQ(record[255], 0);
    EXPECT_EQ(record[256], 0x41) << "the camera's bytes after the name stay";
}

TEST(PresetFile, WriterReplacesWholeFilesAndReportsFailures) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("presets.pgt"));
    const PresetHeader header = Header(QStringLiteral("Camera"));
    ASSERT_TRUE(WritePresetFile(path, header, {CameraPreset{}, CameraPreset{}}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.size(), 84 + 2 * 456);
    file.close();

    QString error;
    EXPECT_FALSE(WritePresetFile(dir.filePath(QStringLiteral("missing/presets.pgt")), header, {}, &error));
    EXPECT_FALSE(error.isEmpty()) << "the reason is given";
    EXPECT_EQ(QFile(path).size(), 84 + 2 * 456) << "another file's failure leaves this one alone";
    // The one file counted is presets.pgt itself.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file is left behind";
}

} // namespace
