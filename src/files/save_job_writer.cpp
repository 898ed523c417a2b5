/*
 * Writes one queued frame to disk and reports the outcome. WriteOrReportSaveJob is the outer step:
 * it clears errno, lets WriteSaveJob choose between the FITS writer and the image-file library,
 * and emits a failure with the error left behind. After a successful write, a capture-log line is
 * added if the job asks for it. Apart from the log's lock and the failure object, the work depends
 * on the job alone.
 */
#include "files/save_job_writer.h"

#include "files/file_info_copy.h"
#include "files/fits_metadata.h"
#include "files/image_save.h"
#include "files/save_failure.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <filesystem>
#include <mutex>

namespace {

bool IsFitsPath(const QString& path) {
    return path.endsWith(QLatin1String(".fit"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".fits"), Qt::CaseInsensitive);
}

bool WriteThroughLibrary(const SaveJob& job, bool withCalibration) {
    // The job is const and its record holds only defaults, so the metadata goes into a copy.
    ImageFileInfo record = job.fileInfo;
    FillFileInfoFromMetadataCore(record, &job.metadata);
    record.Calibration = job.calibration;
    std::size_t blobSize = job.calibrationBlob ? job.calibrationBlob->size() : 0;
    // The calibration block is dropped, not treated as a failure, when the format cannot hold its
    // size; the picture is still written.
    if (withCalibration && blobSize > 0 && CanFormatKeepMeasurements(job.path, blobSize)) {
        // The library only reads the block while it writes.
        record.MeasurementData = const_cast<std::uint8_t*>(job.calibrationBlob->data());
        record.MeasurementDataLength = std::uint32_t(blobSize);
    } else {
        record.MeasurementData = nullptr;
        record.MeasurementDataLength = 0;
    }
    return SaveImageViaLibrary(job.path, *job.image, &record, false);
}

bool WriteFits(const SaveJob& job) {
    return WriteFitsFromFrameMetadata(*job.image, job.metadata, 0, job.settings.fitsStretch,
                                      std::filesystem::path(job.path.toStdU16String()));
}

} // namespace

bool WriteSaveJob(const SaveJob& job) {
    if (!job.image || job.image->empty() || job.path.isEmpty())
        return false;
    const bool astronomy = job.settings.astronomyMode;
    bool written = false;
    // Raw frames ignore the extension: astronomy mode writes FITS, otherwise the library writes
    // them without the calibration block.
    if (job.format == SaveJobFormat::Raw)
        written = astronomy ? WriteFits(job) : WriteThroughLibrary(job, false);
    else if (astronomy && IsFitsPath(job.path))
        written = WriteFits(job);
    else
        written = WriteThroughLibrary(job, !astronomy);
    // The log's outcome does not change the result, and a failed write skips it, so its file calls
    // cannot overwrite the errno that is about to be read.
    if (written && job.settings.timestampLog)
        AppendCaptureLogLine(job);
    return written;
}

std::string CaptureLogLine(std::uint64_t timeStamp, std::uint32_t frameNumber, const QString& fileName) {
    return std::to_string(timeStamp) + '\t' + std::to_string(frameNumber) + '\t' +
           fileName.toLocal8Bit().toStdString() + "\r\n";
}

void AppendCaptureLogLine(const SaveJob& job) {
    if (job.metadata.TimeStamp == 0)
        return;
    const QFileInfo file(job.path);
    const std::string line =
        CaptureLogLine(job.metadata.TimeStamp, job.metadata.FrameCounter, file.fileName());
    const QByteArray log = QFile::encodeName(QDir(file.path()).filePath(QStringLiteral("timestamp.txt")));
    // Writers finish frames in any order; a line is never split between two of them.
    static std::mutex appending;
    // One lock serves every folder, held from opening to closing the log.
    std::lock_guard lock(appending);
    if (std::FILE* out = std::fopen(log.constData(), "ab")) {
        std::fwrite(line.data(), 1, line.size(), out);
        std::fclose(out);
    }
}

SaveFailures& TheSaveFailures() {
    static auto* failures = new SaveFailures;
    return *failures;
}

void ReportSaveFailure(const QString& path, int writeError) {
    emit TheSaveFailures().failed(path, writeError);
}

void WriteOrReportSaveJob(const SaveJob& job) {
    const WriteErrorCapture error;
    // The error is taken while the arguments are built, before any receiver of the signal runs.
    if (!WriteSaveJob(job))
        ReportSaveFailure(job.path, error.Take());
}
