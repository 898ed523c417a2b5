#pragma once
// Serialises read-merge-write of a per-user file among the running instances (the astronomy
// configuration runs several on one data folder): a lock file "<path>.merge.lock" beside it. A lock
// left by an instance that died is taken over; one held too long by a live instance is given up on
// rather than losing the write, which then merges without it.

#include <QLockFile>
#include <QString>

class SharedFileLock {
public:
    explicit SharedFileLock(const QString& path);
    ~SharedFileLock();
    SharedFileLock(const SharedFileLock&) = delete;
    SharedFileLock& operator=(const SharedFileLock&) = delete;

    bool locked() const { return locked_; }

private:
    QLockFile lock_;
    bool locked_ = false;
};
