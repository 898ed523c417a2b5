#pragma once
// The capture library's own small dialogs: the record settings (container, AVI encoding, limits),
// the MP4 options (libx264's quality, speed and key-frame spacing) and Diagnose (what the library and
// its encoders report). The first two read and write the Record section of the profile.

#include "sdk/capture/vcore.h"

class Profile;
class QWidget;

// The dialog's editable fields, apart from the widgets (tests fill and check these).
struct RecordDialogValues {
    int container = 0; // 0 SER, 1 AVI, 2 MP4 (Record/Ext)
    int aviCodec = 1;  // 0 uncompressed, 1 Motion JPEG
    int mjpegQuality = 90;
    bool limitSeconds = false, limitFrames = false;
    int seconds = 60, frames = 1000;
};
RecordDialogValues ReadRecordDialogValues(const Profile& profile);
void WriteRecordDialogValues(Profile& profile, const RecordDialogValues& values);

struct Mp4OptionValues {
    int quality = 23; // 0 lossless .. 51
    int speed = 2;    // index into libx264's presets, fastest first
    int keyFrameInterval = 50;
};
Mp4OptionValues ReadMp4OptionValues(const Profile& profile);
void WriteMp4OptionValues(Profile& profile, const Mp4OptionValues& values);

// Modal; true when the user pressed OK (the profile then holds the new values).
bool RunRecordDialog(QWidget* parent, Profile& profile);
bool RunMp4OptionsDialog(QWidget* parent, Profile& profile);
// The lines Diagnose shows for a handle (or none).
QStringList DiagnoseLines(HVCORE h);
void RunDiagnoseDialog(QWidget* parent, HVCORE h);

// The library's record option dialogs as the preferences pages open them, each modal over the parent
// and true on OK: the MP4 encoding options (Record page), and the prefix and folder that quick
// recordings are named with (Quick Record page; the Record section's Title and Path).
bool vcore_record_options(QWidget* parent);
bool vcore_record_file_options(QWidget* parent);
bool vcore_record_dir_options(QWidget* parent);
