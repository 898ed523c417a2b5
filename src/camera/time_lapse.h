#pragma once
// A time lapse of the camera window: one frame every N seconds, or every frame the camera delivers,
// up to a number of shots or without end. This is the series' bookkeeping and the work of one tick;
// the window supplies the grab and the queue through TimeLapseShot.

#include "camera/camera_status_texts.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// What the time-lapse dialog (or the astronomy capture page) answers when a series starts.
struct TimeLapseSettings {
    QString folder;
    bool everyFrame = false;
    int intervalSeconds = 6;     // 1..3600
    int limit = kUnlimitedShots; // shots; kUnlimitedShots: until stopped
    bool numbered = false;       // sequence numbers instead of the automatic-name counter
    std::uint32_t firstNumber = 1;
};

// Where the window asks for the settings of a new series: the time-lapse dialog in the microscope
// mode, the astronomy capture settings otherwise. rawFormats: the capture format is RAW or RGB48.
// None: the user cancelled.
using TimeLapseSettingsSource = std::function<std::optional<TimeLapseSettings>(bool rawFormats)>;
void SetTimeLapseSettingsSource(TimeLapseSettingsSource source);
// The installed source, or the one that takes the profile's last answers without asking.
std::optional<TimeLapseSettings> AskTimeLapseSettings(bool rawFormats);
// The profile's last answers (section Auto, or Autoastro in the astronomy mode) with the folder
// resolved; none when the folder cannot be made.
std::optional<TimeLapseSettings> StoredTimeLapseSettings(bool astronomyMode);

// What a failed frame of the background writers means for the series.
enum class TimeLapseFailure {
    NotOurs,       // no series runs, or the file was not the series'
    Paused,        // the series pauses now: the user is asked once to resume or stop it
    AlreadyPaused, // the series was paused for an earlier frame: nothing more is said
};

struct TimeLapseRun {
    bool active = false;
    bool paused = false; // a frame could not be written: no shot is taken until resumed
    TimeLapseSettings settings;
    int remaining = 0;
    std::uint32_t nextNumber = 0;

    void Start(const TimeLapseSettings& chosen);
    void Stop() { active = paused = false; }
    void Resume() { paused = false; }
    int ShotsTaken() const { return settings.limit - remaining; }
    // A writer failed on path: a file in the series' folder (or a folder below it) pauses the series.
    TimeLapseFailure OnSaveFailed(const QString& path);
};

// The window's part of one shot.
struct TimeLapseShot {
    std::function<bool()> queueHasRoom;
    std::function<bool()> canGrab;      // the capture library can grab in the current format
    std::function<bool()> stillPending; // a Capture Image still is under way
    // Grabs and queues one frame with this sequence number (0: the automatic counter); false when
    // the grab failed.
    std::function<bool(std::uint32_t sequence)> grabAndQueue;
};

enum class TimeLapseTickResult {
    Skipped,     // the queue is full: the tick is not counted
    Stopped,     // no shot left, or nothing can be grabbed
    ShotSkipped, // a still is pending: the shot counts but is not taken
    Taken,       // one frame queued
    TakenLast,   // the last frame queued: the series ends
    GrabFailed,  // the series ends with a message
    Paused,      // a frame could not be written: not counted, nothing taken
};
TimeLapseTickResult RunTimeLapseTick(TimeLapseRun& run, const TimeLapseShot& shot);
