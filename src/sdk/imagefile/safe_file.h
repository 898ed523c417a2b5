#pragma once
// Replacing a file without ever destroying the old one before the new one is complete: the new
// content goes to a temporary file in the same folder, which is renamed over the target only after
// it was written and flushed to disk (a link is followed: the file it leads to is replaced). Until
// Commit the target is untouched; a writer that fails or throws leaves the temporary file to the
// destructor, which removes it.
//
// A save that was killed leaves its work file (".<name>.scope-work-XXXXXX") behind. The writer holds
// a lock on its work file while it lives, so a work file nobody locks and nobody touched for a while
// is stale: a save into the folder removes such files (a folder is swept at most once a minute, so
// that saving into a folder of thousands of files does not list it every time).

#include <cstddef>
#include <filesystem>
#include <string>

class AtomicFileReplace {
public:
    explicit AtomicFileReplace(std::filesystem::path target);
    ~AtomicFileReplace();
    AtomicFileReplace(const AtomicFileReplace&) = delete;
    AtomicFileReplace& operator=(const AtomicFileReplace&) = delete;

    // False when the temporary file could not be made (error() says why, with the folder).
    bool ok() const { return !temp_.empty(); }
    const std::string& error() const { return error_; }
    const std::filesystem::path& tempPath() const { return temp_; }
    const std::filesystem::path& target() const { return target_; }
    // Flushes the temporary file and renames it over the target.
    bool Commit();

private:
    std::filesystem::path target_;
    int lockFd_ = -1; // holds the lock that marks the work file as in use
    std::filesystem::path temp_;
    std::string error_;
    bool committed_ = false;
};

// Whether a file name is one of our work files.
bool IsSaveWorkFileName(const std::string& name);
// Removes the stale work files of ours in the folder (not in its subfolders); how many went.
std::size_t RemoveStaleSaveWorkFiles(const std::filesystem::path& folder);
