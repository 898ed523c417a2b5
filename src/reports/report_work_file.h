#pragma once
// A finished report reaches its folder through a hidden work file (".report-XXXXXX.docx") that is
// written whole, hard-linked under the report's own name and then removed, so that a report file is
// never seen half written. Its writer holds a lock on the work file from the moment it exists, so a
// work file nobody locks was left by a writer that was killed: each new report sweeps such files out
// of its folder. A sweeper takes the lock before it removes a file; a writer that had to wait for the
// lock finds its file gone and makes another.

#include <QString>

#include <cstddef>
#include <string>

class ReportWorkFile {
public:
    // A new, locked work file in the folder; extension with its dot (".docx").
    ReportWorkFile(const QString& folder, const QString& extension);
    // Removes the work file (a published report keeps its own link).
    ~ReportWorkFile();
    ReportWorkFile(const ReportWorkFile&) = delete;
    ReportWorkFile& operator=(const ReportWorkFile&) = delete;

    bool ok() const { return fd_ >= 0; }
    QString path() const { return QString::fromLocal8Bit(path_.c_str()); }
    // Writes the whole content and flushes it to disk; false on any failure.
    bool Write(const std::string& bytes);

private:
    int fd_ = -1;
    std::string path_;
};

// ".report-" with six letters or digits and ".docx" or ".xlsx", and the archive library's own work
// files made beside such a file by earlier versions (the name and "." with six more).
bool IsReportWorkFileName(const QString& name);
// Removes the work files in the folder that no writer holds; how many went.
std::size_t RemoveStaleReportWorkFiles(const QString& folder);
