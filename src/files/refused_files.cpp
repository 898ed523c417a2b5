#include "files/refused_files.h"

#include "files/open_requests.h"
#include "sdk/lngx/lngx.h"

#include <QDir>

#include <algorithm>

QString RefusedFilesMessage(const QStringList& paths, bool astronomyMode) {
    QStringList shown;
    for (const QString& path : paths)
        shown << QDir::toNativeSeparators(path);
    // FITS and SER files are ours too, only in the other configuration: say where they open.
    const bool allAstronomyFiles =
        !paths.isEmpty() && std::all_of(paths.begin(), paths.end(), [astronomyMode](const QString& path) {
            return OpensOnlyInAstronomyMode(path, astronomyMode);
        });
    if (allAstronomyFiles)
        return lngx_string("ids_astronomyonly") + QLatin1Char('\n') + shown.join(u'\n');
    return lngx_string("ids_filenotopenedhere").arg(shown.join(u'\n'));
}
