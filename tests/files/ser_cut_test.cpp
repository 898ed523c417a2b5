// SER recordings of the program's writer cut at every byte of their last frame and of their trailer
// of time stamps, as a full disk, an interrupted copy or a crash leaves them: the reader shows
// exactly the whole frames written, each with its own samples, and never time-stamp bytes as a frame.

#include "files/ser_file.h"
#include "sdk/capture/ser_writer.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Frame n of a recording: samples no time stamp is made of, different in every frame.
std::vector<std::uint8_t> FrameSamples(const SerLayout& layout, std::uint32_t n) {
    std::mt19937 random(n + 1);
    std::vector<std::uint8_t> samples(std::size_t(layout.FrameBytes()));
    for (std::uint8_t& s : samples)
        s = std::uint8_t(random());
    // Samples of fewer than 16 bits keep their unused high bits clear, as a camera's do.
    if (layout.BytesPerSample() == 2)
        for (std::size_t i = 1; i < samples.size(); i += 2)
            samples[i] &= std::uint8_t((1u << (layout.depth - 8)) - 1);
    return samples;
}

// A finished recording of `frames` frames a hundredth of a second apart, as the recorder writes it.
std::vector<std::uint8_t> Record(const fs::path& path, const SerLayout& layout, std::uint32_t frames) {
    SerWriter writer;
    EXPECT_TRUE(writer.Create(path));
    const std::uint64_t start = SerTicksNow();
    EXPECT_TRUE(writer.Begin(layout, start));
    for (std::uint32_t n = 0; n < frames; ++n)
        EXPECT_TRUE(writer.Append(FrameSamples(layout, n).data(), start + n * 100'000));
    EXPECT_TRUE(writer.Finish());
    return testsupport::ReadFileBytes(path);
}

// The samples of a frame as the reader shows it, top row first, without the rows' padding.
std::vector<std::uint8_t> ShownSamples(const PackedDib& picture, const SerLayout& layout) {
    std::vector<std::uint8_t> samples;
    const std::size_t rowBytes = std::size_t(layout.RowBytes());
    for (int y = 0; y < picture.height(); ++y)
        samples.insert(samples.end(), picture.topRow(y), picture.topRow(y) + rowBytes);
    return samples;
}

struct CutCase {
    const char* what;
    SerLayout layout;
    std::uint32_t frames;
    std::uint32_t countBehind; // the header's count this many frames behind and no trailer: a crash
};

// Small frames make a trailer longer than a frame: the case where its stamps could pass for one.
const CutCase kCutCases[] = {
    {"16 x 16 grey: 480 bytes of stamps, frames of 256", {0, 16, 16, 8}, 60, 0},
    {"8 x 8 grey of 12 bits: 320 bytes of stamps, frames of 128", {0, 8, 8, 12}, 40, 0},
    {"8 x 8 blue-green-red: 240 bytes of stamps, frames of 192", {SerLayout::kBgr, 8, 8, 8}, 30, 0},
    {"40 x 30 grey: stamps shorter than a frame", {0, 40, 30, 8}, 5, 0},
    {"16 x 16 grey killed, count 3 behind", {0, 16, 16, 8}, 60, 3},
    {"16 x 16 grey killed, count still 0", {0, 16, 16, 8}, 60, 60},
};

TEST(SerCutTest, EveryCutInTheLastFrameOrTheTrailerShowsExactlyTheWholeFramesWritten) {
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    for (const CutCase& c : kCutCases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = Record(folder / "whole.ser", c.layout, c.frames);
        const std::uint64_t frameBytes = c.layout.FrameBytes();
        const std::uint64_t framesEnd = SerWriter::kHeaderSize + frameBytes * c.frames;
        ASSERT_EQ(bytes.size(), framesEnd + 8 * c.frames);
        if (c.countBehind > 0) {
            // What a crash leaves: no trailer, and the count the header had when it last reached the disk.
            bytes.resize(framesEnd);
            SerHeader h;
            std::memcpy(h.bytes.data(), bytes.data(), SerHeader::kSize);
            h.SetFrameCount(c.frames - c.countBehind);
            std::memcpy(bytes.data(), h.bytes.data(), SerHeader::kSize);
        }
        std::vector<std::vector<std::uint8_t>> written;
        for (std::uint32_t n = 0; n < c.frames; ++n)
            written.push_back(FrameSamples(c.layout, n));

        const fs::path path = folder / "cut.ser";
        for (std::uint64_t cut = framesEnd - frameBytes; cut <= bytes.size(); ++cut) {
            SCOPED_TRACE("cut at byte " + std::to_string(cut));
            testsupport::WriteFileBytes(path, {bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)});
            const std::uint32_t whole = cut < framesEnd ? c.frames - 1 : c.frames;
            SerFile f;
            ASSERT_EQ(f.Open(path), SerFile::kOpened);
            ASSERT_EQ(f.FrameCount(), whole);
            EXPECT_EQ(f.CutShort(), whole != f.Header().FrameCount());
            for (std::uint32_t n = 0; n < whole; ++n) {
                const PackedDib shown = f.ReadFrame(-std::int32_t(n + 1));
                ASSERT_TRUE(shown) << "frame " << n;
                ASSERT_EQ(ShownSamples(shown, c.layout), written[n]) << "frame " << n;
            }
        }
    }
}

// Deleting a frame from a file cut inside its trailer keeps it whole: the stamps left still belong
// to their frames, the part stamp goes, and the file opens again with the frames left.
TEST(SerCutTest, DeletingFromAFileCutInsideItsTrailerKeepsEachStampWithItsFrame) {
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    const SerLayout layout{0, 16, 16, 8};
    constexpr std::uint32_t kFrames = 60;
    const std::vector<std::uint8_t> bytes = Record(folder / "whole.ser", layout, kFrames);
    const std::uint64_t framesEnd = SerWriter::kHeaderSize + layout.FrameBytes() * kFrames;
    // 59 whole stamps and 3 bytes of the last: more than a frame's worth of bytes after the frames.
    const std::uint64_t cut = framesEnd + 8 * 59 + 3;
    struct Case {
        std::uint32_t deleted;
        std::uint32_t stampsLeft;
    };
    for (const Case c : {Case{0, 58}, Case{37, 58}, Case{59, 59}}) {
        SCOPED_TRACE(c.deleted);
        const fs::path path = folder / "cut.ser";
        testsupport::WriteFileBytes(path, {bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)});
        SerFile f;
        ASSERT_EQ(f.Open(path), SerFile::kOpened);
        ASSERT_EQ(f.FrameCount(), kFrames);
        ASSERT_TRUE(f.ReadFrame(-std::int32_t(c.deleted + 1)));
        ASSERT_TRUE(f.DeleteCurrentFrame());
        const std::uint64_t newFramesEnd = framesEnd - layout.FrameBytes();
        ASSERT_EQ(fs::file_size(path), newFramesEnd + 8 * c.stampsLeft);
        const std::vector<std::uint8_t> after = testsupport::ReadFileBytes(path);
        // Stamp n of the file left is the stamp of the n-th frame left.
        for (std::uint32_t n = 0; n < c.stampsLeft; ++n) {
            const std::uint32_t was = n < c.deleted ? n : n + 1;
            EXPECT_TRUE(std::equal(after.begin() + std::ptrdiff_t(newFramesEnd + 8 * n),
                                   after.begin() + std::ptrdiff_t(newFramesEnd + 8 * n + 8),
                                   bytes.begin() + std::ptrdiff_t(framesEnd + 8 * was)))
                << "stamp " << n;
        }
        SerFile again;
        ASSERT_EQ(again.Open(path), SerFile::kOpened);
        EXPECT_EQ(again.FrameCount(), kFrames - 1);
        EXPECT_FALSE(again.CutShort());
        const PackedDib last = again.ReadFrame(-std::int32_t(kFrames - 1));
        ASSERT_TRUE(last);
        EXPECT_EQ(ShownSamples(last, layout),
                  FrameSamples(layout, c.deleted == kFrames - 1 ? kFrames - 2 : kFrames - 1));
    }
}

} // namespace
