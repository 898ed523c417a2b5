/*
 * Carries the choices of Batch Save between the stored settings and the dialog, and turns them
 * into numbers and paths. The start values come from the shared naming state and the profile, and
 * KeepBatchNaming writes the accepted ones back to both. For the images themselves,
 * PlanBatchNumbers settles the numbers in list order first, and BatchFilePath then builds one path
 * per image from its number. That last step works on a naming state of its own, so the shared
 * counter and collision memory stay as they were.
 */
#include "files/browser/batch_naming.h"

#include "files/auto_names.h"
#include "files/capture_naming_update.h"
#include "platform/app_settings.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"

#include <algorithm>
#include <mutex>

namespace {

// The highest style: the upper bound when a style is clamped, and the one style whose sequence
// choices are stored.
constexpr int kSequenceStyle = 6;

const settings::StringKey& FolderKey(bool astronomyMode) {
    return astronomyMode ? settings::kAutoastroFolder : settings::kAutoFolder;
}

} // namespace

BatchNaming BatchNamingAtStart(bool astronomyMode) {
    BatchNaming naming;
    CaptureNaming& state = TheCaptureNaming();
    {
        // Held only for the copies; the folder is resolved after the lock is released.
        std::lock_guard lock(state.lock);
        naming.prefix = state.prefix;
        naming.nameStyle = std::clamp(state.nameStyle, 0, kSequenceStyle);
        naming.extension = state.extension;
        naming.subfolderMode = astronomyMode ? Settings().autoastroSubdir : state.subdirMode;
    }
    // The folder as it stands when it cannot be made; the dialog's OK says what is wrong with it.
    if (!ResolveSaveDirectory(FolderKey(astronomyMode), &naming.folder))
        naming.folder = SaveDirectoryPath(FolderKey(astronomyMode));
    naming.sequence = settings::Get(AppProfile(), settings::kTimeLapseSequenceEnable);
    naming.sequenceStart = settings::Get(AppProfile(), settings::kTimeLapseSequenceStart);
    return naming;
}

void KeepBatchNaming(const BatchNaming& naming, bool astronomyMode) {
    Profile& profile = AppProfile();
    // A time-stamp style leaves the stored sequence alone, and a switched-off sequence keeps its
    // stored start for later use.
    if (naming.nameStyle == kSequenceStyle) {
        settings::Put(profile, settings::kTimeLapseSequenceEnable, naming.sequence);
        if (naming.sequence)
            settings::Put(profile, settings::kTimeLapseSequenceStart, naming.sequenceStart);
    }
    settings::Put(profile, FolderKey(astronomyMode), naming.folder);
    settings::Put(profile, astronomyMode ? settings::kAutoastroSubfolder : settings::kAutoSubfolder,
                  naming.subfolderMode);
    CaptureNaming& state = TheCaptureNaming();
    {
        // The block ends before SetCaptureNaming receives the same state, as a std::mutex cannot
        // be locked twice by one thread.
        std::lock_guard lock(state.lock);
        (astronomyMode ? state.astroSubdirMode : state.subdirMode) = naming.subfolderMode;
    }
    if (astronomyMode)
        MutableAppSettings().autoastroSubdir = naming.subfolderMode;
    SetCaptureNaming({naming.formatId, naming.nameStyle, naming.extension, naming.prefix}, astronomyMode,
                     state);
}

// The result runs parallel to the entries. With the sequence on and a start of 5, entries that
// need a name, have a file and need a name get 5, 0 and 6: skipped entries use up no number. A
// negative start counts from 0.
std::vector<std::uint32_t> PlanBatchNumbers(const std::vector<BatchEntry>& entries,
                                            const BatchNaming& naming) {
    std::vector<std::uint32_t> numbers(entries.size());
    std::uint32_t next = std::uint32_t(std::max(naming.sequenceStart, 0));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].needsSaving || entries[i].hasFile)
            continue;
        numbers[i] = naming.sequence ? next++ : entries[i].untitledNumber;
    }
    return numbers;
}

bool BatchNeedsNames(const std::vector<BatchEntry>& entries) {
    return std::any_of(entries.begin(), entries.end(),
                       [](const BatchEntry& e) { return e.needsSaving && !e.hasFile; });
}

QString BatchFilePath(const BatchNaming& naming, const BatchImage& image, bool astronomyMode,
                      ImageFileInfo* record) {
    // The dialog's choices name the files; the shared naming state only lends the current target.
    CaptureNaming rules;
    rules.prefix = SafeFileNamePart(naming.prefix.trimmed());
    rules.nameStyle = std::clamp(naming.nameStyle, 0, kSequenceStyle);
    rules.extension = SafeFileNamePart(naming.extension);
    // Both modes get the dialog's one choice, so it applies whichever of them astronomyMode
    // selects.
    rules.subdirMode = naming.subfolderMode;
    rules.astroSubdirMode = naming.subfolderMode;
    rules.currentTarget = TheCaptureNaming().currentTarget;
    // A number of 0 asks the counter for its next value: a sequence started at 0 makes that 0.
    if (image.number == 0)
        rules.counter = std::uint32_t(-1);
    AutoNameRequest request;
    request.folder = naming.folder;
    request.measurementSize = image.measurementSize;
    request.highDepth = image.highDepth;
    request.sequence = image.number;
    return BuildAutoFileName(request, record, astronomyMode, rules);
}
