#include "files/ser_row_copy.h"

#include "platform/vector_level.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A row of pixels as a SER file holds them, written from sample values, and the same pixels as the
// picture keeps them (blue, green, red; 16-bit samples in host order), written from the same
// values without the copy's shuffle.
struct RowFormat {
    const char* name;
    int samplesPerPixel;
    bool wide;
    bool otherByteOrder; // high byte first
    bool redFirst;
};

std::vector<std::uint8_t> FileRow(const RowFormat& f, const std::vector<std::uint16_t>& samples) {
    std::vector<std::uint8_t> row;
    for (const std::uint16_t v : samples) {
        if (!f.wide) {
            row.push_back(std::uint8_t(v));
            continue;
        }
        const std::uint8_t low = std::uint8_t(v & 0xFF), high = std::uint8_t(v >> 8);
        row.push_back(f.otherByteOrder ? high : low);
        row.push_back(f.otherByteOrder ? low : high);
    }
    return row;
}

std::vector<std::uint8_t> PictureRow(const RowFormat& f, const std::vector<std::uint16_t>& samples) {
    std::vector<std::uint16_t> ordered = samples;
    if (f.samplesPerPixel == 3 && f.redFirst)
        for (std::size_t p = 0; p + 2 < ordered.size(); p += 3)
            std::swap(ordered[p], ordered[p + 2]);
    std::vector<std::uint8_t> row;
    for (const std::uint16_t v : ordered) {
        if (!f.wide) {
            row.push_back(std::uint8_t(v));
            continue;
        }
        std::uint8_t bytes[2];
        std::memcpy(bytes, &v, 2);
        row.insert(row.end(), bytes, bytes + 2);
    }
    return row;
}

// Runs `body` at every vector level the processor has (up to the one SCOPE_VECTOR_LEVEL allows), the
// widest first, and says which levels no version of the turns ran at.
template <typename Body> void AtEveryLevel(Body body) {
    std::set<VectorLevel> ran;
    for (int level = int(ActiveVectorLevel()); level >= 0; --level) {
        const ScopedVectorLevelCeiling ceiling{VectorLevel(level)};
        SCOPED_TRACE(std::string("level ") + VectorLevelName(VectorLevel(level)));
        ran.insert(SerRowCopyLevel(SerRowTurn::TurnPixels8));
        ran.insert(SerTurnLevel(SerRowTurn::SwapBytes));
        body();
        if (::testing::Test::HasFatalFailure())
            return;
    }
    std::string skipped;
    for (const VectorLevel level :
         {VectorLevel::Baseline, VectorLevel::Ssse3, VectorLevel::Avx2, VectorLevel::Avx512})
        if (!ran.count(level))
            skipped += std::string(skipped.empty() ? "" : ", ") + VectorLevelName(level);
    std::cout << "skipped levels: " << (skipped.empty() ? "none" : skipped) << std::endl;
}

constexpr RowFormat kFormats[] = {
    {"mono 8", 1, false, false, false},
    {"mono 16", 1, true, false, false},
    {"mono 16 high byte first", 1, true, true, false},
    {"BGR 8", 3, false, false, false},
    {"RGB 8", 3, false, false, true},
    {"BGR 16", 3, true, false, false},
    {"RGB 16", 3, true, false, true},
    {"BGR 16 high byte first", 3, true, true, false},
    {"RGB 16 high byte first", 3, true, true, true},
};

SerRowTurn TurnOf(const RowFormat& f) {
    return SerRowTurnFor(f.wide, f.otherByteOrder, f.samplesPerPixel == 3 && f.redFirst);
}

std::vector<std::uint16_t> RandomSamples(const RowFormat& f, std::size_t pixels, std::mt19937& random) {
    std::vector<std::uint16_t> samples(pixels * std::size_t(f.samplesPerPixel));
    for (std::uint16_t& v : samples)
        v = std::uint16_t(f.wide ? random() : random() % 256);
    return samples;
}

// Every format a frame's rows arrive in, at widths that leave every remainder of the vector steps
// (one pixel, odd widths, a few steps and a tail, long rows), at every vector level, copied and turned
// in place, at several offsets from a cache line (the in-place turn of swapped samples lines its
// stores up with the lines, so where a row begins moves its vector steps against the pixels); the
// bytes either side of the row stay untouched.
TEST(SerRowCopy, EveryFormatMatchesAPlainReference) {
    std::mt19937 random(67);
    constexpr std::size_t kLine = 64;
    AtEveryLevel([&] {
        for (const RowFormat& f : kFormats)
            for (const int width : {1, 2, 3, 5, 7, 11, 16, 21, 22, 33, 45, 63, 101, 1001, 1920})
                for (const std::size_t offset : {0, 1, 2, 3, 5, 17, 40, 60, 63})
                    for (const bool inPlace : {false, true}) {
                        SCOPED_TRACE(std::string(f.name) + ", width " + std::to_string(width) + ", " +
                                     std::to_string(offset) + " bytes into a line, " +
                                     (inPlace ? "in place" : "copied"));
                        const std::vector<std::uint16_t> samples =
                            RandomSamples(f, std::size_t(width), random);
                        const std::vector<std::uint8_t> file = FileRow(f, samples);
                        const std::vector<std::uint8_t> want = PictureRow(f, samples);
                        std::vector<std::uint8_t> memory(file.size() + 3 * kLine, 0xA5);
                        const std::size_t toLine =
                            kLine - reinterpret_cast<std::uintptr_t>(memory.data()) % kLine;
                        std::uint8_t* const to = memory.data() + toLine + offset;
                        if (inPlace) {
                            std::copy(file.begin(), file.end(), to);
                            TurnSerSamples(to, file.size(), TurnOf(f));
                        } else {
                            CopySerRow(to, file.data(), file.size(), TurnOf(f));
                        }
                        ASSERT_TRUE(std::equal(want.begin(), want.end(), to));
                        for (std::uint8_t* b = memory.data(); b < memory.data() + memory.size(); ++b) {
                            if (b < to || b >= to + file.size()) {
                                ASSERT_EQ(*b, 0xA5)
                                    << "byte " << (b - to) << " from the row's start was written";
                            }
                        }
                    }
    });
}

// A frame read in the file's order is turned over in place, its samples turned on the way: rows of
// every format, an odd and an even count (the middle row is turned where it is), rows longer than
// the piece the exchange goes by.
TEST(SerRowCopy, RowsTurnedOverInPlaceMatchAPlainReference) {
    std::mt19937 random(71);
    AtEveryLevel([&] {
        for (const RowFormat& f : kFormats)
            for (const int width : {1, 7, 640, 1001})
                for (const std::size_t rows :
                     {std::size_t(1), std::size_t(2), std::size_t(5), std::size_t(8)}) {
                    SCOPED_TRACE(std::string(f.name) + ", width " + std::to_string(width) + ", " +
                                 std::to_string(rows) + " rows");
                    std::vector<std::uint8_t> frame, want;
                    for (std::size_t r = 0; r < rows; ++r) {
                        const std::vector<std::uint16_t> samples =
                            RandomSamples(f, std::size_t(width), random);
                        const std::vector<std::uint8_t> file = FileRow(f, samples);
                        const std::vector<std::uint8_t> picture = PictureRow(f, samples);
                        frame.insert(frame.end(), file.begin(), file.end());
                        want.insert(want.begin(), picture.begin(), picture.end());
                    }
                    TurnOverSerRows(frame.data(), frame.size() / rows, rows, TurnOf(f));
                    ASSERT_EQ(frame, want);
                }
    });
}

// A row may begin or end where its buffer's memory does: neither the copy nor the in-place turn
// touches a byte outside it (here inaccessible pages right before and right after the rows, where
// such a read would crash).
TEST(SerRowCopy, NothingOutsideTheRowIsRead) {
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    const std::size_t bytes = 4 * page;
    void* mapped =
        ::mmap(nullptr, bytes + 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* const region = static_cast<std::uint8_t*>(mapped) + page;
    ASSERT_EQ(::mprotect(region - page, page, PROT_NONE), 0);
    ASSERT_EQ(::mprotect(region + bytes, page, PROT_NONE), 0);
    std::vector<std::uint8_t> memory(bytes + 128);
    std::uint8_t* const lineStart =
        memory.data() + (64 - reinterpret_cast<std::uintptr_t>(memory.data()) % 64) % 64;
    AtEveryLevel([&] {
        for (const SerRowTurn turn : {SerRowTurn::None, SerRowTurn::SwapBytes, SerRowTurn::TurnPixels8,
                                      SerRowTurn::TurnPixels16, SerRowTurn::TurnPixels16SwapBytes})
            for (const std::size_t rowBytes : {std::size_t(6), std::size_t(66), std::size_t(1998), bytes - 4})
                for (const bool atStart : {false, true}) {
                    for (std::size_t i = 0; i < bytes; ++i)
                        region[i] = std::uint8_t(i * 13);
                    std::uint8_t* const row = atStart ? region : region + bytes - rowBytes;
                    const std::vector<std::uint8_t> plain(row, row + rowBytes);
                    std::vector<std::uint8_t> want(rowBytes);
                    {
                        const ScopedVectorLevelCeiling scalar(VectorLevel::Baseline);
                        CopySerRow(want.data(), plain.data(), rowBytes, turn);
                    }
                    for (const std::size_t offset : {std::size_t(0), std::size_t(63)}) {
                        std::uint8_t* const to = lineStart + offset;
                        CopySerRow(to, row, rowBytes, turn);
                        EXPECT_TRUE(std::equal(want.begin(), want.end(), to))
                            << rowBytes << " bytes, " << (atStart ? "at the start" : "at the end");
                    }
                    TurnSerSamples(row, rowBytes, turn);
                    EXPECT_TRUE(std::equal(want.begin(), want.end(), row))
                        << rowBytes << " bytes in place, " << (atStart ? "at the start" : "at the end");
                }
    });
    ::munmap(mapped, bytes + 2 * page);
}

} // namespace
