#pragma once
// The texts of the camera window's status panes: the video pane's progress of a recording, a batch
// of recordings or a time lapse; the frame-rate pane; the temperature pane; the exposure pane's
// progress. Every function only formats: the window gathers the numbers.

#include <QString>

#include <climits>
#include <cstdint>
#include <optional>

// A time limit and the time elapsed, whole seconds: "ss/ss" while both are below a minute, then
// "mm:ss/mm:ss", from an hour on "hh:mm:ss/hh:mm:ss" (every number with at least two digits).
QString ElapsedOfLimitText(unsigned elapsed, unsigned limit);
// Elapsed time without a limit: "mm:ss" below an hour, else "hh:mm:ss".
QString ElapsedText(unsigned elapsed);

// A recording under way.
struct RecordingProgress {
    unsigned elapsed = 0;    // seconds since the recording started
    unsigned timeLimit = 0;  // seconds, 0 = none
    unsigned frameLimit = 0; // 0 = none
    unsigned frames = 0;     // frames written
    double fileMiB = 0;
    double freeGiB = 0;
    // A batch: the recording's number (from 1) and the total; 0 total = a single recording.
    unsigned batchNumber = 0, batchTotal = 0;
    // Frames that found the recorder's buffers full, shown last when known.
    std::optional<std::uint64_t> dropped;
};
// "ids_record: ids_time=..; ids_frame=..; ids_file=..M; ids_free=..G" (a batch starts with
// "ids_batchrecord: n/total;"). Without any limit the frames part waits for the first frame. A known
// drop count follows as "; ids_dropped=n".
QString RecordingStatusText(const RecordingProgress& progress);
// Between two recordings of a batch: the wait so far against the interval.
QString BatchWaitStatusText(unsigned done, unsigned total, unsigned waited, unsigned interval,
                            double freeGiB);

// The unlimited shot count of a time lapse.
constexpr int kUnlimitedShots = INT_MAX;
// "ids_autocapture: taken" or "ids_autocapture: taken/limit".
QString TimeLapseStatusText(int limit, int remaining);

// A triggered sequence's count against the frames it asked for.
struct SequenceCount {
    unsigned counted = 0, requested = 0;
};
// "ids_framerate: rate; ids_frame: frames"; empty without both texts. During a sequence the count
// comes first; without the library's texts only "ids_frame: counted / requested".
QString FrameRateStatusText(const QString& frames, const QString& rate,
                            std::optional<SequenceCount> sequence = std::nullopt);

// Tenths of a degree Celsius as "%.1f" with the translated unit: Celsius, or Fahrenheit.
QString TemperatureStatusText(int tenthsCelsius, bool celsius);

// A long exposure's progress (at least 3 s of exposure times multiplier): "ids_exposure: elapsed /
// exposure" and the percentage done; none for shorter exposures.
struct ExposureProgressText {
    QString text;
    int percent = 0;
};
std::optional<ExposureProgressText> ExposureProgressStatus(unsigned exposureTenths, unsigned multiplier,
                                                           unsigned elapsedTenths);

// The marker pane of a live source: the geometry marker's and the watermark's offsets in frame
// pixels and the watermark's angle (thousandths of a degree), in the translated "ids_videomarker".
struct OverlayPlacement {
    int markerX = 0, markerY = 0;
    int watermarkX = 0, watermarkY = 0;
    int watermarkMilliDegrees = 0;
};
QString MarkerStatusText(const OverlayPlacement& placement);
// The marker pane of a played file: "h:mm:ss/h:mm:ss", position then length, whole seconds of
// media time (units of 100 ns).
QString PlaybackPositionText(std::int64_t position, std::int64_t duration);
