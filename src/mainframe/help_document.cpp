/*
 * Looks for the manual in a list of folders, first in the wanted language and then in English.
 */
#include "mainframe/help_document.h"

#include "platform/paths.h"
#include "sdk/lngx/lngx.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The order of the folders is their priority; a directory of that name does not count.
QString FirstHolding(const QStringList& folders, const QString& name) {
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

} // namespace

QString FindHelpPdf(const QStringList& folders, const QString& languageCode) {
    // English skips this search because the fallback below looks for the same file.
    if (!languageCode.isEmpty() && languageCode != u"en") {
        if (QString own = FirstHolding(folders, QStringLiteral("help/%1.pdf").arg(languageCode));
            !own.isEmpty())
            return own;
    }
    return FirstHolding(folders, QStringLiteral("help/en.pdf"));
}

QString ProgramHelpPdf() {
    return FindHelpPdf(ProgramDataFolders(), lngx_current().name);
}
