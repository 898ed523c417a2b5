#pragma once
// What the side bar's dark-field and flat-field groups decide, apart from their windows: which of
// the two corrections a group drives on a native camera (state option, capture, import, export, file
// type), the frame quantity's clamps, the reading of the camera's state word and the texts of its
// progress and of a failed import or export.

#include "sdk/camera/native_camera.h"

#include <QString>

#include <cstdint>
#include <filesystem>

enum class CorrectionGroupKind { DarkField, FlatField };

// The per-group constants: control ids, profile section, camera calls and file type.
struct CorrectionGroupTraits {
    CorrectionGroupKind kind;
    int enableId;           // the Enable check box
    int captureId;          // the Capture button
    const char* section;    // profile section of the quantity (key "Num")
    int stateOption;        // CameraOption of the state word
    unsigned progressEvent; // CameraEventCode of the capture's progress
    const char* fileFilter; // open/save dialog filter, Qt's form
    const char* fileSuffix; // without the dot
    int (CameraFieldCorrection::*startCapture)();
    int (CameraFieldCorrection::*exportData)(const std::filesystem::path&);
    int (CameraFieldCorrection::*importData)(const std::filesystem::path&);
};
const CorrectionGroupTraits& TraitsOf(CorrectionGroupKind kind);

// Control ids both groups share.
namespace CorrectionControl {
constexpr int Quantity = 1039;
constexpr int QuantityUpDown = 1149;
constexpr int Progress = 1141;
constexpr int QuantityLabel = 1177;
constexpr int Description = 1104;
constexpr int Import = 1101;
constexpr int Export = 1131;
} // namespace CorrectionControl

constexpr int kDefaultCorrectionQuantity = 5;
constexpr int kMaxCorrectionQuantity = 99;

// A stored quantity as the group uses it: 0 becomes 1; 100 or more, or negative, becomes 99.
int ClampStoredQuantity(long long stored);
// The quantity typed into the edit, read as an unsigned number: 0 (or nothing) becomes 1, 100 or
// more becomes 99.
int ClampTypedQuantity(const QString& text);
// The quantity the profile holds for the group (default 5), clamped.
int StoredQuantity(CorrectionGroupKind kind);
void StoreQuantity(CorrectionGroupKind kind, int quantity);

// The controls a state word asks for. Enable and Export follow byte 0: 0 no data (both off,
// unchecked), 1 data and correction on (checked), 2 data and correction off (unchecked); any other
// value leaves them as they are.
struct CorrectionStateView {
    bool known = false;   // byte 0 is 0, 1 or 2
    bool checked = false; // Enable checked
    bool usable = false;  // Enable and Export enabled
    QString progress;     // "%u / %u" (byte 1, byte 2) while byte 2 is not 0, else empty
};
CorrectionStateView ReadStateWord(std::uint32_t word);

// The message key of a failed import: a size mismatch (0x80070057) or any other failure.
const char* ImportFailureKey(int result);
constexpr const char* kExportFailureKey = "ids_dfcexportfail";

// The file path with the group's suffix added when the name has none.
std::filesystem::path WithCorrectionSuffix(const QString& chosen, const CorrectionGroupTraits& traits);
// The same with any suffix (without the dot).
std::filesystem::path WithSuffix(const QString& chosen, const char* suffix);

// The dark frames the capture library keeps for devices that do not correct their own frames:
// bitmap files.
constexpr const char* kDeviceDarkFieldFilter = "Bitmap Files (*.bmp);;All Files (*)";
constexpr const char* kDeviceDarkFieldSuffix = "bmp";
