/*
 * Maps a regular file read-only for the object's lifetime. Open stores the descriptor and then the
 * mapping as it gets them, so its early returns leave the cleanup to the destructor.
 */
#include "sdk/imagefile/mapped_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fotrix {

bool MappedFile::Open(const std::filesystem::path& path, std::string& error) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        error = "cannot open " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "not a regular file: " + path.string();
        return false;
    }
    size_ = std::size_t(st.st_size);
    // mmap rejects a zero length, so an empty file gets its own message first.
    if (size_ == 0) {
        error = "the file is empty: " + path.string();
        return false;
    }
    void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd_, 0);
    if (p == MAP_FAILED) {
        error = "cannot read " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    data_ = static_cast<const std::uint8_t*>(p);
    return true;
}

MappedFile::~MappedFile() {
    // data_ is set only after mmap succeeds, so a failed mapping is never unmapped.
    if (data_)
        ::munmap(const_cast<std::uint8_t*>(data_), size_);
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace fotrix
