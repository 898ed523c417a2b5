/*
 * Finds, reads, replaces and sets aside the per-user files. Callers get a path first, and an empty
 * path means there is nowhere to store, so they stop there. A file that a caller cannot parse goes
 * to KeepDamagedFileAside, which queues a notice that TakeDamagedFileNotices later hands over.
 */
#include "measure/model/user_files.h"

#include "config/app_identity.h"
#include "measure/model/damaged_file_notice.h"
#include "platform/module_host.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
std::vector<QString>& Notices() {
    static std::vector<QString> notices;
    return notices;
}
} // namespace

QString MeasureUserFilePath(const QString& extension) {
    const QString root = LocalAppDataRoot();
    const QString base = ExecutableBaseName();
    if (root.isEmpty() || base.isEmpty())
        return {};
    QString company = Identity().companyName;
    QString product = Identity().productName;
    if (company.isEmpty())
        company = QCoreApplication::organizationName();
    if (product.isEmpty())
        product = QCoreApplication::applicationName();
    const QString folder = root + u'/' + company + u'/' + product;
    if (!QDir().mkpath(folder))
        return {};
    return folder + u'/' + base + extension;
}

// The two failures differ: no value means the file could not be opened, so a loader leaves it
// alone, while an empty vector fails the loader's parser and gets the file set aside.
std::optional<std::vector<std::uint8_t>> ReadUserFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (std::uint64_t(f.size()) > kMaxUserFileBytes)
        return std::vector<std::uint8_t>(); // refused: treated as damaged by the caller
    const QByteArray data = f.readAll();
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

bool WriteUserFileAtomically(const QString& path, std::span<const std::uint8_t> bytes) {
    if (path.isEmpty())
        return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size())) {
        f.cancelWriting();
        return false;
    }
    // The old file is replaced only here; leaving earlier discards the temporary one.
    return f.commit();
}

bool RemoveUserFile(const QString& path) {
    return !path.isEmpty() && QFile::remove(path);
}

void KeepDamagedFileAside(const QString& path) {
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    const QString aside = path + QStringLiteral(".bad");
    // QFile::rename does not overwrite, so an older ".bad" file has to go first.
    QFile::remove(aside);
    if (!QFile::rename(path, aside))
        return;
    // Queued before the host is looked up, so the notice is kept when no host is active.
    Notices().push_back(aside);
    ModuleHost* host = ActiveModuleHost();
    if (DamagedFileNotice* notice = host ? host->Find<DamagedFileNotice>() : nullptr)
        notice->Tell(aside);
}

std::vector<QString> TakeDamagedFileNotices() {
    std::vector<QString> out;
    // Swapping with an empty vector clears the queue, so a second call does not return the same
    // paths.
    out.swap(Notices());
    return out;
}
