#include "files/ser_row_copy.h"

#include "platform/copy_past_cache.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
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

// Every format a frame's rows arrive in, at widths that leave every remainder of the vector steps
// (one pixel, odd widths, a few steps and a tail, long rows), by every set of instructions, stored
// through the cache and past it, to destinations at several offsets from a cache line (the copy past
// the cache streams only the row's whole lines, so where they begin moves its vector steps against
// the pixels); the bytes either side of the row stay untouched.
TEST(SerRowCopy, EveryFormatMatchesAPlainReference) {
    const RowFormat formats[] = {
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
    std::mt19937 random(67);
    const std::pair<SerRowKernel, const char*> kernels[] = {{SerRowKernel::Widest, "widest"},
                                                            {SerRowKernel::Avx2, "AVX2"},
                                                            {SerRowKernel::Ssse3, "SSSE3"},
                                                            {SerRowKernel::Scalar, "scalar"}};
    const std::pair<SerRowStores, const char*> storeKinds[] = {{SerRowStores::Cached, "cached"},
                                                               {SerRowStores::PastCache, "past the cache"}};
    constexpr std::size_t kLine = 64;
    for (const auto& [kernel, kernelName] : kernels)
        for (const auto& [stores, storesName] : storeKinds)
            for (const RowFormat& f : formats)
                for (const int width : {1, 2, 3, 5, 7, 11, 16, 21, 22, 33, 45, 63, 101, 1001, 1920})
                    for (const std::size_t offset : {0, 1, 2, 3, 5, 17, 60, 63}) {
                        SCOPED_TRACE(std::string(kernelName) + ", " + storesName + ", " + f.name +
                                     ", width " + std::to_string(width) + ", " + std::to_string(offset) +
                                     " bytes into a line");
                        std::vector<std::uint16_t> samples(std::size_t(width) *
                                                           std::size_t(f.samplesPerPixel));
                        for (std::uint16_t& v : samples)
                            v = std::uint16_t(f.wide ? random() : random() % 256);
                        const std::vector<std::uint8_t> file = FileRow(f, samples);
                        const std::vector<std::uint8_t> want = PictureRow(f, samples);
                        std::vector<std::uint8_t> memory(file.size() + 3 * kLine, 0xA5);
                        const std::size_t toLine =
                            kLine - reinterpret_cast<std::uintptr_t>(memory.data()) % kLine;
                        std::uint8_t* const to = memory.data() + toLine + offset;
                        CopySerRow(
                            to, file.data(), file.size(),
                            SerRowTurnFor(f.wide, f.otherByteOrder, f.samplesPerPixel == 3 && f.redFirst),
                            kernel, stores);
                        if (stores == SerRowStores::PastCache)
                            FinishCopiesPastCache();
                        ASSERT_TRUE(std::equal(want.begin(), want.end(), to));
                        for (std::uint8_t* b = memory.data(); b < memory.data() + memory.size(); ++b) {
                            if (b < to || b >= to + file.size()) {
                                ASSERT_EQ(*b, 0xA5)
                                    << "byte " << (b - to) << " from the row's start was written";
                            }
                        }
                    }
}

// A row may begin or end where its buffer's memory does: the copy reads no byte outside it (here
// inaccessible pages right before and right after the rows, where such a read would crash).
TEST(SerRowCopy, NothingOutsideTheRowIsRead) {
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    const std::size_t bytes = 4 * page;
    void* mapped =
        ::mmap(nullptr, bytes + 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* const region = static_cast<std::uint8_t*>(mapped) + page;
    ASSERT_EQ(::mprotect(region - page, page, PROT_NONE), 0);
    ASSERT_EQ(::mprotect(region + bytes, page, PROT_NONE), 0);
    for (std::size_t i = 0; i < bytes; ++i)
        region[i] = std::uint8_t(i * 13);
    std::vector<std::uint8_t> memory(bytes + 128);
    std::uint8_t* const lineStart =
        memory.data() + (64 - reinterpret_cast<std::uintptr_t>(memory.data()) % 64) % 64;
    for (const SerRowKernel kernel :
         {SerRowKernel::Widest, SerRowKernel::Avx2, SerRowKernel::Ssse3, SerRowKernel::Scalar})
        for (const SerRowStores stores : {SerRowStores::Cached, SerRowStores::PastCache})
            for (const SerRowTurn turn : {SerRowTurn::None, SerRowTurn::SwapBytes, SerRowTurn::TurnPixels8,
                                          SerRowTurn::TurnPixels16, SerRowTurn::TurnPixels16SwapBytes})
                for (const std::size_t rowBytes :
                     {std::size_t(6), std::size_t(66), std::size_t(1998), bytes - 4})
                    for (const bool atStart : {false, true}) {
                        const std::uint8_t* from = atStart ? region : region + bytes - rowBytes;
                        const std::vector<std::uint8_t> plain(from, from + rowBytes);
                        std::vector<std::uint8_t> want(rowBytes);
                        CopySerRow(want.data(), plain.data(), rowBytes, turn, SerRowKernel::Scalar);
                        // Destinations at each end of a line: the first line streamed starts at
                        // once, or a whole line on.
                        for (const std::size_t offset : {std::size_t(0), std::size_t(63)}) {
                            std::uint8_t* const to = lineStart + offset;
                            CopySerRow(to, from, rowBytes, turn, kernel, stores);
                            FinishCopiesPastCache();
                            EXPECT_TRUE(std::equal(want.begin(), want.end(), to))
                                << rowBytes << " bytes, " << (atStart ? "at the start" : "at the end");
                        }
                    }
    ::munmap(mapped, bytes + 2 * page);
}

} // namespace
