#include "files/ser_file.h"

#include "files/ser_demosaic.h"

#include "files/outside_python.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every vector level this machine has (up to the one SCOPE_VECTOR_LEVEL allows), the widest first: the turns
// of the samples have a version for each (the row copy's own tests say which levels a machine skips).
std::vector<VectorLevel> LevelsOfThisMachine() {
    std::vector<VectorLevel> levels;
    for (int level = int(ActiveVectorLevel()); level >= 0; --level)
        levels.push_back(VectorLevel(level));
    return levels;
}

// Each level read on the calling thread, and the widest level also in two and in three bands of rows
// on as many threads (three bands split the rows unevenly), whatever the machine's cores.
std::vector<std::pair<VectorLevel, int>> LevelsAndReadThreads() {
    std::vector<std::pair<VectorLevel, int>> runs;
    for (const VectorLevel level : LevelsOfThisMachine())
        runs.emplace_back(level, 1);
    runs.emplace_back(ActiveVectorLevel(), 2);
    runs.emplace_back(ActiveVectorLevel(), 3);
    return runs;
}

class ScopedSerReadThreads {
public:
    explicit ScopedSerReadThreads(int threads) { SetSerReadThreads(threads); }
    ~ScopedSerReadThreads() { SetSerReadThreads(0); }
    ScopedSerReadThreads(const ScopedSerReadThreads&) = delete;
    ScopedSerReadThreads& operator=(const ScopedSerReadThreads&) = delete;
};

struct SerLayout {
    std::uint32_t width = 16;
    std::uint32_t height = 12;
    std::uint32_t depth = 8;
    std::uint32_t colorId = 0;
    std::uint32_t littleEndian = 0;
    std::uint32_t frames = 3;
    bool trailer = false;
};

std::vector<std::uint8_t> Header(const SerLayout& s) {
    SerHeader h;
    std::memcpy(h.bytes.data(), "LUCAM-RECORDER", 14);
    h.SetU32(18, s.colorId);
    h.SetU32(22, s.littleEndian);
    h.SetU32(26, s.width);
    h.SetU32(30, s.height);
    h.SetU32(34, s.depth);
    h.SetU32(38, s.frames);
    return {h.bytes.begin(), h.bytes.end()};
}

// Frame n has every sample equal to 10 * (n + 1) (8-bit) or 1000 * (n + 1) (16-bit, low byte first),
// except that row r of each frame adds r, so orientation shows.
std::vector<std::uint8_t> MakeSer(const SerLayout& s) {
    std::vector<std::uint8_t> bytes = Header(s);
    for (std::uint32_t n = 0; n < s.frames; ++n)
        for (std::uint32_t y = 0; y < s.height; ++y)
            for (std::uint32_t x = 0; x < s.width; ++x) {
                if (s.depth <= 8) {
                    bytes.push_back(std::uint8_t(10 * (n + 1) + y));
                } else {
                    const std::uint16_t v = std::uint16_t(1000 * (n + 1) + y);
                    bytes.push_back(std::uint8_t(v & 0xFF));
                    bytes.push_back(std::uint8_t(v >> 8));
                }
            }
    if (s.trailer)
        for (std::uint32_t n = 0; n < s.frames; ++n)
            for (int i = 0; i < 8; ++i)
                bytes.push_back(std::uint8_t(n + 100));
    return bytes;
}

class SerTest : public ::testing::Test {
protected:
    fs::path Write(const std::vector<std::uint8_t>& bytes, const char* name = "a.ser") {
        const fs::path p = fs::path(dir.path().toStdString()) / name;
        testsupport::WriteFileBytes(p, bytes);
        return p;
    }
    QTemporaryDir dir;
};

int FirstSample8(const PackedDib& d, int topRow) {
    return d.topRow(topRow)[0];
}
int FirstSample16(const PackedDib& d, int topRow) {
    return reinterpret_cast<const std::uint16_t*>(d.topRow(topRow))[0];
}

TEST_F(SerTest, OpenChecksHeaderFields) {
    struct Case {
        const char* what;
        SerLayout layout;
        int result;
    };
    const Case cases[] = {
        {"mono", SerLayout{}, SerFile::kOpened},
        {"width 7", SerLayout{.width = 7}, SerFile::kImpossibleHeader},
        {"height 8193", SerLayout{.height = 8193}, SerFile::kImpossibleHeader},
        {"depth 17", SerLayout{.depth = 17}, SerFile::kImpossibleHeader},
        {"depth 0", SerLayout{.depth = 0}, SerFile::kImpossibleHeader},
        {"no frames", SerLayout{.frames = 0}, SerFile::kNoWholeFrame},
        {"RGB", SerLayout{.colorId = 100}, SerFile::kOpened},
        {"BGR", SerLayout{.colorId = 101}, SerFile::kOpened},
        {"colour id 102", SerLayout{.colorId = 102}, SerFile::kUnsupportedColour},
        {"colour id 5", SerLayout{.colorId = 5}, SerFile::kUnsupportedColour},
        {"colour id 12", SerLayout{.colorId = 12}, SerFile::kUnsupportedColour},
        {"bayer 11", SerLayout{.colorId = 11}, SerFile::kOpened},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SerFile f;
        EXPECT_EQ(f.Open(Write(MakeSer(c.layout))), c.result);
        EXPECT_EQ(f.IsOpen(), c.result == SerFile::kOpened);
    }
    SerFile f;
    EXPECT_EQ(f.Open(fs::path(dir.path().toStdString()) / "missing.ser"), SerFile::kCannotOpen);
    std::vector<std::uint8_t> wrongId = MakeSer(SerLayout{});
    wrongId[0] = 'X';
    EXPECT_EQ(f.Open(Write(wrongId)), SerFile::kNotSer);
    EXPECT_EQ(f.Open(Write(std::vector<std::uint8_t>(100, 0))), SerFile::kNotSer);
}

TEST_F(SerTest, ARecordingCutShortOpensWithTheFramesItHolds) {
    SerLayout s{.width = 640, .height = 480, .frames = 10};
    std::vector<std::uint8_t> bytes = Header(s);
    bytes.resize(3072178);
    SerFile f;
    EXPECT_EQ(f.Open(Write(bytes)), SerFile::kOpened);
    EXPECT_EQ(f.FrameCount(), 10u);
    EXPECT_FALSE(f.CutShort());
    bytes.pop_back();
    EXPECT_EQ(f.Open(Write(bytes)), SerFile::kOpened);
    EXPECT_EQ(f.FrameCount(), 9u);
    EXPECT_TRUE(f.CutShort());
    f.ReadFrame(-100);
    EXPECT_EQ(f.Index(), 8);
    bytes.resize(178 + 307199);
    EXPECT_EQ(f.Open(Write(bytes)), SerFile::kNoWholeFrame);
}

// What a crash or a power cut leaves: the header's count behind the frames written (or still 0), the
// last frame in part, no trailer. Every whole frame on disk is shown and the cut is noticed; a
// finished file's trailer of time stamps (longer than a frame of these small frames) or a part frame
// after the counted ones are not taken for frames.
TEST_F(SerTest, EveryWholeFrameOfARecordingCutOffIsShown) {
    struct Case {
        const char* what;
        std::uint32_t written; // whole frames in the file
        std::uint32_t counted; // the header's count
        bool partFrame;        // part of one more frame follows
        bool trailer;
        std::uint32_t shown;
        bool cut;
    };
    const Case cases[] = {
        {"count behind by six", 12, 6, true, false, 12, true},
        {"count behind, no part frame", 12, 11, false, false, 12, true},
        {"count still 0", 5, 0, true, false, 5, true},
        {"count 0, one frame", 1, 0, false, false, 1, true},
        {"count current, part frame", 12, 12, true, false, 12, false},
        {"finished with a trailer", 12, 12, false, true, 12, false},
        {"count ahead", 4, 9, true, false, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 8 x 8 frames of 64 bytes: a trailer of 12 time stamps (96 bytes) is longer than a frame.
        SerLayout s{.width = 8, .height = 8, .frames = c.written, .trailer = c.trailer};
        std::vector<std::uint8_t> bytes = MakeSer(s);
        SerHeader h;
        std::copy_n(bytes.begin(), SerHeader::kSize, h.bytes.begin());
        h.SetU32(38, c.counted);
        std::copy(h.bytes.begin(), h.bytes.end(), bytes.begin());
        if (c.partFrame)
            bytes.insert(bytes.end(), 40, 7);
        SerFile f;
        ASSERT_EQ(f.Open(Write(bytes)), SerFile::kOpened);
        EXPECT_EQ(f.FrameCount(), c.shown);
        EXPECT_EQ(f.CutShort(), c.cut);
        const PackedDib last = f.ReadFrame(-int(c.shown));
        ASSERT_TRUE(last);
        EXPECT_EQ(FirstSample8(last, 0), int(10 * c.shown));
    }
}

// Another program shortens the file while a window shows it: the frames gone cannot be read, the
// program goes on, and the frames left still read; on each road a frame's bytes take (a small frame
// in one read, a large one row by row, short rows through the staging buffer).
TEST_F(SerTest, AFileShortenedWhileOpenRefusesTheFramesItLost) {
    for (const SerLayout& layout :
         {SerLayout{.width = 1024, .height = 16, .frames = 4},
          SerLayout{.width = 1024, .height = 16, .depth = 16, .littleEndian = 1, .frames = 4},
          SerLayout{.width = 1024, .height = 1024, .depth = 16, .littleEndian = 1, .frames = 4},
          SerLayout{.width = 1000, .height = 600, .frames = 4}}) {
        SCOPED_TRACE(std::to_string(layout.width) + "x" + std::to_string(layout.height) + " depth " +
                     std::to_string(layout.depth));
        const fs::path p = Write(MakeSer(layout));
        SerFile f;
        ASSERT_EQ(f.Open(p), SerFile::kOpened);
        PackedDib picture = f.ReadFrame(-4);
        ASSERT_TRUE(picture);
        fs::resize_file(p, 178 + 2 * f.Header().FrameBytes());
        EXPECT_FALSE(f.ReadFrameInto(-4, picture));
        EXPECT_FALSE(f.ReadFrame(-3));
        EXPECT_TRUE(f.ReadFrame(-2));
    }
}

// Deleting a frame of a recording cut short leaves a whole file: the header counts what is left and
// the part frame at the end goes.
TEST_F(SerTest, DeletingFromACutShortRecordingMakesItWhole) {
    SerLayout s{.frames = 4};
    std::vector<std::uint8_t> bytes = MakeSer(s);
    bytes.resize(bytes.size() - 5);
    const fs::path p = Write(bytes);
    SerFile f;
    ASSERT_EQ(f.Open(p), SerFile::kOpened);
    ASSERT_EQ(f.FrameCount(), 3u);
    f.ReadFrame(0);
    ASSERT_TRUE(f.DeleteCurrentFrame());
    EXPECT_EQ(f.FrameCount(), 2u);
    EXPECT_FALSE(f.CutShort());
    EXPECT_EQ(fs::file_size(p), 178u + 2 * 16 * 12);
    EXPECT_EQ(FirstSample8(f.ReadFrame(0), 0), 20);
    EXPECT_EQ(FirstSample8(f.ReadFrame(1), 0), 30);
}

TEST_F(SerTest, FramesBeyondFourGigabytesAreFound) {
    // 65 600 frames of 8192 x 8 bytes: the last one starts past 2^32. The file is sparse.
    SerLayout s{.width = 8192, .height = 8, .frames = 65600};
    const fs::path p = Write(Header(s));
    const std::uint64_t frame = 8192 * 8;
    const std::uint64_t last = 178 + frame * (s.frames - 1);
    ASSERT_GT(last, std::uint64_t(1) << 32);
    fs::resize_file(p, last);
    {
        std::ofstream out(p, std::ios::binary | std::ios::app);
        std::vector<char> bytes(frame, char(77));
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    SerFile f;
    ASSERT_EQ(f.Open(p), SerFile::kOpened);
    PackedDib d = f.ReadFrame(-int(s.frames));
    ASSERT_TRUE(d);
    EXPECT_EQ(f.Index(), 65599);
    EXPECT_EQ(FirstSample8(d, 0), 77);
    EXPECT_EQ(FirstSample8(f.ReadFrame(SerFile::kPrevious), 0), 0);
}

TEST_F(SerTest, MonoFramesKeepTopRowOnTop) {
    SerFile f;
    ASSERT_EQ(f.Open(Write(MakeSer(SerLayout{}))), SerFile::kOpened);
    PackedDib d = f.ReadFrame(0);
    ASSERT_TRUE(d);
    // Grey stays grey: one 8-bit sample a pixel under the grey colour table.
    EXPECT_EQ(d.bitCount(), 8);
    EXPECT_EQ(d.colorTable()[200].rgbGreen, 200);
    EXPECT_EQ(d.width(), 16);
    EXPECT_EQ(d.height(), 12);
    EXPECT_EQ(d.header()->biSizeImage, d.stride() * 12);
    EXPECT_EQ(FirstSample8(d, 0), 10);
    EXPECT_EQ(FirstSample8(d, 11), 21);
    EXPECT_EQ(d.topRow(3)[1], 13);
}

// Playback reads every frame into one picture; a frame of odd width keeps its padded rows apart.
TEST_F(SerTest, FramesReadIntoOnePictureReuseItsMemory) {
    SerFile f;
    ASSERT_EQ(f.Open(Write(MakeSer(SerLayout{.width = 13, .frames = 3}))), SerFile::kOpened);
    PackedDib picture;
    ASSERT_TRUE(f.ReadFrameInto(0, picture));
    const std::uint8_t* memory = picture.data();
    ASSERT_TRUE(f.ReadFrameInto(1, picture));
    EXPECT_EQ(picture.data(), memory);
    EXPECT_EQ(picture.width(), 13);
    // The same rows as the frame read into a picture of its own (index 1 is slider position 2).
    const PackedDib alone = f.ReadFrame(-2);
    ASSERT_TRUE(alone);
    for (int y = 0; y < 12; ++y)
        EXPECT_EQ(std::memcmp(picture.topRow(y), alone.topRow(y), 13), 0) << "row " << y;
}

TEST_F(SerTest, DeepFramesCarryTheirDepth) {
    struct Case {
        std::uint32_t depth;
        int bitCount;
        int scale;
    };
    // Grey of 9 to 16 bits keeps its samples and says how many bits are significant.
    for (const Case c : {Case{12, 12, 1}, Case{16, 16, 1}, Case{10, 10, 1}, Case{11, 11, 1}}) {
        SCOPED_TRACE(c.depth);
        SerFile f;
        ASSERT_EQ(f.Open(Write(MakeSer(SerLayout{.depth = c.depth}))), SerFile::kOpened);
        PackedDib d = f.ReadFrame(0);
        ASSERT_TRUE(d);
        EXPECT_EQ(d.bitCount(), c.bitCount);
        EXPECT_EQ(FirstSample16(d, 2), 1002 * c.scale);
    }
}

TEST_F(SerTest, ByteOrderFlagSwapsOnlyWideSamples) {
    SerFile f;
    ASSERT_EQ(f.Open(Write(MakeSer(SerLayout{.depth = 16, .littleEndian = 1}))), SerFile::kOpened);
    PackedDib d = f.ReadFrame(0);
    ASSERT_TRUE(d);
    const std::uint16_t v = 1000;
    EXPECT_EQ(FirstSample16(d, 0), std::uint16_t((v >> 8) | (v << 8)));
    ASSERT_EQ(f.Open(Write(MakeSer(SerLayout{.depth = 8, .littleEndian = 1}))), SerFile::kOpened);
    EXPECT_EQ(FirstSample8(f.ReadFrame(0), 0), 10);
}

TEST_F(SerTest, BayerColourIdsNameTheUpperLeftPixel) {
    struct Case {
        std::uint32_t colorId;
        int redX, redY; // where red sits in the 2 x 2 cell
    };
    for (const Case c : {Case{8, 0, 0}, Case{9, 1, 0}, Case{10, 0, 1}, Case{11, 1, 1}})
        for (std::uint32_t height : {12u, 9u}) {
            SCOPED_TRACE(testing::Message() << c.colorId << " height " << height);
            SerLayout s{.height = height, .colorId = c.colorId, .frames = 1};
            std::vector<std::uint8_t> bytes = Header(s);
            for (std::uint32_t y = 0; y < s.height; ++y)
                for (std::uint32_t x = 0; x < s.width; ++x)
                    bytes.push_back(int(x % 2) == c.redX && int(y % 2) == c.redY ? 200 : 0);
            SerFile f;
            ASSERT_EQ(f.Open(Write(bytes)), SerFile::kOpened);
            PackedDib d = f.ReadFrame(0);
            ASSERT_TRUE(d);
            const std::uint8_t* p = d.topRow(5) + 3 * 5; // blue, green, red
            EXPECT_GT(p[2], 150);
            EXPECT_LT(p[0], 20);
            EXPECT_LT(p[1], 20);
        }
}

// Frames are read bottom row first into one conversion: every kind of sample must come out exactly
// as the rows handed over top row first do.
TEST(SerPictures, BottomFirstRowsMakeTheSamePicture) {
    struct Case {
        DWORD pattern; // 0: three samples a pixel
        int depth;
        int height;
    };
    const Case cases[] = {{kFourCC_YYYY, 8, 10},
                          {kFourCC_YYYY, 12, 9},
                          {kFourCC_YYYY, 11, 10},
                          {kFourCC_YYYY, 16, 10},
                          {kFourCC_RGGB, 8, 10},
                          {kFourCC_GRBG, 8, 9},
                          {kFourCC_GBRG, 16, 10},
                          {kFourCC_BGGR, 10, 9},
                          {0, 8, 10},
                          {0, 16, 9},
                          {0, 11, 10}};
    std::mt19937 rng(5);
    for (const Case& c : cases)
        for (SampleOrder order : {SampleOrder::Rgb, SampleOrder::Bgr}) {
            SCOPED_TRACE(testing::Message() << c.pattern << " depth " << c.depth << " height " << c.height);
            const int width = 14, channels = c.pattern == 0 ? 3 : 1;
            const std::size_t rowBytes = std::size_t(width * channels * (c.depth > 8 ? 2 : 1));
            std::vector<std::uint8_t> top(rowBytes * std::size_t(c.height)), bottom(top.size());
            for (std::size_t i = 0; i < top.size(); ++i)
                top[i] = std::uint8_t(rng());
            if (c.depth > 8) // samples within their depth
                for (std::size_t i = 1; i < top.size(); i += 2)
                    top[i] = std::uint8_t(top[i] >> (16 - c.depth));
            for (int y = 0; y < c.height; ++y)
                std::memcpy(bottom.data() + std::size_t(c.height - 1 - y) * rowBytes,
                            top.data() + std::size_t(y) * rowBytes, rowBytes);
            const auto make = [&](const std::vector<std::uint8_t>& samples, SampleRows rows) {
                return c.pattern == 0
                           ? ColourSamplesToDib(samples.data(), width, c.height, c.depth, order, rows)
                           : DemosaicToDib(c.pattern, width, c.height, samples.data(), c.depth, rows);
            };
            const PackedDib expected = make(top, SampleRows::TopFirst);
            const PackedDib got = make(bottom, SampleRows::BottomFirst);
            ASSERT_TRUE(expected);
            ASSERT_TRUE(got);
            ASSERT_EQ(got.size(), expected.size());
            EXPECT_EQ(std::memcmp(got.data(), expected.data(), got.size()), 0);
        }
}

// Every sample of every row lands in place whichever way a frame's rows travel: a small frame in one
// read turned over in place, many short rows at a time through a staging buffer (in several reads
// when the frame is larger than one), long rows straight into place in batches of one vectored read
// (1024 rows on Linux), with padded rows, and wide samples whose bytes are swapped on the way; at
// every vector level.
TEST_F(SerTest, EveryRowLandsInPlaceWhicheverWayItIsRead) {
    struct Case {
        std::uint32_t width, height, depth, littleEndian;
    };
    std::set<SerFrameRoad> roads;
    bool banded = false;
    for (const Case c :
         {Case{8, 2500, 8, 0}, Case{1001, 700, 8, 0}, Case{2048, 1100, 16, 0}, Case{1000, 600, 8, 0},
          Case{1001, 600, 16, 1}, Case{2048, 300, 12, 1}, Case{513, 1100, 16, 1}, Case{64, 301, 16, 1}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " depth " +
                     std::to_string(c.depth) + " flag " + std::to_string(c.littleEndian));
        const SerLayout s{.width = c.width,
                          .height = c.height,
                          .depth = c.depth,
                          .littleEndian = c.littleEndian,
                          .frames = 2};
        const bool wide = c.depth > 8;
        auto sample = [&](std::uint32_t x, std::uint32_t y, std::uint32_t n) -> std::uint32_t {
            return wide ? (x * 31 + y * 1009 + n * 7919) % (1u << c.depth) : (x + 3 * y + 7 * n) % 251;
        };
        std::vector<std::uint8_t> bytes = Header(s);
        for (std::uint32_t n = 0; n < s.frames; ++n)
            for (std::uint32_t y = 0; y < s.height; ++y)
                for (std::uint32_t x = 0; x < s.width; ++x) {
                    const std::uint32_t v = sample(x, y, n);
                    if (!wide) {
                        bytes.push_back(std::uint8_t(v));
                        continue;
                    }
                    // The flag marks samples high byte first.
                    const std::uint8_t low = std::uint8_t(v & 0xFF), high = std::uint8_t(v >> 8);
                    bytes.push_back(c.littleEndian ? high : low);
                    bytes.push_back(c.littleEndian ? low : high);
                }
        const fs::path file = Write(bytes);
        for (const auto& [level, threads] : LevelsAndReadThreads()) {
            const ScopedVectorLevelCeiling ceiling(level);
            const ScopedSerReadThreads bands(threads);
            SCOPED_TRACE(std::string(VectorLevelName(level)) + ", threads " + std::to_string(threads));
            SerFile f;
            ASSERT_EQ(f.Open(file), SerFile::kOpened);
            PackedDib picture;
            for (const std::int32_t move : {0, 1, SerFile::kPrevious}) {
                ASSERT_TRUE(f.ReadFrameInto(move, picture));
                const std::uint32_t n = std::uint32_t(f.Index());
                for (std::uint32_t y = 0; y < s.height; ++y) {
                    const std::uint8_t* row = picture.topRow(int(y));
                    for (std::uint32_t x = 0; x < s.width; ++x) {
                        const std::uint32_t got =
                            wide ? reinterpret_cast<const std::uint16_t*>(row)[x] : row[x];
                        ASSERT_EQ(got, sample(x, y, n)) << "frame " << n << " pixel " << x << "," << y;
                    }
                }
                roads.insert(f.LastReading().road);
                banded = banded || f.LastReading().bands > 1;
            }
        }
    }
    EXPECT_EQ(roads.size(), 3u) << "a road no case took";
    EXPECT_TRUE(banded) << "no frame was read in bands";
}

TEST_F(SerTest, MovesAreClamped) {
    SerFile f;
    ASSERT_EQ(f.Open(Write(MakeSer(SerLayout{.frames = 4}))), SerFile::kOpened);
    EXPECT_EQ(FirstSample8(f.ReadFrame(SerFile::kPrevious), 0), 10);
    EXPECT_EQ(f.Index(), 0);
    EXPECT_EQ(FirstSample8(f.ReadFrame(1), 0), 20);
    EXPECT_EQ(FirstSample8(f.ReadFrame(7), 0), 20);  // other positive values stay
    EXPECT_EQ(FirstSample8(f.ReadFrame(-3), 0), 30); // slider position 3
    EXPECT_EQ(f.Index(), 2);
    f.ReadFrame(-100);
    EXPECT_EQ(f.Index(), 3);
    f.ReadFrame(1);
    EXPECT_EQ(f.Index(), 3);
    EXPECT_EQ(FirstSample8(f.ReadFrame(SerFile::kPrevious), 0), 30);
}

TEST_F(SerTest, DeletingTheLastFrameCutsTheFile) {
    const fs::path p = Write(MakeSer(SerLayout{}));
    SerFile f;
    ASSERT_EQ(f.Open(p), SerFile::kOpened);
    f.ReadFrame(-3);
    ASSERT_TRUE(f.DeleteCurrentFrame());
    EXPECT_EQ(fs::file_size(p), 178u + 2 * 16 * 12);
    EXPECT_EQ(f.FrameCount(), 2u);
    EXPECT_EQ(FirstSample8(f.ReadFrame(1), 0), 20);
    SerFile again;
    ASSERT_EQ(again.Open(p), SerFile::kOpened);
    EXPECT_EQ(again.FrameCount(), 2u);
}

TEST_F(SerTest, DeletingFrameZeroMovesTheRestDownWithTheirTimeStamps) {
    const fs::path p = Write(MakeSer(SerLayout{.trailer = true}));
    SerFile f;
    ASSERT_EQ(f.Open(p), SerFile::kOpened);
    f.ReadFrame(0);
    ASSERT_TRUE(f.DeleteCurrentFrame());
    EXPECT_EQ(FirstSample8(f.ReadFrame(1), 0), 20);
    EXPECT_EQ(f.Index(), 0);
    EXPECT_EQ(FirstSample8(f.ReadFrame(1), 0), 30);
    const std::vector<std::uint8_t> bytes = testsupport::ReadFileBytes(p);
    ASSERT_EQ(bytes.size(), 178u + 2 * 16 * 12 + 16);
    EXPECT_EQ(bytes[178 + 2 * 16 * 12], 101);
    EXPECT_EQ(bytes[178 + 2 * 16 * 12 + 8], 102);
}

TEST_F(SerTest, FailedDeletionLeavesTheFileAsItWas) {
    const fs::path p = Write(MakeSer(SerLayout{}));
    SerFile f;
    ASSERT_EQ(f.Open(p), SerFile::kOpened);
    // Another program cuts the file while it is shown: the frames to move are no longer there.
    fs::resize_file(p, 178 + 16 * 12 + 5);
    const std::vector<std::uint8_t> cut = testsupport::ReadFileBytes(p);
    EXPECT_FALSE(f.DeleteCurrentFrame());
    EXPECT_EQ(testsupport::ReadFileBytes(p), cut);
    EXPECT_EQ(f.FrameCount(), 3u);
    const auto entries =
        std::distance(fs::directory_iterator(dir.path().toStdString()), fs::directory_iterator());
    EXPECT_EQ(entries, 1) << "a work file stayed";
}

TEST_F(SerTest, TheLastRemainingFrameStays) {
    SerFile f;
    ASSERT_EQ(f.Open(Write(MakeSer(SerLayout{.frames = 1}))), SerFile::kOpened);
    EXPECT_FALSE(f.DeleteCurrentFrame());
}

TEST_F(SerTest, FirstFrameReaderSharesTheFileWithAnOpenWindow) {
    const fs::path p = Write(MakeSer(SerLayout{}));
    SerFile window;
    ASSERT_EQ(window.Open(p), SerFile::kOpened);
    window.ReadFrame(-2);
    PackedDib thumb = ReadSerFirstFrame(p);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(FirstSample8(thumb, 0), 10);
    EXPECT_FALSE(ReadSerFirstFrame(fs::path(dir.path().toStdString()) / "none.ser"));
}

} // namespace

namespace {

// Made by an independent writer (siril 1.0 converting three 16 x 12 16-bit grey TIFF gradients):
// 16-bit samples low byte first with the byte-order flag 0, the gradient stepping per row.
TEST(SerInterop, ReadsFramesOfAnIndependentWriter) {
    const auto path = std::filesystem::path(SCOPE_FILES_FIXTURES) / "siril_mono16_3frames.ser";
    SerFile f;
    ASSERT_EQ(f.Open(path), SerFile::kOpened);
    EXPECT_EQ(f.FrameCount(), 3u);
    for (int frame = 0; frame < 3; ++frame) {
        PackedDib d = f.ReadFrame(frame == 0 ? 0 : 1);
        ASSERT_TRUE(d);
        EXPECT_EQ(d.bitCount(), 16);
        EXPECT_EQ(d.width(), 16);
        EXPECT_EQ(d.height(), 12);
        const auto sample = [&d](int topRow) {
            return reinterpret_cast<const std::uint16_t*>(d.topRow(topRow))[0];
        };
        EXPECT_EQ(sample(0), 0);
        EXPECT_EQ(sample(10), 0xE8B9);
        EXPECT_EQ(sample(11), 0xFFFF);
    }
}

} // namespace

namespace {

// The independent writer names the mosaic from the upper-left sample: colour id 8 with red there.
TEST(SerInterop, ColourIdsMatchAnIndependentWriter) {
    SerFile f;
    ASSERT_EQ(f.Open(std::filesystem::path(SCOPE_FILES_FIXTURES) / "siril_rggb8_2frames.ser"),
              SerFile::kOpened);
    EXPECT_EQ(f.Header().ColorId(), 8u);
    PackedDib d = f.ReadFrame(0);
    ASSERT_TRUE(d);
    for (int y : {0, 5, 11}) {
        const std::uint8_t* p = d.topRow(y) + 3 * 7; // blue, green, red
        EXPECT_GT(p[2], 150) << y;
        EXPECT_LT(p[0], 20) << y;
        EXPECT_LT(p[1], 20) << y;
    }
}

TEST(SerInterop, DeletesFramesFromAnIndependentWritersFile) {
    QTemporaryDir dir;
    const fs::path copy = fs::path(dir.path().toStdString()) / "siril.ser";
    fs::copy_file(std::filesystem::path(SCOPE_FILES_FIXTURES) / "siril_mono16_3frames.ser", copy);
    SerFile f;
    ASSERT_EQ(f.Open(copy), SerFile::kOpened);
    f.ReadFrame(-2);
    ASSERT_TRUE(f.DeleteCurrentFrame());
    EXPECT_EQ(f.FrameCount(), 2u);
    EXPECT_EQ(fs::file_size(copy), 178u + 2 * 16 * 12 * 2);
    PackedDib next = f.ReadFrame(1);
    ASSERT_TRUE(next);
    EXPECT_EQ(f.Index(), 1);
    EXPECT_EQ(reinterpret_cast<const std::uint16_t*>(next.topRow(11))[0], 0xFFFF);
}

} // namespace

namespace {

// A SER writer of its own, from the published layout: 178-byte header of little-endian 32-bit fields,
// frames top row first, three samples per pixel for the colour ids 100 (RGB) and 101 (BGR), 16-bit
// samples low byte first with the byte-order field 0, as capture programs write them.
constexpr char kSerWriter[] = R"(
import struct, sys
def write(name, color_id, depth, width, height, frames, held, cut=0, big=False):
    wide = depth > 8
    head = struct.pack('<14s7i40s40s40sqq', b'LUCAM-RECORDER', 0, color_id, 1 if big else 0, width, height,
                       depth, frames, b'', b'', b'', 0, 0)
    assert len(head) == 178
    body = bytearray()
    channels = 3 if color_id in (100, 101) else 1
    for n in range(held):
        for y in range(height):
            for x in range(width):
                rgb = ((x * 7 + y * 13 + n) % 256, (x * 3 + 50) % 256, (y * 11 + 90) % 256)
                if wide:
                    rgb = (x * 400 + y * 17 + n, x * 300 + 7, y * 500 + 3)
                values = rgb if color_id == 100 else (rgb[2], rgb[1], rgb[0])
                for v in values[:channels]:
                    body += struct.pack('>H' if big else '<H', v) if wide else bytes([v])
    data = head + bytes(body)
    open(name, 'wb').write(data[:len(data) - cut] if cut else data)
write('rgb8.ser', 100, 8, 10, 8, 2, 2)
write('bgr8.ser', 101, 8, 10, 8, 2, 2)
write('rgb16.ser', 100, 16, 10, 8, 2, 2)
write('bgr12.ser', 101, 12, 10, 8, 2, 2)
write('short.ser', 100, 8, 10, 8, 5, 3, cut=10)
write('rgb16_big.ser', 100, 16, 10, 8, 2, 2, big=True)
write('bgr16_big.ser', 101, 16, 10, 8, 2, 2, big=True)
)";

TEST(SerInterop, ReadsColourRecordingsOfAnOutsideWriter) {
    const std::string python = outside::PythonWith("struct");
    if (python.empty())
        GTEST_SKIP() << "python3 is not installed";
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    ASSERT_TRUE(outside::RunPython(python, folder, kSerWriter));
    struct Case {
        const char* name;
        int depth;
        std::uint32_t frames;
        bool cutShort;
    };
    for (const Case& c :
         {Case{"rgb8.ser", 8, 2, false}, Case{"bgr8.ser", 8, 2, false}, Case{"rgb16.ser", 16, 2, false},
          Case{"bgr12.ser", 12, 2, false}, Case{"short.ser", 8, 2, true}, Case{"rgb16_big.ser", 16, 2, false},
          Case{"bgr16_big.ser", 16, 2, false}}) {
        SCOPED_TRACE(c.name);
        SerFile f;
        ASSERT_EQ(f.Open(folder / c.name), SerFile::kOpened);
        EXPECT_EQ(f.FrameCount(), c.frames);
        EXPECT_EQ(f.CutShort(), c.cutShort);
        for (int n = 0; n < int(c.frames); ++n) {
            const PackedDib d = f.ReadFrame(-(n + 1));
            ASSERT_TRUE(d);
            ASSERT_EQ(d.width(), 10);
            ASSERT_EQ(d.height(), 8);
            EXPECT_EQ(d.bitCount(), c.depth == 8 ? 24 : 3 * c.depth);
            int wrong = 0;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 10; ++x) {
                    // The picture's channels are blue, green, red; the file's top row is on top.
                    int red, green, blue;
                    if (c.depth == 8) {
                        const std::uint8_t* p = d.topRow(y) + 3 * x;
                        red = (x * 7 + y * 13 + n) % 256, green = (x * 3 + 50) % 256,
                        blue = (y * 11 + 90) % 256;
                        wrong += p[2] != red || p[1] != green || p[0] != blue;
                    } else {
                        const auto* p = reinterpret_cast<const std::uint16_t*>(d.topRow(y)) + 3 * x;
                        red = x * 400 + y * 17 + n, green = x * 300 + 7, blue = y * 500 + 3;
                        wrong += p[2] != red || p[1] != green || p[0] != blue;
                    }
                }
            EXPECT_EQ(wrong, 0) << "frame " << n;
        }
    }
}

} // namespace

namespace {

// A colour SER file of three samples a pixel: sample c of pixel (x, y) of frame n is
// Sample(n, x, y, c) in the file's own order (red first for id 100, blue first for id 101).
std::uint32_t ColourSample(std::uint32_t n, std::uint32_t x, std::uint32_t y, std::uint32_t c,
                           std::uint32_t depth) {
    return ((n + 1) * 37 + x * 5 + y * 11 + c * 3) % (1u << std::min(depth, 8u))
           << (depth > 8 ? depth - 8 : 0);
}

std::vector<std::uint8_t> MakeColourSer(const SerLayout& s) {
    std::vector<std::uint8_t> bytes = Header(s);
    for (std::uint32_t n = 0; n < s.frames; ++n)
        for (std::uint32_t y = 0; y < s.height; ++y)
            for (std::uint32_t x = 0; x < s.width; ++x)
                for (std::uint32_t c = 0; c < 3; ++c) {
                    const std::uint32_t v = ColourSample(n, x, y, c, s.depth);
                    const std::uint8_t low = std::uint8_t(v & 0xFF), high = std::uint8_t(v >> 8);
                    if (s.depth <= 8)
                        bytes.push_back(low);
                    else if (s.littleEndian != 0) // the flag marks samples high byte first
                        bytes.insert(bytes.end(), {high, low});
                    else
                        bytes.insert(bytes.end(), {low, high});
                }
    return bytes;
}

} // namespace

// Playback of colour recordings reads every frame into the one picture too (its memory used again),
// with each pixel where the file has it, its blue, green and red in the picture's order (samples of
// the other byte order swapped), and the row padding left clear; at an odd width, at a size read
// in several pieces through the staging buffer, and for every format read straight into the rows and
// turned there at an odd width whose rows take two vectored reads (1024 rows and the rest); at every
// vector level.
TEST_F(SerTest, ColourFramesReadIntoOnePictureReuseItAndKeepEveryPixel) {
    struct Case {
        std::uint32_t colorId;
        std::uint32_t depth;
        int bitCount;
        int scale; // depths the picture cannot carry are widened to 16 bits
        std::uint32_t littleEndian = 0;
        std::uint32_t width = 13, height = 9;
    };
    for (const Case c : {Case{101, 8, 24, 1}, Case{100, 8, 24, 1}, Case{101, 12, 36, 1}, Case{100, 12, 36, 1},
                         Case{100, 16, 48, 1}, Case{101, 9, 48, 1 << 7}, Case{100, 16, 48, 1, 1},
                         Case{101, 16, 48, 1, 1}, Case{100, 12, 36, 1, 1}, Case{100, 8, 24, 1, 0, 1001, 300},
                         Case{100, 16, 48, 1, 1, 1001, 300}, Case{101, 8, 24, 1, 0, 343, 1100},
                         Case{100, 8, 24, 1, 0, 343, 1100}, Case{101, 16, 48, 1, 0, 343, 1100},
                         Case{100, 16, 48, 1, 0, 343, 1100}, Case{101, 16, 48, 1, 1, 343, 1100},
                         Case{100, 16, 48, 1, 1, 343, 1100}, Case{100, 16, 48, 1, 1, 1501, 1500}}) {
        SCOPED_TRACE(std::to_string(c.colorId) + " " + std::to_string(c.depth) + " flag " +
                     std::to_string(c.littleEndian) + " width " + std::to_string(c.width));
        const SerLayout layout{.width = c.width,
                               .height = c.height,
                               .depth = c.depth,
                               .colorId = c.colorId,
                               .littleEndian = c.littleEndian,
                               .frames = 3};
        const fs::path file = Write(MakeColourSer(layout));
        for (const auto& [level, threads] : LevelsAndReadThreads()) {
            const ScopedVectorLevelCeiling ceiling(level);
            const ScopedSerReadThreads bands(threads);
            SCOPED_TRACE(std::string(VectorLevelName(level)) + ", threads " + std::to_string(threads));
            SerFile f;
            ASSERT_EQ(f.Open(file), SerFile::kOpened);
            PackedDib picture;
            const std::uint8_t* memory = nullptr;
            for (std::uint32_t n = 0; n < 3; ++n) {
                ASSERT_TRUE(f.ReadFrameInto(n == 0 ? 0 : 1, picture));
                ASSERT_EQ(picture.bitCount(), c.bitCount);
                if (n == 0)
                    memory = picture.data();
                EXPECT_EQ(picture.data(), memory) << "frame " << n << " made a new picture";
                const bool wide = c.depth > 8;
                for (std::uint32_t y = 0; y < c.height; ++y) {
                    const std::uint8_t* row = picture.topRow(int(y));
                    for (std::uint32_t x = 0; x < c.width; ++x)
                        for (std::uint32_t k = 0; k < 3; ++k) { // blue, green, red
                            const std::uint32_t fileSample = c.colorId == 101 ? k : 2 - k;
                            const std::uint32_t want =
                                ColourSample(n, x, y, fileSample, c.depth) * std::uint32_t(c.scale);
                            const std::uint32_t got =
                                wide ? reinterpret_cast<const std::uint16_t*>(row)[3 * x + k]
                                     : row[3 * x + k];
                            ASSERT_EQ(got, want) << "frame " << n << " pixel " << x << "," << y;
                        }
                    const std::size_t used = c.width * 3 * (wide ? 2 : 1);
                    for (std::size_t b = used; b < picture.stride(); ++b)
                        ASSERT_EQ(row[b], 0) << "padding of row " << y;
                }
            }
        }
    }
}
