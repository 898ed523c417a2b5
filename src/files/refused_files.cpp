#include "files/refused_files.h"

#include "sdk/lngx/lngx.h"

#include <QDir>

QString RefusedFilesMessage(const QStringList& paths, bool astronomyMode) {
    (void)astronomyMode; // the general text fits both modes
    QStringList shown;
    for (const QString& path : paths)
        shown << QDir::toNativeSeparators(path);
    return lngx_string("ids_filenotopenedhere").arg(shown.join(u'\n'));
}
