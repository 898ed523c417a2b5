#include "reports/report_work_file.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kCreateAttempts = 8;

// The descriptor's file is still the one the path names: a sweeper that took the lock first has
// removed it.
bool StillNamed(int fd, const char* path) {
    struct stat open {
    }, named{};
    return ::fstat(fd, &open) == 0 && open.st_nlink > 0 && ::lstat(path, &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

bool RemoveIfUnlocked(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    // Holding the lock while removing: a writer waiting for it then sees its file gone.
    const bool removed = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
                         ::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd, name.constData()) &&
                         ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed;
}

} // namespace

ReportWorkFile::ReportWorkFile(const QString& folder, const QString& extension) {
    const std::string suffix = QFile::encodeName(extension).toStdString();
    const std::string stem =
        QFile::encodeName(QDir(folder).filePath(QStringLiteral(".report-XXXXXX"))).toStdString();
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        std::string buffer = stem + suffix;
        const int fd = ::mkostemps(buffer.data(), int(suffix.size()), O_CLOEXEC);
        if (fd < 0)
            return;
        // Waits only while a sweeper that found the file unlocked looks at it.
        const bool locked = ::flock(fd, LOCK_EX) == 0;
        if (!locked || StillNamed(fd, buffer.c_str())) {
            // A folder without locks (some network file systems) still gets its report.
            fd_ = fd;
            path_ = std::move(buffer);
            return;
        }
        ::close(fd);
    }
}

ReportWorkFile::~ReportWorkFile() {
    if (fd_ < 0)
        return;
    ::unlink(path_.c_str());
    ::close(fd_);
}

bool ReportWorkFile::Write(const std::string& bytes) {
    if (fd_ < 0 || ::ftruncate(fd_, 0) != 0)
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return ::fsync(fd_) == 0;
}

bool IsReportWorkFileName(const QString& name) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\.report-[A-Za-z0-9]{6}\\.(docx|xlsx)(\\.[A-Za-z0-9]{6})?$"));
    return pattern.match(name).hasMatch();
}

std::size_t RemoveStaleReportWorkFiles(const QString& folder) {
    std::size_t removed = 0;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (IsReportWorkFileName(name) && RemoveIfUnlocked(dir.filePath(name)))
            ++removed;
    return removed;
}
