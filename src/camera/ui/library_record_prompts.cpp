/*
 * Installs the capture library's recording dialogs as its prompts, with the settings prompt
 * wrapped so that accepted answers also reach the shared capture naming. Ending it installs an
 * empty set of prompts.
 */
#include "camera/ui/library_record_prompts.h"

#include "camera/library_named_recording.h"
#include "config/app_identity.h"
#include "platform/profile.h"
#include "sdk/capture/ui/micro_record_prompts.h"

void StartLibraryNamedRecordings(QWidget* mainWindow) {
    LoadRecordSettingsFlags(TheRecordSettings(), AppProfile(), Identity().astronomyMode);
    MicroRecordPrompts prompts = LibraryMicroRecordPrompts(mainWindow, AppProfile());
    // The original prompt is moved into the wrapper before the member is overwritten. When it
    // returns false, encoding and naming stay unchanged.
    prompts.askSettings = [ask = std::move(prompts.askSettings)](RecordSettings& settings) {
        if (!ask(settings))
            return false;
        // The dialog may have changed how AVI and MP4 files are encoded.
        UseRecordEncodingOfProfile(AppProfile());
        CaptureNaming& naming = TheCaptureNaming();
        naming.recordExt = settings.container;
        // A limit of 0 switches the limit off but keeps the last number: after 30 and then 0, the
        // naming still holds 30.
        naming.recordLimitTimeOn = settings.timeLimitSeconds > 0;
        if (naming.recordLimitTimeOn)
            naming.recordLimitTime = settings.timeLimitSeconds;
        naming.recordLimitFrameOn = settings.frameLimit > 0;
        if (naming.recordLimitFrameOn)
            naming.recordLimitFrame = settings.frameLimit;
        return true;
    };
    SetLibraryRecordPrompts(std::move(prompts));
}

void EndLibraryNamedRecordings() {
    SetLibraryRecordPrompts({});
}
