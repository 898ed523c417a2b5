#pragma once
// Automatic file names and save folders: the naming state of the application, the name styles,
// the date and target subfolders, and the collision rule that keeps names unique. Every name built
// here is free of the characters < > : " / \ | ? * and never names an existing file; names and
// texts that come from outside (prefix, target, an entered name) never leave the chosen folder.

#include "platform/settings_keys.h"
#include "sdk/imagefile/image_file_info.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <mutex>

struct CaptureNaming {
    QString extension = QStringLiteral("tif"); // without dot
    QString prefix;
    int nameStyle = 4;       // FileNameFormat 0..6
    int subdirMode = 0;      // SubdirMode 0..2 outside astronomy mode
    int astroSubdirMode = 6; // SubdirMode 0..7
    std::uint32_t counter = 0;
    std::mutex lock; // guards the collision memory
    QString lastBasePath;
    int collisionCounter = 0;
    // The current observation target ("NA" or empty: none).
    std::function<QString()> currentTarget;
    // Record naming (astronomy mode).
    int recordFormat = 4;
    int recordExt = 0;
    QString recordTitle;
    int recordLimitTime = 60, recordLimitFrame = 1000;
    bool recordLimitTimeOn = false, recordLimitFrameOn = false;
    int recordSubdir = 6;
    bool recordShowRename = false;
    QString recordFolder;
    std::uint32_t recordCounter = 0;
};

CaptureNaming& TheCaptureNaming();
// Reads the naming keys of the profile (start-up) and writes them back (exit).
void LoadCaptureNaming(CaptureNaming& naming, bool astronomyMode);
void SaveCaptureNaming(const CaptureNaming& naming);
// The capture naming's extension when none is stored: "png" in astronomy mode, "tif" elsewhere.
QString DefaultNamingExtension(bool astronomyMode);

// The time-stamp part of name styles 0..5 (styles above 3 other than 4 use style 5's form).
QString FormatTimeStamp(int style, const QDateTime* time = nullptr);
// base with "(n)" before its extension.
QString MakeNumberedName(const QString& base, int n);
// The save folder a folder key names (settings::kAutoFolder, kAutoastroFolder, kQuickSaveFolder,
// kRecordFolder), as it stands (it may not exist yet).
QString SaveDirectoryPath(const settings::StringKey& folderKey);
// The same folder, created.
bool ResolveSaveDirectory(const settings::StringKey& folderKey, QString* folder);
// The same by the key's section name ("Auto", "Autoastro", "QuickSave", "Record"); false for others.
bool ResolveSaveDirectory(const QString& section, QString* folder);
QString AppendDateFolder(const QString& folder, int mode, const QDate& date = QDate::currentDate());
QString AppendSubdir(const QString& folder, int mode, const QString& target,
                     const QDate& date = QDate::currentDate());

bool IsValidFileNamePart(const QString& text);
// A name part from outside made safe: the invalid characters and ".." removed.
QString SafeFileNamePart(const QString& text);
void FormatLabelToExt(QString& text);

struct AutoNameRequest {
    QString folder;                  // empty: the automatic-save folder
    const QDateTime* time = nullptr; // null: now
    std::size_t measurementSize = 0;
    bool raw = false;
    bool highDepth = false;
    std::uint32_t sequence = 0; // 0: the next automatic-name counter value
    bool collisionMemory = false;
};
// A free automatic path; fills the record's format id and default options.
QString BuildAutoFileName(const AutoNameRequest& request, ImageFileInfo* info, bool astronomyMode,
                          CaptureNaming& naming = TheCaptureNaming());

QString MakeRecordDirectory(CaptureNaming& naming = TheCaptureNaming());
// Rename callback: shows the proposed name without extension; false on Cancel.
using RenameCallback = std::function<bool(QString* name)>;
bool MakeRecordFileName(QString* path, int* timeLimit, int* frameLimit, bool offerRename,
                        const RenameCallback& rename, CaptureNaming& naming = TheCaptureNaming());
