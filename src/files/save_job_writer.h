#pragma once
// The writer's work for one queued frame: the file through the FITS or image-file road and, when
// asked for, its line in the capture log timestamp.txt beside it. Runs on a writer thread: it
// touches no widget and no cursor; a failure is only handed to the installed reporter.

#include "files/save_job.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

// Writes the job's file; false when the writer failed. On success the capture-log line follows.
bool WriteSaveJob(const SaveJob& job);

// One capture-log line: time stamp (microseconds), a tab, frame number, a tab, the file name, CR LF.
std::string CaptureLogLine(std::uint64_t timeStamp, std::uint32_t frameNumber, const QString& fileName);
// Appends the job's line to timestamp.txt in the folder of its path (frames without a time stamp
// add none); a log that cannot be opened is skipped.
void AppendCaptureLogLine(const SaveJob& job);

// Where writers report a failed file: failed is emitted on a writer thread with the path and the
// error the write met (errno; 0 when not known). A receiver connected with a context object on the
// user-interface thread hears it there; without a receiver, failures are dropped.
class SaveFailures final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void failed(const QString& path, int writeError);
};
// The writers' failures (one for every queue of the process; never destroyed, so that a queue
// drained during the program's end still finds it).
SaveFailures& TheSaveFailures();
void ReportSaveFailure(const QString& path, int writeError = 0);
// The process-wide queue's work for one job: the file written, or its failure reported with the
// error the write met.
void WriteOrReportSaveJob(const SaveJob& job);
