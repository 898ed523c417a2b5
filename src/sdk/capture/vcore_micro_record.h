#pragma once
// Recording that the capture library names itself (the microscope mode's Record): the application
// hands over its record settings block; the library asks what its prompts ask (the record settings
// unless the recording is quick, the name while the block says so), names the file after the local
// time in the block's folder and records as vcore_start_capture_astro does. The name prompt can
// switch its own offer off, which the library writes into the block's first byte.

#include "sdk/capture/vcore.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>

// The process-wide record settings block of the application.
struct RecordSettings {
    std::uint8_t showRenameDialog = 0; // Record/ShowRenameDlg: offer the proposed name for editing
    std::uint8_t quickRecord = 0;      // Record/QuickRecord: start without the record settings prompt
    std::filesystem::path folder;      // made when missing
    QString prefix;                    // before the time stamp
    int container = 0;                 // 0 SER, 1 AVI, 2 MP4
    int timeLimitSeconds = 0;          // 0: none
    int frameLimit = 0;                // 0: none
    std::filesystem::path path;        // set by every start: the file it named
};

// The questions the library asks before a recording; without an installed answer it asks nothing.
struct MicroRecordPrompts {
    // Not quick: the record settings (container and limits); false cancels.
    std::function<bool(RecordSettings& settings)> askSettings;
    // The proposed name without extension, to edit; false cancels. showAgain false ends the offer.
    std::function<bool(QString* name, bool* showAgain)> askName;
};
void vcore_set_micro_record_prompts(MicroRecordPrompts prompts);

// Cancelling a prompt answers this.
inline constexpr int kVcoreRecordCancelled = -125; // minus ECANCELED

// Negative when nothing records: a cancelled prompt, a source that does not preview, or minus the
// system error number when the file cannot be created.
int vcore_start_capture_micro(HVCORE h, int quick, RecordSettings* settings);

// The name the library proposes: prefix (made safe) and the local time as yyyyMMddHHmmsszzz.
QString MicroRecordName(const QString& prefix, const QDateTime& time);
// The first of folder/name.ext, folder/name(1).ext, folder/name(2).ext ... that does not exist.
std::filesystem::path FreeRecordPath(const std::filesystem::path& folder, const QString& name,
                                     const QString& extension);
