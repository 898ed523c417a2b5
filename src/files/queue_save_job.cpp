/*
 * Turns a captured frame into a save job and queues it. MakeSaveJob copies the frame's values,
 * builds the calibration data, has the file name made and moves the pixels into the job;
 * QueueSaveJob then passes the job to the queue. The settings travel inside each job, so a later
 * change in the profile does not reach jobs already made.
 */
#include "files/queue_save_job.h"

#include "measure/model/view_layers.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"

SaveJobSettings CurrentSaveJobSettings(bool astronomyMode) {
    SaveJobSettings s;
    s.astronomyMode = astronomyMode;
    s.fitsStretch = settings::Get(AppProfile(), settings::kFitsStretch) != 0;
    s.timestampLog = settings::Get(AppProfile(), settings::kCaptureLogEnable);
    return s;
}

SaveJob MakeSaveJob(QueuedFrame frame, const SaveJobSettings& settings, CaptureNaming& naming) {
    const bool astronomyMode = settings.astronomyMode;
    SaveJob job;
    job.metadata = frame.metadata;
    job.format = frame.format;
    job.resolution = frame.resolution;
    std::size_t blobSize = 0;
    if (!astronomyMode) {
        job.calibration = frame.calibration;
        auto blob = std::make_shared<std::vector<std::uint8_t>>(BuildCalibrationBlob(job.calibration));
        // The size is read before the move empties the pointer; the name request needs it below.
        // It stays 0 in astronomy mode, and an empty blob leaves the job's pointer null.
        blobSize = blob->size();
        if (blobSize > 0)
            job.calibrationBlob = std::move(blob);
    }
    AutoNameRequest name;
    name.folder = frame.folder;
    name.measurementSize = blobSize;
    name.raw = frame.format == SaveJobFormat::Raw;
    name.highDepth = frame.format == SaveJobFormat::Rgb48;
    name.sequence = frame.sequence;
    name.collisionMemory = true;
    // Also fills the job's file record, so this call has to follow the request fields above.
    job.path = BuildAutoFileName(name, &job.fileInfo, astronomyMode, naming);
    job.settings = settings;
    // Moves the pixels instead of copying them; the frame's image must not be read after this.
    job.image = std::make_shared<const PackedDib>(std::move(frame.image));
    return job;
}

QString QueueSaveJob(QueuedFrame frame, const SaveJobSettings& settings, SaveQueue& queue,
                     CaptureNaming& naming) {
    // Tested before MakeSaveJob, so an empty frame uses up no automatic name.
    if (frame.image.empty())
        return {};
    SaveJob job = MakeSaveJob(std::move(frame), settings, naming);
    // Copied first, because the job is moved into the queue before the path is returned.
    QString path = job.path;
    return queue.Enqueue(std::move(job)) ? path : QString();
}
