#include "sdk/imagefile/safe_file.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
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

constexpr char kWorkMarker[] = ".scope-work-";
constexpr std::size_t kRandomPart = 6; // mkstemp's XXXXXX
// A work file changed this recently may belong to a save that is only just starting.
constexpr std::time_t kStaleAfterSeconds = 60;

// Unlocked, ours, a plain file and untouched for a while: no save owns it.
bool IsStaleWorkFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool stale = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
                       st.st_mtime + kStaleAfterSeconds < std::time(nullptr) &&
                       ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return stale;
}

// A time lapse saves thousands of files into one folder, and listing that folder on every save
// would make each save slower than the last: a folder is swept at most once per staleness period,
// which is as often as a new stale file can appear there.
bool SweepDue(const std::filesystem::path& folder) {
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::time_t> lastSweep;
    const std::time_t now = std::time(nullptr);
    std::lock_guard lock(mutex);
    auto [it, first] = lastSweep.try_emplace(folder, now);
    if (first)
        return true;
    if (now - it->second < kStaleAfterSeconds && now >= it->second)
        return false;
    it->second = now;
    return true;
}

std::string Describe(const std::string& what, const std::filesystem::path& path, int err) {
    return what + " " + path.string() + ": " + std::strerror(err);
}

} // namespace

AtomicFileReplace::AtomicFileReplace(std::filesystem::path target) : target_(std::move(target)) {
    // Through a link the file it leads to is replaced, not the link (file names that are not UTF-8
    // are opened through such links).
    std::error_code linkError;
    if (std::filesystem::is_symlink(target_, linkError))
        if (std::filesystem::path resolved = std::filesystem::canonical(target_, linkError); !linkError)
            target_ = std::move(resolved);
    std::filesystem::path folder = target_.parent_path();
    if (folder.empty())
        folder = ".";
    if (SweepDue(folder))
        RemoveStaleSaveWorkFiles(folder);
    std::string buffer =
        (folder / ("." + target_.filename().string() + kWorkMarker + std::string(kRandomPart, 'X'))).string();
    const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) {
        error_ = Describe("cannot create a file in", folder, errno);
        return;
    }
    ::flock(fd, LOCK_EX); // ours from the start: no other save takes it for stale
    struct stat old {};
    const mode_t mode = ::stat(target_.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~ProcessUmask());
    ::fchmod(fd, mode);
    lockFd_ = fd;
    temp_ = buffer;
}

AtomicFileReplace::~AtomicFileReplace() {
    if (!committed_ && !temp_.empty()) {
        std::error_code ec;
        std::filesystem::remove(temp_, ec);
    }
    if (lockFd_ >= 0)
        ::close(lockFd_);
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

bool IsSaveWorkFileName(const std::string& name) {
    const std::size_t marker = name.rfind(kWorkMarker);
    if (name.size() < 2 || name[0] != '.' || marker == std::string::npos || marker < 2 ||
        name.size() != marker + sizeof kWorkMarker - 1 + kRandomPart)
        return false;
    for (std::size_t i = name.size() - kRandomPart; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    return true;
}

std::size_t RemoveStaleSaveWorkFiles(const std::filesystem::path& folder) {
    std::size_t removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path& path = it->path();
        if (!IsSaveWorkFileName(path.filename().string()) || !IsStaleWorkFile(path))
            continue;
        std::error_code removeError;
        if (std::filesystem::remove(path, removeError))
            ++removed;
    }
    return removed;
}
