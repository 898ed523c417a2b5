#include "files/browser/batch_naming.h"

#include <QDir>

bool IsValidBatchPrefix(const QString& prefix) {
    for (const QChar c : prefix)
        if (QStringLiteral("<>:\"/\\|?*").contains(c))
            return false;
    return true;
}

QString BatchFileName(const BatchNaming& naming, std::uint32_t number) {
    const QString name = naming.prefix.trimmed() + QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0')) +
                         QLatin1Char('.') + naming.extension;
    return QDir(naming.folder).filePath(name);
}

std::vector<QString> PlanBatchPaths(const std::vector<BatchEntry>& entries, const BatchNaming& naming) {
    std::vector<QString> paths(entries.size());
    int next = naming.sequenceStart;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].needsSaving || entries[i].hasFile)
            continue;
        const std::uint32_t number = naming.sequence ? std::uint32_t(next++) : entries[i].untitledNumber;
        paths[i] = BatchFileName(naming, number);
    }
    return paths;
}

bool BatchNeedsNames(const std::vector<BatchEntry>& entries) {
    for (const BatchEntry& e : entries)
        if (e.needsSaving && !e.hasFile)
            return true;
    return false;
}
