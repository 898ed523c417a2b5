/*
 * Carries the profile's recording options to the capture library and brings one changed flag back.
 * The process-wide block is prepared in two parts, the flags by LoadRecordSettingsFlags and the
 * folder, names and limits by FillRecordSettings, before StartLibraryNamedRecording hands it to
 * the recorder. Encoding options travel separately, through UseRecordEncodingOfProfile.
 */
#include "camera/library_named_recording.h"

#include "camera/capture_recorder.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"

#include <utility>

namespace {

// libx264's speed presets, fastest first, as the MP4 options store their index.
constexpr const char* kH264Presets[] = {"ultrafast", "superfast", "veryfast", "faster",  "fast",
                                        "medium",    "slow",      "slower",   "veryslow"};

} // namespace

EncodedVideoOptions RecordEncodingOfProfile(const Profile& profile) {
    EncodedVideoOptions options;
    options.aviCodec =
        settings::Get(profile, settings::kRecordAviCodec) == 0 ? VideoCodec::Raw : VideoCodec::Mjpeg;
    options.mjpegQuality = settings::Get(profile, settings::kRecordMjpegQuality);
    options.h264Quality = settings::Get(profile, settings::kRecordMp4Quality);
    // The setting indexes the nine presets directly, so it must lie between 0 and 8.
    options.h264Preset = kH264Presets[settings::Get(profile, settings::kRecordMp4Speed)];
    options.keyFrameInterval = settings::Get(profile, settings::kRecordMp4KeyInterval);
    return options;
}

void UseRecordEncodingOfProfile(const Profile& profile) {
    CaptureRecorder::UseEncoding(RecordEncodingOfProfile(profile));
}

void SetLibraryRecordPrompts(MicroRecordPrompts prompts) {
    CaptureRecorder::SetNamingPrompts(std::move(prompts));
}

RecordSettings& TheRecordSettings() {
    // Built on the first call; later calls return the same object, so changes made through the
    // reference last.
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
    // A limit that is switched off goes in as 0, whatever number the naming still holds.
    block.timeLimitSeconds = naming.recordLimitTimeOn ? naming.recordLimitTime : 0;
    block.frameLimit = naming.recordLimitFrameOn ? naming.recordLimitFrame : 0;
}

int StartLibraryNamedRecording(HVCORE h, RecordSettings& block, Profile& profile, CaptureNaming& naming) {
    // Remembered before the start, because StartNamed may change this byte in the block.
    const std::uint8_t before = block.showRenameDialog;
    const int result = CaptureRecorder(h).StartNamed(block, block.quickRecord != 0);
    // A negative result is a failed start and leaves both profile and naming as they were.
    if (result >= 0 && block.showRenameDialog != before) {
        settings::Put(profile, settings::kRecordShowRename, block.showRenameDialog != 0);
        naming.recordShowRename = block.showRenameDialog != 0;
    }
    return result;
}
