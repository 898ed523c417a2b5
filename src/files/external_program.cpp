#include "files/external_program.h"

#include "platform/app_settings.h"

#include <QProcess>

bool OpenInExternalProgram(const QString& program, const QString& path) {
    if (program.isEmpty() || path.isEmpty())
        return false;
    // The path is one argument of its own: no shell ever reads it.
    return QProcess::startDetached(program, {path});
}

QString ExternalProgram() {
    return Settings().externalProgram;
}
