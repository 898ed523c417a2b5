#include "platform/paths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString& overridePath() {
    static QString path;
    return path;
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

QString ExecutableBaseName() {
    const QString path = ExecutablePath();
    return path.isEmpty() ? QString() : QFileInfo(path).completeBaseName();
}

void SetExecutablePathForTesting(const QString& path) {
    overridePath() = path;
}

QString LocalAppDataRoot() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}
