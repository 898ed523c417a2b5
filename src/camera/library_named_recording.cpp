#include "camera/library_named_recording.h"

#include "platform/profile.h"
#include "platform/settings_keys.h"

RecordSettings& TheRecordSettings() {
    static RecordSettings block;
    return block;
}

void LoadRecordSettingsFlags(RecordSettings& block, const Profile& profile, bool astronomyMode) {
    block.showRenameDialog = settings::Get(profile, settings::kRecordShowRename) ? 1 : 0;
    block.quickRecord = !astronomyMode && settings::Get(profile, settings::kQuickRecord) ? 1 : 0;
}

void FillRecordSettings(RecordSettings& block, CaptureNaming& naming) {
    block.folder = MakeRecordDirectory(naming).toStdString();
    block.prefix = naming.recordTitle;
    block.container = naming.recordExt;
    block.timeLimitSeconds = naming.recordLimitTimeOn ? naming.recordLimitTime : 0;
    block.frameLimit = naming.recordLimitFrameOn ? naming.recordLimitFrame : 0;
}

int StartLibraryNamedRecording(HVCORE h, RecordSettings& block, Profile& profile, CaptureNaming& naming) {
    const std::uint8_t before = block.showRenameDialog;
    const int result = vcore_start_capture_micro(h, block.quickRecord, &block);
    if (result >= 0 && block.showRenameDialog != before) {
        settings::Put(profile, settings::kRecordShowRename, block.showRenameDialog != 0);
        naming.recordShowRename = block.showRenameDialog != 0;
    }
    return result;
}
