#pragma once
// A read-only window of an open file mapped into memory. A copy out of the file cache through a
// mapping can put each byte in its place and turn it on the way, where a read puts the bytes only
// as they lie in the file. The window is moved along the file in steps of its size, so that a long
// file is never mapped whole: its pages, once touched, count as the program's memory until the
// window moves on.

#include <cstddef>
#include <cstdint>

class MappedFileWindow {
public:
    static constexpr std::uint64_t kDefaultWindowBytes = std::uint64_t(256) << 20;

    explicit MappedFileWindow(std::uint64_t windowBytes = kDefaultWindowBytes);
    ~MappedFileWindow();
    MappedFileWindow(const MappedFileWindow&) = delete;
    MappedFileWindow& operator=(const MappedFileWindow&) = delete;

    // Maps from the descriptor `fd` of a file `fileBytes` long (read-only or read-write); the last
    // window goes. -1 maps nothing.
    void Attach(int fd, std::uint64_t fileBytes);
    void Detach() { Attach(-1, 0); }
    // The file's bytes [offset, offset + size), moving the window when they lie outside it; null
    // when they lie past the file's end or cannot be mapped. Valid until the next call; read them
    // inside RunMappedCopy (mapped_read_guard.h): the file may be shortened meanwhile.
    const std::uint8_t* Bytes(std::uint64_t offset, std::uint64_t size);

private:
    void Unmap();

    std::uint64_t windowBytes_;
    int fd_ = -1;
    std::uint64_t fileBytes_ = 0;
    std::uint8_t* base_ = nullptr;
    std::uint64_t start_ = 0;  // the file offset of base_
    std::uint64_t length_ = 0; // bytes mapped
};
