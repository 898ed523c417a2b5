#include "files/network/url_video_copy.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

constexpr char kPrefix[] = "scope-url-video-";
constexpr char kLockName[] = "owner.lock";
// A folder without its lock is one whose instance died while making it, or one being made right
// now; only an old one is taken for the first.
constexpr qint64 kUnlockedAgeSeconds = 3600;

bool Abandoned(const QString& folder) {
    const QString lockPath = QDir(folder).filePath(QString::fromLatin1(kLockName));
    if (!QFileInfo::exists(lockPath)) {
        const QDateTime made = QFileInfo(folder).lastModified();
        return made.secsTo(QDateTime::currentDateTime()) > kUnlockedAgeSeconds;
    }
    QLockFile lock(lockPath);
    // Only a holder that is gone counts, however long a live one has held the lock; taking the lock
    // shows that.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return false;
    lock.unlock();
    return true;
}

} // namespace

UrlVideoCopyFolder::UrlVideoCopyFolder(const QString& root)
    : folder_(QDir(root).filePath(QString::fromLatin1(kPrefix) + QStringLiteral("XXXXXX"))) {
    if (!folder_.isValid())
        return;
    auto lock = std::make_unique<QLockFile>(folder_.filePath(QString::fromLatin1(kLockName)));
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        lock_ = std::move(lock);
}

UrlVideoCopyFolder::~UrlVideoCopyFolder() {
    // Released before the folder goes with everything in it.
    lock_.reset();
}

int SweepAbandonedUrlVideoCopies(const QString& root) {
    int swept = 0;
    const QDir dir(root);
    const QStringList folders = dir.entryList({QString::fromLatin1(kPrefix) + u'*'},
                                              QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : folders) {
        const QString folder = dir.filePath(name);
        // Ours only: a folder of our name that is a real folder, not a link to elsewhere.
        if (QFileInfo(folder).isSymLink() || !Abandoned(folder))
            continue;
        if (QDir(folder).removeRecursively())
            ++swept;
    }
    return swept;
}
