#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {
QString& overridePath() {
    static QString path;
    return path;
}

QString& overrideStartedName() {
    static QString name;
    return name;
}
} // namespace

QString ExecutablePath() {
    if (!overridePath().isEmpty())
        return overridePath();
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

QString ExecutableDir() {
    const QString path = ExecutablePath();
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

QString ExecutableFileBaseName() {
    const QString path = ExecutablePath();
    return path.isEmpty() ? QString() : QFileInfo(path).completeBaseName();
}

QString ExecutableBaseName() {
    if (!overrideStartedName().isEmpty())
        return QFileInfo(overrideStartedName()).completeBaseName();
    // The kernel resolves links for the executable's path; the first argument keeps the name used.
    if (overridePath().isEmpty() && QCoreApplication::instance()) {
        const QStringList arguments = QCoreApplication::arguments();
        if (!arguments.isEmpty()) {
            // Only the last extension goes: "scope.v2.bin" gives "scope.v2".
            const QString started = QFileInfo(arguments.front()).completeBaseName();
            if (!started.isEmpty())
                return started;
        }
    }
    return ExecutableFileBaseName();
}

void SetExecutablePathForTesting(const QString& path, const QString& startedAs) {
    overridePath() = path;
    overrideStartedName() = startedAs;
}

QStringList ProgramDataFolders() {
    const QString dir = ExecutableDir();
    if (dir.isEmpty())
        return {};
    return {QDir::cleanPath(dir + QStringLiteral("/..")), dir,
            QDir::cleanPath(dir + u'/' + QStringLiteral(SCOPE_DATA_FROM_BINDIR))};
}

QString FindProgramData(const QString& name) {
    for (const QString& folder : ProgramDataFolders()) {
        // An absolute name comes back from filePath unchanged, whatever the folder.
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

QString LocalAppDataRoot() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

bool IsUrl(const QString& text) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme.match(text).hasMatch();
}
