/*
 * Checks the preset file format in both directions. A file is a 16-byte tag, a body with the
 * preset count, names and line records, and an MD5 digest of the body. The tag selects the record
 * layout: an older one with shorter records can still be read, but writing produces the current
 * one. A failed parse keeps the caller's list, whereas a failed load from disk empties it.
 */
#include "view/grid_presets.h"

#include "config/md5.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The span points into the array without copying, so the array must outlive it. A temporary lasts
// until the end of the full expression, which is enough for a parse call.
std::span<const std::uint8_t> Span(const QByteArray& b) {
    return {reinterpret_cast<const std::uint8_t*>(b.constData()), std::size_t(b.size())};
}

// Covers both kinds of record, a name beyond ASCII, and a preset with neither name nor lines.
std::vector<GridPreset> Sample() {
    GridPreset lines{QStringLiteral("Cross"), {{1, 120, 0}, {0, 80, 0}}};
    GridPreset divided{QStringLiteral("10 µm"), {{GridLineFlags::Divided | GridLineFlags::Metric, 0, 1e-5}}};
    GridPreset empty{QString(), {}};
    return {lines, divided, empty};
}

TEST(GridPresets, EmptyListIsTheTagACountOfZeroAndTheirDigest) {
    const QByteArray bytes = GridPresetFileBytes({});
    ASSERT_EQ(bytes.size(), 16 + 4 + 16);
    const std::uint8_t tag[16] = {0xe9, 0x94, 0x19, 0x29, 0x10, 0x63, 0x65, 0x45,
                                  0x99, 0x90, 0x23, 0x61, 0x48, 0x4c, 0x99, 0xca};
    EXPECT_EQ(std::memcmp(bytes.constData(), tag, 16), 0);
    const std::uint8_t zero[4] = {0, 0, 0, 0};
    // The digest leaves out the tag: it is taken over the four count bytes and starts at 16 + 4 =
    // 20.
    const MD5Digest digest = MD5Of(zero);
    EXPECT_EQ(std::memcmp(bytes.constData() + 20, digest.data(), 16), 0);
    // Starts filled, to show that a successful parse replaces the list instead of appending to it.
    std::vector<GridPreset> read = Sample();
    EXPECT_EQ(ParseGridPresetBytes(Span(bytes), read), GridPresetResult::Ok);
    EXPECT_TRUE(read.empty());
}

TEST(GridPresets, GoldenBytesOfOnePreset) {
    const QByteArray bytes = GridPresetFileBytes({{QStringLiteral("A"), {{1, 5, 0}}}});
    // In order: preset count, name length, the name in UTF-16, line count, then flags, position
    // and an eight-byte spacing.
    const QByteArray body = QByteArray::fromHex("01000000"
                                                "01000000"
                                                "4100"
                                                "01000000"
                                                "01000000"
                                                "05000000"
                                                "0000000000000000");
    EXPECT_EQ(bytes.mid(16, body.size()), body);
    EXPECT_EQ(bytes.size(), 16 + body.size() + 16);
}

TEST(GridPresets, RoundTripThroughTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scope.grid"));
    ASSERT_EQ(WriteGridPresetFile(path, Sample()), GridPresetResult::Ok);
    std::vector<GridPreset> read;
    ASSERT_EQ(LoadGridPresets(path, read), GridPresetResult::Ok);
    EXPECT_EQ(read, Sample());
    // The list still holds the presets loaded above, so finding it empty afterwards proves that
    // the load cleared it.
    EXPECT_EQ(LoadGridPresets(dir.filePath(QStringLiteral("missing.grid")), read),
              GridPresetResult::CannotOpen);
    EXPECT_TRUE(read.empty());
    // Missing folders are not created on writing.
    EXPECT_EQ(WriteGridPresetFile(dir.filePath(QStringLiteral("no/such/folder.grid")), Sample()),
              GridPresetResult::CannotOpen);
}

TEST(GridPresets, OlderGenerationLoadsWithZeroSpacing) {
    QByteArray body;
    // Appends the value as it lies in memory, which matches the file's byte order on little-endian
    // machines.
    const auto u32 = [&body](std::uint32_t v) { body.append(reinterpret_cast<const char*>(&v), 4); };
    u32(1);
    u32(2);
    // The explicit length is needed because the zero bytes would otherwise end the string after
    // "O". The 2 written before it counts UTF-16 units, not bytes.
    body.append("O\0l\0", 4);
    // Records of this generation are flags and position, 8 bytes each, with no spacing field.
    u32(2);
    u32(1);
    u32(33);
    u32(GridLineFlags::Divided);
    u32(25);
    const MD5Digest digest = MD5Of(Span(body));
    QByteArray file = QByteArray::fromHex("c6055b1e76920549be75adc1f4e84913") + body;
    file.append(reinterpret_cast<const char*>(digest.data()), 16);
    std::vector<GridPreset> read;
    ASSERT_EQ(ParseGridPresetBytes(Span(file), read), GridPresetResult::Ok);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].name, QStringLiteral("Ol"));
    ASSERT_EQ(read[0].lines.size(), 2u);
    EXPECT_EQ(read[0].lines[0].flags, 1u);
    EXPECT_EQ(read[0].lines[0].position, 33);
    EXPECT_EQ(read[0].lines[1].flags, GridLineFlags::Divided);
    EXPECT_EQ(read[0].lines[1].spacing, 0.0);
    // Written again in the current generation.
    EXPECT_EQ(GridPresetFileBytes(read).left(16), QByteArray::fromHex("e994192910636545999023614"
                                                                      "84c99ca"));
    // Tag, preset count, name length, two UTF-16 units, line count, two 16-byte records and digest
    // make 80 bytes; the older file had 64.
    EXPECT_EQ(GridPresetFileBytes(read).size(), 16 + 4 + 4 + 4 + 4 + 2 * 16 + 16);
}

TEST(GridPresets, AnyChangedByteOrTruncationIsDamageAndLeavesTheFileListEmpty) {
    const QByteArray good = GridPresetFileBytes(Sample());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scope.grid"));
    // The sample file has 128 bytes, so a step of 7 reaches the tag, the body and the digest.
    for (int i = 0; i < good.size(); i += 7) {
        QByteArray bad = good;
        bad[i] = char(bad[i] ^ 0x40);
        std::vector<GridPreset> read = Sample();
        EXPECT_EQ(ParseGridPresetBytes(Span(bad), read), GridPresetResult::Damaged) << "byte " << i;
        EXPECT_EQ(read, Sample()) << "a failed parse leaves the list alone";
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bad);
        f.close();
        // The list still holds the sample at this point, so the check below shows the loader
        // emptying it.
        EXPECT_EQ(LoadGridPresets(path, read), GridPresetResult::Damaged);
        EXPECT_TRUE(read.empty());
    }
    // The cuts take one digest byte, the whole digest, part of the body as well, and finally leave
    // 17 bytes, too few for a tag and a digest.
    for (int cut : {1, 16, 30, int(good.size()) - 17}) {
        std::vector<GridPreset> read;
        EXPECT_EQ(ParseGridPresetBytes(Span(good.left(good.size() - cut)), read), GridPresetResult::Damaged);
    }
}

TEST(GridPresets, CountsBeyondTheBytesAreRefusedEvenWithAMatchingDigest) {
    QByteArray body;
    // Claims over a billion presets with no bytes after the count. Tag and digest are valid, so
    // the refusal has to come from comparing the count with what remains.
    const std::uint32_t huge = 0x40000000;
    body.append(reinterpret_cast<const char*>(&huge), 4);
    const MD5Digest digest = MD5Of(Span(body));
    QByteArray file = GridPresetFileBytes({}).left(16) + body;
    file.append(reinterpret_cast<const char*>(digest.data()), 16);
    std::vector<GridPreset> read;
    EXPECT_EQ(ParseGridPresetBytes(Span(file), read), GridPresetResult::Damaged);
}

} // namespace

namespace {

// A file written by Python (struct and hashlib), not by us: the same bytes both ways.
TEST(GridPresets, GoldenFileFromAnotherWriter) {
    const QByteArray golden = QByteArray::fromHex(
        "e99419291063654599902361484c99ca0200000005000000430072006f007300730002000000010000007800000000000000"
        "00000000000000005000000000000000000000000500000031003000200075006d0001000000060000000000000"
        "0f168e388b5f8e43e2b1e7a07c34f20b49e5ce8084849e9db");
    std::vector<GridPreset> read;
    ASSERT_EQ(ParseGridPresetBytes(Span(golden), read), GridPresetResult::Ok);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name, QStringLiteral("Cross"));
    EXPECT_EQ(read[1].lines[0].flags, GridLineFlags::Divided | GridLineFlags::Metric);
    EXPECT_DOUBLE_EQ(read[1].lines[0].spacing, 1e-5);
    // Comparing bytes also catches a last-bit change in the spacing, which the tolerant comparison
    // above would let through.
    EXPECT_EQ(GridPresetFileBytes(read), golden);
}

} // namespace
