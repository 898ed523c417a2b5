/*
 * Builds the cache path from data root and company name and creates it on demand.
 */
#include "config/user_cache_folder.h"

#include "config/app_identity.h"
#include "platform/paths.h"

#include <QDir>

QString UserCacheFolder() {
    const QString root = LocalAppDataRoot();
    const QString company = Identity().companyName;
    // A slash or ".." could lead outside the intended folder; "." would drop the company level.
    if (root.isEmpty() || company.isEmpty() || company.contains(QLatin1Char('/')) ||
        company == QLatin1String("..") || company == QLatin1String("."))
        return {};
    const QString folder = QDir(root).filePath(company + QStringLiteral("/cache"));
    return QDir().mkpath(folder) ? folder : QString();
}
