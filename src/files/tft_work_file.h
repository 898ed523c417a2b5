#pragma once
// Writing a file without ever destroying the old one first: the new content goes to a work file in
// a private folder beside the target and is renamed over the target only once it is complete. A
// failure leaves the target as it was. Used by the TFT and FITS writers.

#include <filesystem>
#include <system_error>

class WorkFile {
public:
    explicit WorkFile(const std::filesystem::path& target);
    ~WorkFile();
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    // False when no work folder could be made beside the target.
    bool Valid() const { return !workPath_.empty(); }
    // Where to write; does not exist yet.
    const std::filesystem::path& Path() const { return workPath_; }
    // Moves the finished work file over the target, keeping an existing target's permissions.
    bool Commit();

private:
    std::filesystem::path target_;
    std::filesystem::path folder_;
    std::filesystem::path workPath_;
};
