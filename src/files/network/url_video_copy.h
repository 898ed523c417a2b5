#pragma once
// The temporary copy of a video opened from a web address, for the player, which reads files. It
// lives in a folder of its own in the temporary folder, named "scope-url-video-XXXXXX", with a lock
// file its instance holds while the copy is in use; the folder goes with the next download or at
// the end of the run. A run that was killed leaves its folder behind: the next start sweeps those
// whose instance is gone, and never one a running instance (several run in the astronomy
// configuration) still holds.

#include <QLockFile>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class UrlVideoCopyFolder {
public:
    // Makes the folder in root and takes its lock; valid() tells whether both worked.
    explicit UrlVideoCopyFolder(const QString& root);
    ~UrlVideoCopyFolder();
    UrlVideoCopyFolder(const UrlVideoCopyFolder&) = delete;
    UrlVideoCopyFolder& operator=(const UrlVideoCopyFolder&) = delete;

    bool valid() const { return lock_ != nullptr; }
    QString filePath(const QString& name) const { return folder_.filePath(name); }

private:
    QTemporaryDir folder_;
    std::unique_ptr<QLockFile> lock_;
};

// Removes the copy folders in root that no running instance holds; returns how many went.
int SweepAbandonedUrlVideoCopies(const QString& root);
