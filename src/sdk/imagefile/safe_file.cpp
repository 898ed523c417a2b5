#include "sdk/imagefile/safe_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t ProcessUmask() {
    static mode_t mask = [] {
        // Reading the mask means setting it; this runs once, before any writer thread starts.
        const mode_t m = ::umask(022);
        ::umask(m);
        return m;
    }();
    return mask;
}

std::string Describe(const std::string& what, const std::filesystem::path& path, int err) {
    return what + " " + path.string() + ": " + std::strerror(err);
}

} // namespace

AtomicFileReplace::AtomicFileReplace(std::filesystem::path target) : target_(std::move(target)) {
    std::filesystem::path folder = target_.parent_path();
    if (folder.empty())
        folder = ".";
    std::string pattern = (folder / ("." + target_.filename().string() + ".XXXXXX")).string();
    std::string buffer = pattern;
    const int fd = ::mkstemp(buffer.data());
    if (fd < 0) {
        error_ = Describe("cannot create a file in", folder, errno);
        return;
    }
    struct stat old {};
    const mode_t mode = ::stat(target_.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~ProcessUmask());
    ::fchmod(fd, mode);
    ::close(fd);
    temp_ = buffer;
}

AtomicFileReplace::~AtomicFileReplace() {
    if (!committed_ && !temp_.empty()) {
        std::error_code ec;
        std::filesystem::remove(temp_, ec);
    }
}

bool AtomicFileReplace::Commit() {
    if (temp_.empty())
        return false;
    const int fd = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error_ = Describe("cannot reopen", temp_, errno);
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    const int syncErr = errno;
    ::close(fd);
    if (!synced) {
        error_ = Describe("cannot flush", temp_, syncErr);
        return false;
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        error_ = Describe("cannot replace", target_, errno);
        return false;
    }
    committed_ = true;
    return true;
}
