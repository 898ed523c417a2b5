/*
 * Gathers the settings for a time lapse and decides at each timer tick whether a picture is taken.
 * Settings come from an installed source or else from the profile; Start copies them into the run,
 * and RunTimeLapseTick then advances the run's counters through the callbacks in the shot. A
 * failed save inside the run's folder pauses it through OnSaveFailed.
 */
#include "camera/time_lapse.h"

#include "config/app_identity.h"
#include "files/auto_names.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

TimeLapseSettingsSource& SourceSlot() {
    static TimeLapseSettingsSource source;
    return source;
}

} // namespace

void SetTimeLapseSettingsSource(TimeLapseSettingsSource source) {
    SourceSlot() = std::move(source);
}

std::optional<TimeLapseSettings> AskTimeLapseSettings(bool rawFormats) {
    // An installed source has the final word: an empty result from it is passed on, not replaced
    // by the stored settings.
    if (SourceSlot())
        return SourceSlot()(rawFormats);
    return StoredTimeLapseSettings(Identity().astronomyMode);
}

std::optional<TimeLapseSettings> StoredTimeLapseSettings(bool astronomyMode) {
    const Profile& p = AppProfile();
    TimeLapseSettings s;
    if (!ResolveSaveDirectory(astronomyMode ? settings::kAutoastroFolder : settings::kAutoFolder, &s.folder))
        return std::nullopt;
    if (astronomyMode) {
        s.everyFrame = settings::Get(p, settings::kAutoastroAll);
        // Astronomy mode raises the interval and the count to at least 1; the values of the other
        // mode are taken as stored.
        s.intervalSeconds = std::max(1, settings::Get(p, settings::kAutoastroInterval));
        if (settings::Get(p, settings::kAutoastroUseTimes))
            s.limit = std::max(1, settings::Get(p, settings::kAutoastroTimes));
        return s;
    }
    s.everyFrame = settings::Get(p, settings::kTimeLapseEveryFrame);
    s.intervalSeconds = settings::Get(p, settings::kTimeLapseSlot);
    if (settings::Get(p, settings::kTimeLapseUseTotal))
        s.limit = settings::Get(p, settings::kTimeLapseTotal);
    s.numbered = settings::Get(p, settings::kTimeLapseSequenceEnable);
    s.firstNumber = std::uint32_t(settings::Get(p, settings::kTimeLapseSequenceStart));
    return s;
}

void TimeLapseRun::Start(const TimeLapseSettings& chosen) {
    settings = chosen;
    remaining = chosen.limit;
    nextNumber = chosen.firstNumber;
    active = true;
    paused = false;
}

TimeLapseFailure TimeLapseRun::OnSaveFailed(const QString& path) {
    // Both paths are made absolute and clean so that they compare as text. The added slash keeps
    // "/a/lapse2/x" from matching "/a/lapse", and the empty test is needed because an empty QDir
    // means the current directory.
    const QString folder = QDir::cleanPath(QDir(settings.folder).absolutePath());
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!active || settings.folder.isEmpty() || !file.startsWith(folder + u'/'))
        return TimeLapseFailure::NotOurs;
    if (paused)
        return TimeLapseFailure::AlreadyPaused;
    paused = true;
    return TimeLapseFailure::Paused;
}

TimeLapseTickResult RunTimeLapseTick(TimeLapseRun& run, const TimeLapseShot& shot) {
    if (!run.active)
        return TimeLapseTickResult::Stopped;
    if (run.paused)
        return TimeLapseTickResult::Paused;
    // Comes before the countdown, so a tick skipped for a full queue does not use up a picture.
    if (shot.queueHasRoom && !shot.queueHasRoom())
        return TimeLapseTickResult::Skipped;
    // With a limit of 3 the ticks leave 2, 1 and 0, and the third reports TakenLast. A pending
    // still costs its tick, as the count has already dropped; if that was the last one, the next
    // tick goes below zero and stops the run.
    --run.remaining;
    if (run.remaining < 0 || (shot.canGrab && !shot.canGrab())) {
        run.Stop();
        return TimeLapseTickResult::Stopped;
    }
    if (shot.stillPending && shot.stillPending())
        return TimeLapseTickResult::ShotSkipped;
    // The number advances only when a grab is tried, so ticks skipped above leave no gap in the
    // sequence; unnumbered runs pass 0.
    const std::uint32_t sequence = run.settings.numbered ? run.nextNumber++ : 0;
    if (!shot.grabAndQueue || !shot.grabAndQueue(sequence)) {
        run.Stop();
        return TimeLapseTickResult::GrabFailed;
    }
    if (run.remaining == 0) {
        run.Stop();
        return TimeLapseTickResult::TakenLast;
    }
    return TimeLapseTickResult::Taken;
}
