/*
 * Turns a failed write into a cause the user can act on. A WriteErrorCapture brackets the write,
 * FindSaveFailureCause weighs its error first and then inspects the disk and folder, and
 * SaveFailureText puts path and cause into one message.
 */
#include "files/save_failure.h"

#include "sdk/lngx/lngx.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#include <cerrno>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// The folder itself, or the nearest one above it that exists (a date folder not yet made).
QString NearestExistingFolder(const QString& folder) {
    QString at = folder;
    // Climbs until a folder exists; the root is its own parent, which ends the loop.
    while (!QFileInfo(at).isDir()) {
        const QString parent = QFileInfo(at).path();
        if (parent == at)
            break;
        at = parent;
    }
    return at;
}

} // namespace

WriteErrorCapture::WriteErrorCapture() {
    // errno belongs to the calling thread, so create the capture, write and call Take on the same
    // thread, with no other system call before Take.
    errno = 0;
}

int WriteErrorCapture::Take() const {
    return errno;
}

bool IsDiskFullError(int writeError) {
    return writeError == ENOSPC || writeError == EDQUOT;
}

SaveFailureCause FindSaveFailureCause(const QString& path, int writeError) {
    if (IsDiskFullError(writeError))
        return SaveFailureCause::DiskFull;
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    const QString existing = NearestExistingFolder(folder);
    const QByteArray native = QFile::encodeName(existing);
    struct statvfs disk {};
    if (::statvfs(native.constData(), &disk) == 0) {
        if (disk.f_flag & ST_RDONLY)
            return SaveFailureCause::ReadOnlyDisk;
        // The blocks kept for the system are open to root only.
        const std::uint64_t blocks = ::geteuid() == 0 ? disk.f_bfree : disk.f_bavail;
        // The limit itself still passes: 4096 free blocks of 4096 bytes are exactly 16 MiB, 4095
        // count as full.
        if (blocks * std::uint64_t(disk.f_frsize) < kNearlyFullDiskBytes)
            return SaveFailureCause::DiskFull;
    }
    if (::access(native.constData(), W_OK) != 0)
        return errno == EROFS ? SaveFailureCause::ReadOnlyDisk : SaveFailureCause::NoPermission;
    // Tested after the access check, so a missing folder below a write-protected one is reported
    // as NoPermission.
    if (existing != folder)
        return SaveFailureCause::NoFolder;
    // The folder may be writable while an existing file in it is not.
    if (file.exists() && !file.isWritable())
        return SaveFailureCause::NoPermission;
    return SaveFailureCause::Unknown;
}

QString SaveFailureCauseText(SaveFailureCause cause) {
    switch (cause) {
    case SaveFailureCause::DiskFull:
        return lngx_string("ids_savecause_full");
    case SaveFailureCause::NoPermission:
        return lngx_string("ids_savecause_permission");
    case SaveFailureCause::ReadOnlyDisk:
        return lngx_string("ids_savecause_readonly");
    case SaveFailureCause::NoFolder:
        return lngx_string("ids_savecause_nofolder");
    case SaveFailureCause::Unknown:
        break;
    }
    return lngx_string("ids_savecause_unknown");
}

QString SaveFailureText(const QString& path, int writeError) {
    return lngx_format(
        "ids_savefilefailcause",
        {QDir::toNativeSeparators(path), SaveFailureCauseText(FindSaveFailureCause(path, writeError))});
}

void LogLibraryText(const QString& path, const QString& libraryText) {
    // The library's text is passed as an argument, not as the format, so a percent sign in it does
    // no harm.
    if (!libraryText.isEmpty())
        qWarning("%s: %s", qPrintable(QDir::toNativeSeparators(path)), qPrintable(libraryText));
}
