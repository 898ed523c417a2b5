#include "files/ser_row_copy.h"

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
// (one pixel, odd widths, a few steps and a tail, a long row), copied to a destination offset by
// one byte so that no alignment is assumed, by every set of instructions; the bytes past the row stay
// untouched.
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
    for (const auto& [kernel, kernelName] : kernels)
        for (const RowFormat& f : formats)
            for (const int width : {1, 2, 3, 5, 7, 11, 16, 21, 22, 33, 63, 101, 1001}) {
                SCOPED_TRACE(std::string(kernelName) + ", " + f.name + ", width " + std::to_string(width));
                std::vector<std::uint16_t> samples(std::size_t(width) * std::size_t(f.samplesPerPixel));
                for (std::uint16_t& v : samples)
                    v = std::uint16_t(f.wide ? random() : random() % 256);
                const std::vector<std::uint8_t> file = FileRow(f, samples);
                const std::vector<std::uint8_t> want = PictureRow(f, samples);
                std::vector<std::uint8_t> to(file.size() + 17, 0xA5);
                CopySerRow(to.data() + 1, file.data(), file.size(),
                           SerRowTurnFor(f.wide, f.otherByteOrder, f.samplesPerPixel == 3 && f.redFirst),
                           kernel);
                EXPECT_EQ(
                    std::vector<std::uint8_t>(to.begin() + 1, to.begin() + 1 + std::ptrdiff_t(file.size())),
                    want);
                EXPECT_EQ(to[0], 0xA5);
                for (std::size_t i = file.size() + 1; i < to.size(); ++i)
                    ASSERT_EQ(to[i], 0xA5) << "byte " << i << " past the row was written";
            }
}

// A row may end where its buffer's memory does: the copy reads no byte past it (here an
// inaccessible page right after the row, where such a read would crash).
TEST(SerRowCopy, NothingPastTheRowIsRead) {
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    const std::size_t bytes = 4 * page;
    void* mapped = ::mmap(nullptr, bytes + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* const region = static_cast<std::uint8_t*>(mapped);
    ASSERT_EQ(::mprotect(region + bytes, page, PROT_NONE), 0);
    for (std::size_t i = 0; i < bytes; ++i)
        region[i] = std::uint8_t(i * 13);
    std::vector<std::uint8_t> to(bytes);
    for (const SerRowKernel kernel :
         {SerRowKernel::Widest, SerRowKernel::Avx2, SerRowKernel::Ssse3, SerRowKernel::Scalar})
        for (const SerRowTurn turn : {SerRowTurn::SwapBytes, SerRowTurn::TurnPixels8,
                                      SerRowTurn::TurnPixels16, SerRowTurn::TurnPixels16SwapBytes})
            for (const std::size_t rowBytes :
                 {std::size_t(6), std::size_t(66), std::size_t(1998), bytes - 4}) {
                const std::uint8_t* from = region + bytes - rowBytes;
                const std::vector<std::uint8_t> plain(from, from + rowBytes);
                std::vector<std::uint8_t> want(rowBytes);
                CopySerRow(want.data(), plain.data(), rowBytes, turn, SerRowKernel::Scalar);
                CopySerRow(to.data(), from, rowBytes, turn, kernel);
                EXPECT_TRUE(std::equal(want.begin(), want.end(), to.begin())) << rowBytes << " bytes";
            }
    ::munmap(mapped, bytes + page);
}

} // namespace
