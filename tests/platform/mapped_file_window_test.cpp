#include "platform/mapped_file_window.h"
#include "platform/mapped_read_guard.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file of `bytes` bytes, byte i holding i * 7 + i / 251 (no period a window's size divides).
class MappedFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = fs::temp_directory_path() / ("scope-mapped-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override {
        if (fd_ >= 0)
            ::close(fd_);
        std::error_code ec;
        fs::remove(path_, ec);
    }
    static std::uint8_t ByteAt(std::uint64_t i) { return std::uint8_t(i * 7 + i / 251); }
    void Write(std::uint64_t bytes) {
        std::vector<char> data(bytes);
        for (std::uint64_t i = 0; i < bytes; ++i)
            data[i] = char(ByteAt(i));
        std::ofstream(path_, std::ios::binary).write(data.data(), std::streamsize(data.size()));
        fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd_, 0);
    }
    // A file of `pages` pages, mapped whole through `window`.
    const std::uint8_t* MapPages(std::uint64_t pages, MappedFileWindow& window) {
        const std::uint64_t bytes = pages * PageBytes();
        Write(bytes);
        window.Attach(fd_, bytes);
        return window.Bytes(0, bytes);
    }
    static std::uint64_t PageBytes() { return std::uint64_t(::sysconf(_SC_PAGESIZE)); }
    void ExpectBytes(const std::uint8_t* mapped, std::uint64_t offset, std::uint64_t size) {
        ASSERT_NE(mapped, nullptr);
        for (std::uint64_t i = 0; i < size; ++i)
            ASSERT_EQ(mapped[i], ByteAt(offset + i)) << "at " << offset + i;
    }

    fs::path path_;
    int fd_ = -1;
};

// Ranges inside one window, across a window's edge, at the file's end, and back again: each reads
// the file's own bytes, whichever windows were mapped before.
TEST_F(MappedFileTest, EveryRangeReadsTheFilesBytes) {
    const std::uint64_t page = PageBytes();
    const std::uint64_t fileBytes = 5 * page + 123;
    Write(fileBytes);
    MappedFileWindow window(2 * page);
    window.Attach(fd_, fileBytes);
    struct Range {
        std::uint64_t offset, size;
    };
    for (const Range r : {Range{0, 10}, Range{178, page}, Range{2 * page - 5, 10}, Range{page + 1, 3 * page},
                          Range{fileBytes - 7, 7}, Range{3, 1}, Range{0, fileBytes}}) {
        SCOPED_TRACE(std::to_string(r.offset) + " + " + std::to_string(r.size));
        ExpectBytes(window.Bytes(r.offset, r.size), r.offset, r.size);
    }
}

TEST_F(MappedFileTest, RangesPastTheEndOrWithoutAFileMapNothing) {
    Write(1000);
    MappedFileWindow window;
    EXPECT_EQ(window.Bytes(0, 10), nullptr); // nothing attached
    window.Attach(fd_, 1000);
    EXPECT_EQ(window.Bytes(995, 6), nullptr);
    EXPECT_EQ(window.Bytes(1001, 1), nullptr);
    EXPECT_EQ(window.Bytes(~std::uint64_t(0) - 2, 5), nullptr); // no wrap past the largest offset
    EXPECT_EQ(window.Bytes(10, 0), nullptr);
    ExpectBytes(window.Bytes(995, 5), 995, 5);
    window.Detach();
    EXPECT_EQ(window.Bytes(0, 10), nullptr);
}

// A file shortened under its mapping: the copy stops and fails instead of ending the program, every
// time, and a copy of what the file still holds succeeds.
TEST_F(MappedFileTest, ACopyFromBytesTheFileLostFails) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP()
        << "ThreadSanitizer's runtime ends the program on a bus error before the guard's handler runs";
#endif
    const std::uint64_t page = PageBytes();
    MappedFileWindow window;
    const std::uint8_t* mapped = MapPages(8, window);
    ASSERT_NE(mapped, nullptr);
    fs::resize_file(path_, 2 * page);
    std::vector<std::uint8_t> copied(4 * page);
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto lost = [&] { std::memcpy(copied.data(), mapped + 3 * page, copied.size()); };
        EXPECT_FALSE(RunMappedCopy(lost)) << "attempt " << attempt;
    }
    auto kept = [&] { std::memcpy(copied.data(), mapped, 2 * page); };
    EXPECT_TRUE(RunMappedCopy(kept));
    EXPECT_EQ(copied[page + 1], ByteAt(page + 1));
}

// A bus error outside a guarded copy still ends the program, as it did before the guard was set up.
TEST_F(MappedFileTest, OtherBusErrorsStillEndTheProgram) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer's runtime takes every bus error itself and aborts";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::uint64_t page = PageBytes();
    MappedFileWindow window;
    const std::uint8_t* mapped = MapPages(4, window);
    ASSERT_NE(mapped, nullptr);
    auto nothing = [] {};
    ASSERT_TRUE(RunMappedCopy(nothing)); // the guard's handler is in place
    fs::resize_file(path_, page);
    EXPECT_EXIT(
        {
            volatile std::uint8_t sink = mapped[3 * page];
            (void)sink;
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGBUS), "");
    // A bus error signal sent to the program, not a fault, ends it too.
    EXPECT_EXIT(
        {
            std::raise(SIGBUS);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGBUS), "");
}

} // namespace
