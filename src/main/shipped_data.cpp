/*
 * Builds the table of shipped files that the smoke report prints, looking each one up again on
 * every call. The local helpers turn a failed lookup into an empty path, which the report writes
 * as "missing".
 */
#include "main/shipped_data.h"

#include "composite/colour/dye_list.h"
#include "config/exml_file.h"
#include "config/splash_file.h"
#include "mainframe/help_document.h"
#include "platform/paths.h"
#include "reports/report_templates.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString CompanionFile(const QString& extension) {
    QString path;
    return FindCompanionFile(path, extension) ? path : QString();
}

// A shipped folder counts when it holds the file the program reads first from it.
QString FolderHolding(const QString& folder, const QString& inside) {
    // The empty test must come first: QDir takes an empty path as the current folder, so an
    // en/app.lang lying there would otherwise count.
    return !folder.isEmpty() && QFileInfo(QDir(folder).filePath(inside)).isFile() ? folder : QString();
}

QString TemplatesFolder() {
    const QString folder = DefaultTemplatesFolder();
    // One .docx directly in the folder is enough; a folder that does not exist lists nothing and
    // so also yields the empty path.
    return QDir(folder).entryList({QStringLiteral("*.docx")}, QDir::Files).isEmpty() ? QString() : folder;
}

} // namespace

std::vector<ShippedFile> FindShippedFiles() {
    return {
        {QStringLiteral("configuration"), CompanionFile(QStringLiteral(".exml"))},
        {QStringLiteral("configuration-key"), CompanionFile(QStringLiteral(".key"))},
        {QStringLiteral("translations"),
         FolderHolding(FindProgramData(QStringLiteral("lang")), QStringLiteral("en/app.lang"))},
        {QStringLiteral("dye-list"), DefaultDyeFilePath()},
        {QStringLiteral("splash"), FindSplashCompanionFile(QStringLiteral(".dis"))},
        {QStringLiteral("splash-table"), FindSplashCompanionFile(QStringLiteral(".distab"))},
        {QStringLiteral("manual"), ProgramHelpPdf()},
        {QStringLiteral("report-templates"), TemplatesFolder()},
    };
}
