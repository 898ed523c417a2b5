/*
 * Serves byte ranges of a file from one read-only mapping. Bytes reuses it while a request fits,
 * otherwise drops it and maps an aligned window. Attach drops it too, and the descriptor is never
 * closed here.
 */
#include "platform/mapped_file_window.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

namespace {

std::uint64_t PageBytes() {
    static const std::uint64_t page = [] {
        const long bytes = ::sysconf(_SC_PAGESIZE);
        return bytes > 0 ? std::uint64_t(bytes) : std::uint64_t(4096);
    }();
    return page;
}

} // namespace

// Rounded down to whole pages, at least one, because mmap needs a page-aligned offset.
MappedFileWindow::MappedFileWindow(std::uint64_t windowBytes)
    : windowBytes_(std::max(PageBytes(), windowBytes / PageBytes() * PageBytes())) {}

MappedFileWindow::~MappedFileWindow() {
    Unmap();
}

void MappedFileWindow::Attach(int fd, std::uint64_t fileBytes) {
    Unmap();
    fd_ = fd;
    fileBytes_ = fd >= 0 ? fileBytes : 0;
}

void MappedFileWindow::Unmap() {
    if (base_ != nullptr)
        ::munmap(base_, std::size_t(length_));
    base_ = nullptr;
    start_ = length_ = 0;
}

const std::uint8_t* MappedFileWindow::Bytes(std::uint64_t offset, std::uint64_t size) {
    // Subtracting avoids the overflow that offset + size could have.
    if (fd_ < 0 || size == 0 || offset > fileBytes_ || size > fileBytes_ - offset)
        return nullptr;
    const std::uint64_t end = offset + size;
    if (base_ != nullptr && offset >= start_ && end <= start_ + length_)
        return base_ + (offset - start_);
    Unmap();
    // Windows lie on multiples of their size, whichever way the reads go; one longer than that
    // where a read crosses the boundary.
    const std::uint64_t start = offset / windowBytes_ * windowBytes_;
    const std::uint64_t page = PageBytes();
    const std::uint64_t fileEnd = (fileBytes_ + page - 1) / page * page;
    // With 4096-byte pages and windows, offset 4000 and size 200 give start 0, end 4200 and length
    // 8192.
    const std::uint64_t length =
        std::min(fileEnd, std::max(start + windowBytes_, (end + page - 1) / page * page)) - start;
    void* const mapped = ::mmap(nullptr, std::size_t(length), PROT_READ, MAP_SHARED, fd_, off_t(start));
    if (mapped == MAP_FAILED)
        return nullptr;
    // Set only after success, so a failed mmap leaves no window and the next call maps again.
    base_ = static_cast<std::uint8_t*>(mapped);
    start_ = start;
    length_ = length;
    return base_ + (offset - start_);
}
