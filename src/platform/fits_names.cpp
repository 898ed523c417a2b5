/*
 * Checks path endings against the one pattern list, so a pattern added there counts for both
 * functions; each must keep the "*.ext" form.
 */
#include "platform/fits_names.h"

#include <QStringList>

QString FitsNamePatterns() {
    return QStringLiteral("*.fit;*.fits;*.fz");
}

bool IsFitsName(const QString& path) {
    const QStringList patterns = FitsNamePatterns().split(QLatin1Char(';'));
    for (const QString& pattern : patterns)
        if (path.endsWith(pattern.mid(1), Qt::CaseInsensitive)) // "*.fz" -> ".fz"
            return true;
    return false;
}
