#pragma once
// Recording on demand outside the astronomy mode: the capture library names the file itself from the
// application's record settings block. The block is one for the whole process; its show-rename byte
// is the profile's Record/ShowRenameDlg, which the library's name prompt may switch off and which is
// then written back, but only for a recording that started.

#include "files/auto_names.h"
#include "sdk/capture/vcore_micro_record.h"

class Profile;

RecordSettings& TheRecordSettings();
// How AVI and MP4 files are encoded, as the profile's record settings say.
EncodedVideoOptions RecordEncodingOfProfile(const Profile& profile);
// Recordings started from now on are encoded as the profile says.
void UseRecordEncodingOfProfile(const Profile& profile);
// The prompts the capture library shows before a recording it names (none: it asks nothing).
void SetLibraryRecordPrompts(MicroRecordPrompts prompts);
// The block's two flags as the profile has them (start-up): Record/ShowRenameDlg, and outside the
// astronomy mode Record/QuickRecord.
void LoadRecordSettingsFlags(RecordSettings& block, const Profile& profile, bool astronomyMode);
// The block's folder (with its subfolder, made), prefix, container and limits from the record naming.
void FillRecordSettings(RecordSettings& block, CaptureNaming& naming);
// Starts the recording (quick as the block's second byte says). When the start succeeded and the
// library changed the show-rename byte, Record/ShowRenameDlg and the naming's copy take it. The
// library's result.
int StartLibraryNamedRecording(HVCORE h, RecordSettings& block, Profile& profile,
                               CaptureNaming& naming = TheCaptureNaming());
