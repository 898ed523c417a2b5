/*
 * Turns raw name bytes into a QString the file can be opened by. Bytes that survive decoding and
 * re-encoding unchanged are returned decoded; others are made absolute, hashed into a folder name
 * of their own and reached through a symbolic link there. A failing step falls back to the lossy
 * decoded name.
 */
#include "platform/file_name_bytes.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The link lies in another folder, so a relative target would resolve against that folder instead
// of the working directory.
QByteArray AbsoluteBytes(const QByteArray& bytes) {
    if (bytes.startsWith('/'))
        return bytes;
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd))
        return bytes;
    return QByteArray(cwd) + '/' + bytes;
}

} // namespace

QString FileNameLinkFolder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    QString app = QCoreApplication::applicationName();
    if (app.isEmpty())
        app = QStringLiteral("scope");
    return QDir(base).filePath(app + QStringLiteral("-file-names"));
}

QString FileNameFromBytes(const QByteArray& bytes) {
    const QString decoded = QFile::decodeName(bytes);
    if (QFile::encodeName(decoded) == bytes)
        return decoded;
    const QByteArray absolute = AbsoluteBytes(bytes);
    struct stat st {};
    // lstat does not follow links, so a name that is itself a dangling symbolic link still counts
    // as present.
    if (::lstat(absolute.constData(), &st) != 0)
        return decoded;
    // One folder per original path, so that names that read alike stay apart.
    const QString folder =
        FileNameLinkFolder() + u'/' +
        QString::fromLatin1(QCryptographicHash::hash(absolute, QCryptographicHash::Sha256).toHex().left(24));
    if (!QDir().mkpath(folder))
        return decoded;
    ::chmod(QFile::encodeName(FileNameLinkFolder()).constData(), 0700);
    const QString link = folder + u'/' + QFileInfo(decoded).fileName();
    const QByteArray linkBytes = QFile::encodeName(link);
    ::unlink(linkBytes.constData()); // an older link of the same name leads to the same path
    if (::symlink(absolute.constData(), linkBytes.constData()) != 0)
        return decoded;
    return link;
}
