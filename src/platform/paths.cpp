#include "platform/paths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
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

bool IsUrl(const QString& text) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme.match(text).hasMatch();
}
