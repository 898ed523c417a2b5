#pragma once
// The updater's log: every line goes to the program's debug output and, when the file already exists
// (someone asked for it by creating it), to that file, emptied at start-up and flushed a line at a time.

#include <QString>

class QFile;

class UpdaterLog {
public:
    UpdaterLog() = default;
    explicit UpdaterLog(const QString& path);
    ~UpdaterLog();
    UpdaterLog(const UpdaterLog&) = delete;
    UpdaterLog& operator=(const UpdaterLog&) = delete;

    void Line(const QString& text);

private:
    QFile* file_ = nullptr;
};
