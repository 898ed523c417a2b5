/*
 * Sends each line to Qt's logging and, if a file was opened, to that file as well; a null file_
 * means there is none.
 */
#include "updater/updater_log.h"

#include <QFile>
#include <QLoggingCategory>

#include <mutex>

namespace {

Q_LOGGING_CATEGORY(lcUpdater, "scope.updater")

std::mutex g_fileLock; // the update thread and the window both write lines

} // namespace

UpdaterLog::UpdaterLog(const QString& path) {
    // Existence is tested first because opening for writing would create the file.
    if (path.isEmpty() || !QFile::exists(path))
        return;
    file_ = new QFile(path);
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        delete file_;
        file_ = nullptr;
    }
}

UpdaterLog::~UpdaterLog() {
    delete file_;
}

void UpdaterLog::Line(const QString& text) {
    qCInfo(lcUpdater).noquote() << text;
    if (!file_)
        return;
    const std::lock_guard lock(g_fileLock);
    file_->write(text.toUtf8() + '\n');
    file_->flush();
}
