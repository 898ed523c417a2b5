#pragma once
// Why a file could not be written: a full disk from the error the write itself met (space may be
// free again by the time anyone looks, once the half-written work file is gone), anything else found
// by looking at the folder after the write failed: the image-file library and cfitsio report their
// own texts (or none), which say nothing a user can act on. The message names the file and the
// cause in plain words; the library's text goes to the log.

#include <QString>

#include <cstdint>

enum class SaveFailureCause {
    DiskFull,     // less room left than a picture needs
    NoPermission, // the folder may not be written by this user
    ReadOnlyDisk, // the folder is on a disk mounted read-only
    NoFolder,     // the folder does not exist (a removed or unplugged disk)
    Unknown,
};

// Space below which a failed write is put down to a full disk when the write's own error is not known.
constexpr std::uint64_t kNearlyFullDiskBytes = std::uint64_t(16) << 20;

// The error (errno) a failed write left, read at once after the writer returned: cleared before
// the write, so that 0 means none is known.
class WriteErrorCapture {
public:
    WriteErrorCapture();
    // errno as the writer left it.
    int Take() const;
};

// Whether the error a write met means the disk (or the user's quota on it) is full.
bool IsDiskFullError(int writeError);
// writeError: what the write met (0: not known). A full disk is taken from it; other causes are
// found by looking at the folder that was to hold path.
SaveFailureCause FindSaveFailureCause(const QString& path, int writeError = 0);
// The cause in plain words, to follow a colon ("the disk is full").
QString SaveFailureCauseText(SaveFailureCause cause);
// "The file <path> could not be saved: <cause>."
QString SaveFailureText(const QString& path, int writeError = 0);
// Writes a library's own text to the log, naming the file it was about.
void LogLibraryText(const QString& path, const QString& libraryText);
