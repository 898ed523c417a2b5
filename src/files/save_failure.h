#pragma once
// Why a file could not be written, found by looking at its folder after the write failed: the
// image-file library and cfitsio report their own texts (or none), which say nothing a user can act
// on. The message names the file and the cause in plain words; the library's text goes to the log.

#include <QString>

#include <cstdint>

enum class SaveFailureCause {
    DiskFull,     // less room left than a picture needs
    NoPermission, // the folder may not be written by this user
    ReadOnlyDisk, // the folder is on a disk mounted read-only
    NoFolder,     // the folder does not exist (a removed or unplugged disk)
    Unknown,
};

// Space below which a failed write is put down to a full disk.
constexpr std::uint64_t kNearlyFullDiskBytes = std::uint64_t(16) << 20;

// Looks at the folder that was to hold path.
SaveFailureCause FindSaveFailureCause(const QString& path);
// The cause in plain words, to follow a colon ("the disk is full").
QString SaveFailureCauseText(SaveFailureCause cause);
// "The file <path> could not be saved: <cause>."
QString SaveFailureText(const QString& path);
// Writes a library's own text to the log, naming the file it was about.
void LogLibraryText(const QString& path, const QString& libraryText);
