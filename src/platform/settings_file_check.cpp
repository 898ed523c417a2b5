#include "platform/settings_file_check.h"

#include "platform/profile_repair.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

// The store writes a few hundred kilobytes at most; a file this large is not one of its own.
constexpr qint64 kMaxSettingsBytes = qint64(64) << 20;

// Under a device file nothing can be read or created: the store then runs on its defaults.
QString Nowhere() {
    return QStringLiteral("/dev/null/settings");
}

// Whether the store could save to path. Opening an existing file for writing changes nothing in it;
// a missing one is tried as a new file beside where it will be.
bool CanWrite(const QString& path) {
    if (QFileInfo::exists(path)) {
        QFile file(path);
        return file.open(QIODevice::ReadWrite);
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("settings-probe-XXXXXX")));
    return probe.open();
}

bool SetAside(const QString& path, const QString& keptAs) {
    QFile::remove(keptAs);
    return QFile::rename(path, keptAs);
}

} // namespace

SettingsFileCheck CheckSettingsFile(const QString& path) {
    SettingsFileCheck check;
    check.readPath = path;
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        check.problem = SettingsFileProblem::Unusable;
        check.readPath = Nowhere();
        return check;
    }
    if (info.exists() && info.size() > kMaxSettingsBytes) {
        const QString keptAs = path + QStringLiteral(".bad");
        if (SetAside(path, keptAs)) {
            check.problem = SettingsFileProblem::TooLarge;
            check.keptAs = keptAs;
        } else {
            check.problem = SettingsFileProblem::Unusable;
            check.readPath = Nowhere();
        }
        return check;
    }
    check.keptAs = RepairIniFile(path);
    if (!CanWrite(path))
        check.problem = SettingsFileProblem::NotWritable;
    return check;
}
