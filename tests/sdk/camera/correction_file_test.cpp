/*
 * Checks that correction data survives the way to disk and back, and that damaged data is turned
 * away. SmallFlat gives a small valid set; it is written to a temporary directory and read again,
 * or serialized, damaged in one place and offered both to the parser and to the file reader. The
 * reader is told which kind it should find, and a file of the other kind counts as a failure.
 */
#include "sdk/camera/correction_file.h"

#include "support/test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// 5 x 3 pixels with 3 channels at 12 bits make 45 samples, from 100 to 419. They lie within 1 to
// 4095 as a flat field needs, and steps of 7.25 are exact in a float, so samples can be compared
// for equality.
CorrectionData SmallFlat() {
    CorrectionData d;
    d.kind = CorrectionKind::Flat;
    d.shape = {5, 3, 3, 12};
    d.frames = 10;
    for (std::size_t i = 0; i < d.shape.sampleCount(); ++i)
        d.samples.push_back(100.0f + 7.25f * float(i));
    return d;
}

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

std::filesystem::path PathIn(const QTemporaryDir& dir, const char* name) {
    return std::filesystem::path(dir.path().toStdString()) / name;
}

// Writes the low byte first, as the file does: 70000 becomes 70 11 01 00 in hex. The four bytes
// must already exist in the vector, since nothing here makes it longer.
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

TEST(CorrectionFile, WritesAndReadsBackEverySample) {
    QTemporaryDir dir;
    const CorrectionData flat = SmallFlat();
    const auto path = PathIn(dir, "lamp.ffc");
    ASSERT_TRUE(WriteCorrectionFile(path, flat));
    // The header is followed by 45 samples of 4 bytes, 180 in all, and nothing else.
    EXPECT_EQ(std::filesystem::file_size(path), kCorrectionHeaderSize + flat.samples.size() * 4);
    const auto back = ReadCorrectionFile(path, CorrectionKind::Flat);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->shape, flat.shape);
    EXPECT_EQ(back->frames, 10);
    EXPECT_EQ(back->samples, flat.samples);
    EXPECT_FALSE(ReadCorrectionFile(path, CorrectionKind::Dark)) << "a flat field is no dark field";
    const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
    EXPECT_TRUE(ParseCorrectionData(bytes, CorrectionKind::Flat));
    EXPECT_EQ(std::memcmp(bytes.data(), "SCOR", 4), 0);
}

TEST(CorrectionFile, ExportReplacesThroughAScratchFileAndLeavesNoneBehind) {
    QTemporaryDir tmp;
    const std::filesystem::path dir = PathIn(tmp, "");
    const auto path = dir / "old.ffc";
    // Three bytes that are no correction file: the export must replace an existing target, not add
    // to it or stop at it.
    WriteFileBytes(path, {1, 2, 3});
    ASSERT_TRUE(WriteCorrectionFile(path, SmallFlat()));
    EXPECT_TRUE(ReadCorrectionFile(path, CorrectionKind::Flat));
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "the scratch file was renamed over the target";
    // A missing directory is not created; the write just fails.
    EXPECT_FALSE(WriteCorrectionFile(dir / "missing" / "x.ffc", SmallFlat()));
    CorrectionData wrong = SmallFlat();
    wrong.samples.pop_back();
    EXPECT_FALSE(WriteCorrectionFile(dir / "wrong.ffc", wrong)) << "samples and shape disagree";
    // Inconsistent data must be refused before a file appears under the target name.
    EXPECT_FALSE(std::filesystem::exists(dir / "wrong.ffc"));
}

// Every damage is refused before the samples' memory is taken: the size checks read the header and
// the file only.
TEST(CorrectionFile, DamagedFilesAreRefused) {
    QTemporaryDir tmp;
    const std::filesystem::path dir = PathIn(tmp, "");
    const std::vector<std::uint8_t> good = SerializeCorrectionData(SmallFlat());
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // By their offsets: width at 8, height at 12, channels at 16, bit depth at 18, frames at 20,
    // sample count from 24. A width of 65535 would need 65535 x 3 x 3 x 4 = 2,359,260 bytes, far
    // more than the file has. Setting the word at 28 makes the count 2^32 + 45, which would look
    // right if cut to 32 bits. A sample of 0 is refused because this is a flat field.
    const Case cases[] = {
        {"cut short", [](auto& b) { b.pop_back(); }},
        {"a byte too many", [](auto& b) { b.push_back(0); }},
        {"header only", [](auto& b) { b.resize(kCorrectionHeaderSize); }},
        {"half a header", [](auto& b) { b.resize(10); }},
        {"magic", [](auto& b) { b[0] = 'X'; }},
        {"version", [](auto& b) { b[4] = 2; }},
        {"huge width, small file", [](auto& b) { Put32(b, 8, 65535); }},
        {"width past the limit", [](auto& b) { Put32(b, 8, 70000); }},
        {"zero height", [](auto& b) { Put32(b, 12, 0); }},
        {"two channels", [](auto& b) { b[16] = 2; }},
        {"bit depth 20", [](auto& b) { b[18] = 20; }},
        {"no frames", [](auto& b) { b[20] = 0; }},
        {"sample count disagrees", [](auto& b) { Put32(b, 24, 44); }},
        {"sample count wraps", [](auto& b) { Put32(b, 28, 1); }},
        {"not a number", [nan](auto& b) { std::memcpy(&b[kCorrectionHeaderSize], &nan, 4); }},
        {"flat sample of 0", [](auto& b) { Put32(b, kCorrectionHeaderSize + 8, 0); }},
        {"above the bit depth",
         [](auto& b) {
             // 12 bits end at 4095, so 5000 cannot be a sample of this file.
             const float big = 5000;
             std::memcpy(&b[kCorrectionHeaderSize], &big, 4);
         }},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so only its own damage can be the cause of the
        // refusal.
        std::vector<std::uint8_t> bytes = good;
        c.damage(bytes);
        EXPECT_FALSE(ParseCorrectionData(bytes, CorrectionKind::Flat)) << c.what;
        const auto path = dir / "damaged.ffc";
        WriteFileBytes(path, bytes);
        EXPECT_FALSE(ReadCorrectionFile(path, CorrectionKind::Flat)) << c.what;
    }
    EXPECT_FALSE(ReadCorrectionFile(dir / "absent.ffc", CorrectionKind::Flat));
}

} // namespace
