#pragma once
// Every profile key of the program in one table: its section, name, type, default and the range a
// read keeps a number in. Code reads and writes settings only through these entries and the
// accessors below (Get, Find, Put), so each key's spelling, default and range exist once.
//
// A few defaults depend on the run (the mode, the camera, the country); their entries hold the
// microscope-mode value and the callers pass the real one to Get. Families of keys ("File1".."File8",
// one key per file extension, one per measurement kind) hold "%1" in the name; Of() names a member.

#include <QByteArray>
#include <QString>

#include <climits>
#include <cstdint>
#include <optional>

class Profile;

namespace settings {

// What a read does with a stored number outside lo..hi.
enum class OutOfRange : std::uint8_t {
    Clamp,         // the nearer end
    ClampUnsigned, // the nearer end, reading the number as unsigned (negative numbers count as large)
    UseDefault,    // the default
    UseHigh,       // the upper end (negative numbers too)
};

struct IntKey {
    const char* section;
    const char* name;
    int def = 0;
    int lo = INT_MIN;
    int hi = INT_MAX;
    OutOfRange outside = OutOfRange::Clamp;
};

// Stored as the number 1 or 0; any other number reads as true.
struct BoolKey {
    const char* section;
    const char* name;
    bool def = false;
};

struct StringKey {
    const char* section;
    const char* name;
    const char* def = "";
};

// Bytes without a default: a read tells whether the value exists.
struct BinaryKey {
    const char* section;
    const char* name;
};

// One member of a key family: the family's entry and the text that replaces "%1" in its name.
template <class Key> struct Member {
    Key family;
    QString part;
};
template <class Key> Member<Key> Of(const Key& family, const QString& part) {
    return {family, part};
}
template <class Key> Member<Key> Of(const Key& family, int index) {
    return {family, QString::number(index)};
}

// ---- accessors ---------------------------------------------------------------------------------
// Reads apply the key's range rule; a missing or unreadable value gives the default.

int Get(const Profile& profile, const IntKey& key);
// For keys whose default is decided at run time: `def` stands for the entry's default, in the range
// rule too.
int Get(const Profile& profile, const IntKey& key, int def);
int Get(const Profile& profile, const Member<IntKey>& key);
// The stored number after the range rule (UseDefault: the entry's default); none when the value is
// missing or no number. For values whose default lives with their owner.
std::optional<int> Find(const Profile& profile, const IntKey& key);
std::optional<int> Find(const Profile& profile, const Member<IntKey>& key);
void Put(Profile& profile, const IntKey& key, int value);
void Put(Profile& profile, const Member<IntKey>& key, int value);

bool Get(const Profile& profile, const BoolKey& key);
bool Get(const Profile& profile, const Member<BoolKey>& key);
std::optional<bool> Find(const Profile& profile, const BoolKey& key);
std::optional<bool> Find(const Profile& profile, const Member<BoolKey>& key);
void Put(Profile& profile, const BoolKey& key, bool value);
void Put(Profile& profile, const Member<BoolKey>& key, bool value);

QString Get(const Profile& profile, const StringKey& key);
QString Get(const Profile& profile, const StringKey& key, const QString& def);
QString Get(const Profile& profile, const Member<StringKey>& key);
void Put(Profile& profile, const StringKey& key, const QString& value);
void Put(Profile& profile, const Member<StringKey>& key, const QString& value);

// True with the stored bytes; false (and `out` untouched) when the value is missing.
bool Get(const Profile& profile, const BinaryKey& key, QByteArray* out);
bool Get(const Profile& profile, const Member<BinaryKey>& key, QByteArray* out);
void Put(Profile& profile, const BinaryKey& key, const QByteArray& value);
void Put(Profile& profile, const Member<BinaryKey>& key, const QByteArray& value);

bool Has(const Profile& profile, const char* section, const char* name);
void Remove(Profile& profile, const char* section, const char* name);
template <class Key> bool Has(const Profile& profile, const Key& key) {
    return Has(profile, key.section, key.name);
}
template <class Key> void Remove(Profile& profile, const Key& key) {
    Remove(profile, key.section, key.name);
}
// Removes a whole section (a family's, or the workspace layout).
void RemoveSection(Profile& profile, const char* section);

// ---- module keys: files beside the profile that a module keeps its own settings in --------------

inline constexpr char kMeasureModule[] = "layerdll"; // the measurement module
inline constexpr char kDadadModule[] = "dadad";      // the processing module

// ---- sections ----------------------------------------------------------------------------------

inline constexpr char kSettingsSection[] = "Settings";
inline constexpr char kQuickSaveSection[] = "QuickSave";
inline constexpr char kRecordSection[] = "Record";
inline constexpr char kAutoSection[] = "Auto";           // automatic capture names and folders
inline constexpr char kAutoastroSection[] = "Autoastro"; // the same in astronomy mode
inline constexpr char kSequenceSection[] = "Sequence";
inline constexpr char kRulerSection[] = "Ruler";
inline constexpr char kMouseSection[] = "imgMouse";
inline constexpr char kStitchSection[] = "Stitch";
inline constexpr char kLiveStackSection[] = "LiveStack";
inline constexpr char kBroadcastSection[] = "Broadcast";
inline constexpr char kNamingSection[] = "titleext";
inline constexpr char kExportSection[] = "ExportOptions";
inline constexpr char kUiSection[] = "Ui";
inline constexpr char kWorkspaceSection[] = "Workspace";
inline constexpr char kMetadataSection[] = "Metadata";
inline constexpr char kRecentFilesSection[] = "Recent File List";
inline constexpr char kFileFormatSection[] = "filefmt";
inline constexpr char kUpdateSection[] = "Update";
inline constexpr char kScanSection[] = "Scan";
inline constexpr char kMeasureSection[] = "layerdll"; // inside the measurement module's key

// ---- Settings ------------------------------------------------------------------------------------

inline constexpr StringKey kLanguageName{kSettingsSection, "LanguageName", "auto"};
inline constexpr IntKey kSplashWindow{kSettingsSection, "SplashWnd", 1};
inline constexpr StringKey kExternalProgram{kSettingsSection, "External"};
inline constexpr BoolKey kCtrlZoom{kSettingsSection, "CtrlZoom", true};
// Perpendicular end lines: default 1 for users in nation 45, 0 elsewhere (given by the caller).
inline constexpr IntKey kEndPoint{kSettingsSection, "EndPoint", 0, 0, 1, OutOfRange::UseHigh};
// The unit slot the calibration dialog chose last.
inline constexpr IntKey kCalibrateUnit{kSettingsSection, "Man2DlgCombo", 4, 1, 23, OutOfRange::UseDefault};
inline constexpr IntKey kDoubleClickFolders{kSettingsSection, "DblclickFolders", 1};
inline constexpr IntKey kAutoMeasurePane{kSettingsSection, "AutoMeasurePane", 1};
inline constexpr IntKey kAutoFoldersPane{kSettingsSection, "AutoFoldersPane", 1};
inline constexpr IntKey kStartupCameraPane{kSettingsSection, "StartupCameraPane", 1};
inline constexpr BoolKey kCentigrade{kSettingsSection, "Centigrade", true};
inline constexpr BoolKey kRgbGain{kSettingsSection, "RGBGain", false};
inline constexpr IntKey kAutoExposurePolicy{kSettingsSection,      "AutoExpoPolicy", 1, 0, 3,
                                            OutOfRange::UseDefault};
// Default: the camera's own auto-exposure time (350 ms without one), given by the caller.
inline constexpr IntKey kAutoExposureMaxTime{kSettingsSection,      "AeMaxExpTime", 350, 10, 5000,
                                             OutOfRange::UseDefault};
// Default: the camera's own auto-exposure gain; the caller keeps it within 100..10x that gain.
inline constexpr IntKey kAutoExposureMaxGain{kSettingsSection, "AeMaxGain", 500};
inline constexpr IntKey kAutoExposureThreshold{kSettingsSection,      "AeThreshold", 5, 2, 15,
                                               OutOfRange::UseDefault};
// Default: 4 in astronomy mode, else the configuration's style (given by the caller).
inline constexpr IntKey kUiStyle{kSettingsSection, "UIStyle", 0, 0, 10};
inline constexpr StringKey kOpenClDevice{kSettingsSection, "OpenclDev"};
// The current report template's file name; missing means the product name, empty the first template.
inline constexpr StringKey kReportTemplate{kSettingsSection, "Report"};
inline constexpr BoolKey kOpenCl{kSettingsSection, "Opencl", false};
inline constexpr IntKey kMaxRecentFiles{kSettingsSection, "MaxRecentFiles", 4, 0, 16};
inline constexpr BoolKey kClearRecentFiles{kSettingsSection, "ClearRecentFiles", false};
inline constexpr IntKey kPreviewPages{kSettingsSection, "PreviewPages", 0};
inline constexpr StringKey kTarget{kSettingsSection, "Target", "NA"};
inline constexpr StringKey kImageType{kSettingsSection, "ImageType", "Light Frame"};
inline constexpr BoolKey kOpenPreview{kSettingsSection, "Preview", true};
inline constexpr IntKey kTftCompress{kSettingsSection, "TftCompress", 1, 0, 2};
inline constexpr IntKey kTftCompressRatio{kSettingsSection, "TftCompressRatio", 75, 0, 100};
inline constexpr IntKey kFitsStretch{kSettingsSection, "FitsStretch", 1, 0, 1};
// Largest picture, in megapixels, that opening a file or pasting a bitmap decodes; 0: one gigapixel or
// a quarter of the installed memory, whichever is less.
inline constexpr IntKey kMaxImageMegapixels{kSettingsSection, "MaxImageMegapixels", 0, 0, 1 << 20};
inline constexpr BoolKey kRemindSaveNotTft{kSettingsSection, "RemindSaveNotSft", true};
// 1: captures keep their measurements; 0: they are drawn into the picture.
inline constexpr IntKey kCaptureWithMeasurement{kSettingsSection, "CaptureWithMeasurement", 1};
inline constexpr BoolKey kCaptureWithGrid{kSettingsSection, "CaptureWithGrid", false};
inline constexpr IntKey kCaptureDpi{kSettingsSection, "CaptureDPI", 0};
inline constexpr BoolKey kUartEnable{kSettingsSection, "UartEnable", false};
inline constexpr BoolKey kUartLineMode{kSettingsSection, "UartLinemode", false};
inline constexpr IntKey kUartBaudRate{kSettingsSection, "UartBaudrate", 0, 0, 4};
// Where the last astronomy live view left its cross and circle markers (-1: nowhere yet).
inline constexpr IntKey kCrossCircleX{kSettingsSection, "ptxDrawCrossCircle", -1};
inline constexpr IntKey kCrossCircleY{kSettingsSection, "ptyDrawCrossCircle", -1};

// ---- updates and scanning ------------------------------------------------------------------------

// Largest update manifest, in bytes, fetched at start-up; a longer answer is refused unread.
inline constexpr IntKey kUpdateManifestLimit{kUpdateSection, "ManifestLimit", 1 << 20, 1024, 64 << 20};
// The scanner Acquire opens (a SANE device name); empty: the first one found.
inline constexpr StringKey kScanDevice{kScanSection, "Device"};

// ---- capture names, folders and records -----------------------------------------------------------

inline constexpr BoolKey kQuickSaveShowRename{kQuickSaveSection, "ShowRenameDlg", false};
inline constexpr StringKey kQuickSaveFolder{kQuickSaveSection, "Path"};

inline constexpr BoolKey kRecordShowRename{kRecordSection, "ShowRenameDlg", false};
inline constexpr BoolKey kQuickRecord{kRecordSection, "QuickRecord", false};
inline constexpr IntKey kRecordNameStyle{kRecordSection, "Format", 4, 0, 6};
inline constexpr IntKey kRecordExtension{kRecordSection, "Ext", 0, 0, 2};
inline constexpr StringKey kRecordTitle{kRecordSection, "Title"};
inline constexpr IntKey kRecordLimitFrames{kRecordSection, "LimitFrame", 1000, 1, 1000000};
inline constexpr IntKey kRecordLimitSeconds{kRecordSection, "LimitTime", 60, 1, 36000};
inline constexpr BoolKey kRecordUseLimitSeconds{kRecordSection, "bLimitTime", false};
inline constexpr BoolKey kRecordUseLimitFrames{kRecordSection, "bLimitFrame", false};
inline constexpr IntKey kRecordSubfolder{kRecordSection, "Subdir", 6, 0, 7, OutOfRange::UseHigh};
inline constexpr StringKey kRecordFolder{kRecordSection, "Path"};

// The low byte counts; above 2 it reads as 2 (the caller masks).
inline constexpr IntKey kSequenceMode{kAutoSection, "seqmode", 0};
// Default: 0 in astronomy mode (given by the caller).
inline constexpr IntKey kAutoNameStyle{kAutoSection, "filenameFormat", 4, 0, 6};
inline constexpr IntKey kAutoSubfolder{kAutoSection, "Subdir", 0, 0, 2, OutOfRange::UseHigh};
inline constexpr BoolKey kAutoKeepBmp{kAutoSection, "BMP", false};
inline constexpr StringKey kAutoFolder{kAutoSection, "Path"};

inline constexpr BoolKey kAutoastroAll{kAutoastroSection, "AutoastroAll", false};
inline constexpr BoolKey kAutoastroUseTimes{kAutoastroSection, "bAutoastroTimes", true};
// 0 reads as 1 (the caller maps it).
inline constexpr IntKey kAutoastroTimes{kAutoastroSection,  "AutoastroTimes", 100, 0, 99999,
                                        OutOfRange::UseHigh};
// Seconds; 0 reads as 1 (the caller maps it).
inline constexpr IntKey kAutoastroInterval{kAutoastroSection,  "AutoastroInteval", 6, 0, 3600,
                                           OutOfRange::UseHigh};
inline constexpr IntKey kAutoastroSubfolder{kAutoastroSection, "Subdir", 6, 0, 7, OutOfRange::UseHigh};
inline constexpr StringKey kAutoastroFolder{kAutoastroSection, "Path"};

inline constexpr IntKey kSequenceStart{kSequenceSection, "SeqStart", 1};
inline constexpr BoolKey kSequenceEnable{kSequenceSection, "SeqEnable", false};

// Default: "png" in astronomy mode, "tif" elsewhere (given by the caller).
inline constexpr StringKey kNamingExtension{kNamingSection, "ext", "tif"};
inline constexpr StringKey kNamingPrefix{kNamingSection, "title"};
inline constexpr StringKey kLastSaveExtension{kNamingSection, "save"};

// ---- video watermark (the watermark dialog writes; the live view reads and moves it) ---------------

inline constexpr char kWatermarkSection[] = "Water";
// Percent; 0 opaque, 100 invisible.
inline constexpr IntKey kWatermarkTransparency{kWatermarkSection, "Transparnet", 50, 0, 100};
// The 24-bit bitmap blended into the live video; empty: no watermark.
inline constexpr StringKey kWatermarkFile{kWatermarkSection, "File"};
// The picture's top-left corner on the video frame, in frame pixels, and its turn in whole degrees
// clockwise; moved and turned on the live view with the arrow keys.
inline constexpr IntKey kWatermarkLeft{kWatermarkSection, "Left", 0, 0, 65535};
inline constexpr IntKey kWatermarkTop{kWatermarkSection, "Top", 0, 0, 65535};
inline constexpr IntKey kWatermarkRotation{kWatermarkSection, "Rotation", 0, 0, 359, OutOfRange::UseDefault};

// ---- image windows -----------------------------------------------------------------------------

inline constexpr IntKey kGridColor{kRulerSection, "clrGrid", 255};
inline constexpr IntKey kGridStyle{kRulerSection, "GridStyle", 0, 0, 3};
inline constexpr IntKey kReticuleColor{kRulerSection, "clrReticule", 255};
inline constexpr IntKey kGridMode{kRulerSection, "Grid", 0, 0, 3};
inline constexpr BinaryKey kGridLines{kRulerSection, "GridLineV2"};
// The colour composite's presets: tag, digest and records (composite/colour/composite_presets.h).
inline constexpr BinaryKey kColourCompositePresets{"ColorComposite", "save"};
inline constexpr IntKey kMeasuringCursorLines{kMouseSection, "hv", -1, -1, 5};
inline constexpr BoolKey kStitchScrollMode{kStitchSection, "ScrollMode", true};
inline constexpr IntKey kExportFontZoom{kExportSection, "fontzoom", 100, 25, 400};
inline constexpr IntKey kExportFontWeight{kExportSection, "fontweight", 1, 0, 2};

// ---- main window layout --------------------------------------------------------------------------

inline constexpr IntKey kUiVersion{kUiSection, "UiVersion", 0};
inline constexpr IntKey kResetLayout{kUiSection, "ResetLayout", 0};
// Default: the language in use (given by the caller).
inline constexpr StringKey kUiLanguage{kUiSection, "UiLangName"};
inline constexpr BinaryKey kWindowPlacement{kWorkspaceSection, "Placement"};
inline constexpr BinaryKey kDockState{kWorkspaceSection, "DockState"};
// The docking panes hidden to a window edge ("5:l:300": pane, edge, width); absent when none is.
inline constexpr StringKey kAutoHidePanes{kWorkspaceSection, "AutoHidePanes"};
// The main toolbar's buttons ("30771,0,31476"); absent while the toolbar is as shipped.
inline constexpr StringKey kToolbarButtons{kWorkspaceSection, "ToolbarButtons"};
// Accelerator and toolbar layouts of earlier versions; removed at start-up.
inline constexpr BinaryKey kOldKeyboardLayout{kWorkspaceSection, "Keyboard-0"};
inline constexpr BinaryKey kOldToolbarParameters{kWorkspaceSection, "MFCToolBarParameters"};
inline constexpr BinaryKey kOldToolbar{kWorkspaceSection, "MFCToolBar-1"};
inline constexpr BinaryKey kOldCommandManager{kWorkspaceSection, "CommandManager"};

// ---- families ------------------------------------------------------------------------------------

// "File1".."File8": the recent-file list, most recent first.
inline constexpr StringKey kRecentFile{kRecentFilesSection, "File%1"};
// One per file extension ("tif"): whether the format is offered.
inline constexpr BoolKey kFileFormatEnabled{kFileFormatSection, "%1", true};
// One per metadata field ("model", "copyright"): its text as UTF-16 bytes.
inline constexpr BinaryKey kMetadataText{kMetadataSection, "%1"};

// ---- the measurement module (kMeasureSection of the kMeasureModule key) ---------------------------

inline constexpr BoolKey kMeasureHideMoving{kMeasureSection, "HideMoving", false};
inline constexpr BoolKey kMeasureShowSubobjects{kMeasureSection, "ShowSubobj", true};
inline constexpr BoolKey kMeasureAutoHighlight{kMeasureSection, "AutoHilight", true};
inline constexpr IntKey kMeasureDecimals{kMeasureSection, "Decimal", 2, 0, 6};
inline constexpr BoolKey kMeasureShowAllAngles{kMeasureSection, "ShowAllAngle", false};
inline constexpr BoolKey kMeasureDrawSizeUnit{kMeasureSection, "DrawSize_Unit", true};
// Points. Default: 125 % of the menu font's size, which the module works out at start (12 for a
// 10-point font).
inline constexpr IntKey kMeasureLabelFontSize{kMeasureSection, "Label_FontSize", 12, 4, 144};
inline constexpr IntKey kMeasureLabelColor{kMeasureSection, "Label_Color", 0x0000FF};
inline constexpr BoolKey kMeasureLabelName{kMeasureSection, "Label_Name", true};
inline constexpr BoolKey kMeasureAutoName{kMeasureSection, "Auto_Name", true};
inline constexpr IntKey kMeasureCursor{kMeasureSection, "Cursor", 0, 0, 3};
inline constexpr IntKey kMeasurePointLength{kMeasureSection, "POINT_len", 8};
inline constexpr BinaryKey kMeasureColumnOrder{kMeasureSection, "MeasureListOrder"};
inline constexpr BinaryKey kMeasureColumnVisible{kMeasureSection, "MeasureListVisible"};
inline constexpr BinaryKey kMeasureColumnWidth{kMeasureSection, "MeasureListWidth"};

inline constexpr IntKey kScaleBarWidthPercent{
    kMeasureSection, "SCALEBAR_logpen.lopnWidth.x.Percent", 100, 25, 400, OutOfRange::UseDefault};
inline constexpr IntKey kScaleBarPenColor{kMeasureSection, "SCALEBAR_logpen.lopnColor", 0x0000FF};
inline constexpr IntKey kScaleBarFontSizePercent{
    kMeasureSection, "SCALEBAR_fontsizePercent", 100, 25, 400, OutOfRange::ClampUnsigned};
inline constexpr IntKey kScaleBarTextColor{kMeasureSection, "SCALEBAR_color", 0x0000FF};
inline constexpr IntKey kScaleBarBackColor{kMeasureSection, "SCALEBAR_bkcolor", 0xFFFFFF};
inline constexpr IntKey kScaleBarBackMode{kMeasureSection, "SCALEBAR_bkmode", 1};
inline constexpr IntKey kScaleBarFontWeight{kMeasureSection,          "SCALEBAR_fnWeight", 0, 0, 2,
                                            OutOfRange::ClampUnsigned};
inline constexpr IntKey kScaleBarRotation{kMeasureSection, "SCALEBAR_rotate", 0, 0, 3};

inline constexpr BoolKey kTextPenOn{kMeasureSection, "TEXT_bPen", false};
inline constexpr BoolKey kTextBrushOn{kMeasureSection, "TEXT_bBrush", false};
inline constexpr IntKey kTextBrushColor{kMeasureSection, "TEXT_logbrush.lbColor", 0xC0C0C0};
// Pixels, negative for the character height; kept at 4..144 in size by the caller.
inline constexpr IntKey kTextFontHeight{kMeasureSection, "TEXT_logfont.lfHeight", -24};
// 400 or 700; anything else reads as 400 (the caller checks).
inline constexpr IntKey kTextFontWeight{kMeasureSection, "TEXT_logfont.lfWeight", 400};
// The low byte counts (the caller masks).
inline constexpr IntKey kTextFontItalic{kMeasureSection, "TEXT_logfont.lfItalic", 0};
// Default: the label font's face.
inline constexpr StringKey kTextFontFace{kMeasureSection, "TEXT_logfont.lfFaceName"};
inline constexpr IntKey kTextColor{kMeasureSection, "TEXT_color", 0x0000FF};
inline constexpr IntKey kTextFormat{kMeasureSection, "TEXT_format", 1, 0, 2, OutOfRange::UseDefault};

// The drawing style of each kind of measurement, one key per kind: "%1" is the kind's prefix below.
// Defaults are the kind's own (colours differ by kind); rules that depend on the kind are applied by
// the caller.
inline constexpr IntKey kPenColor{kMeasureSection, "%1logpen.lopnColor"};
inline constexpr IntKey kPenStyle{kMeasureSection, "%1logpen.lopnStyle", 0, 0, 4, OutOfRange::UseDefault};
inline constexpr IntKey kPenWidth{kMeasureSection, "%1logpen.lopnWidth.x", 0, 0, 8, OutOfRange::UseDefault};
inline constexpr BoolKey kAuxPenOn{kMeasureSection, "%1blogpenx", true};
inline constexpr IntKey kAuxPenColor{kMeasureSection, "%1logpenx.lopnColor"};
inline constexpr IntKey kAuxPenStyle{kMeasureSection, "%1logpenx.lopnStyle", 2, 0, 4, OutOfRange::UseDefault};
inline constexpr IntKey kAuxPenWidth{kMeasureSection,       "%1logpenx.lopnWidth.x", 0, 0, 8,
                                     OutOfRange::UseDefault};
inline constexpr BoolKey kBrushOn{kMeasureSection, "%1bBrush", false};
inline constexpr IntKey kBrushColor{kMeasureSection, "%1logbrush.lbColor", 0xC0C0C0};
inline constexpr IntKey kFirstArrow{kMeasureSection, "%1arrow1", 0};
inline constexpr IntKey kSecondArrow{kMeasureSection, "%1arrow2", 0};
inline constexpr IntKey kArrow{kMeasureSection, "%1arrow", 0};
inline constexpr IntKey kLabel{kMeasureSection, "%1label"};
inline constexpr IntKey kLabelPosition{kMeasureSection, "%1labelpos", 0};

// The kinds' prefixes.
inline constexpr char kPointPrefix[] = "POINT_";
inline constexpr char kAnglePrefix[] = "ANGLE_";
inline constexpr char kAngle4PointPrefix[] = "ANGLE4P_";
inline constexpr char kArcPrefix[] = "ARC_";
inline constexpr char kAnnulusPrefix[] = "ANNULUS_";
inline constexpr char kTwoCirclePrefix[] = "TWOCIRCLE_";
inline constexpr char kProfileDegreePrefix[] = "PROFILEDEGREE_";
inline constexpr char kFlatnessRatioPrefix[] = "FLATNESSRATIO_";
inline constexpr char kCircleHollownessPrefix[] = "CIRCLEHOLLOWNESS_";
inline constexpr char kPolyHollownessPrefix[] = "POLYHOLLOWNESS_";
inline constexpr char kParallelPrefix[] = "PARALLEL_";
inline constexpr char kParallel4Prefix[] = "PARALLEL4_";
inline constexpr char kVerticalPrefix[] = "VERTICAL_";
inline constexpr char kRectanglePrefix[] = "RECTANGLE_";
inline constexpr char kEllipsePrefix[] = "ELLIPSE_";
inline constexpr char kCirclePrefix[] = "CIRCLE_";
inline constexpr char kLinePrefix[] = "LINE_";
inline constexpr char kLine3PointPrefix[] = "LINE3P_";
inline constexpr char kArrowPrefix[] = "ARROW_";
inline constexpr char kPolyPrefix[] = "POLY_";
inline constexpr char kCurve1Prefix[] = "CURVE1_";
inline constexpr char kCurve2Prefix[] = "CURVE2_";
inline constexpr char kLineMultiPrefix[] = "LINEMULTI_";
inline constexpr char kTextPrefix[] = "TEXT_"; // the text tool's pen

// Frames of the next dark-field and flat-field capture of the camera side bar.
inline constexpr IntKey kDarkFieldFrames{"CameraDfc", "Num", 5, 1, 99, OutOfRange::ClampUnsigned};
inline constexpr IntKey kFlatFieldFrames{"CameraFfc", "Num", 5, 1, 99, OutOfRange::ClampUnsigned};

// The camera side bar: the variant and the camera facts it was last built for (read as truths: any
// number but 0 is 1), each group's collapsed state ("Collapse<group id>") and whether a group is
// listed at all (one key per group number).
inline constexpr char kCameraPaneSection[] = "CameraPane";
// Default: the configured variant (given by the caller).
inline constexpr IntKey kSideBarVariant{kCameraPaneSection, "DeviceType", 0};
inline constexpr IntKey kSideBarFormatType{kCameraPaneSection, "FormatType", 1};
inline constexpr IntKey kSideBarColorMode{kCameraPaneSection, "ColorMode", 1};
inline constexpr IntKey kSideBarIsCool{kCameraPaneSection, "IsCool", 1};
inline constexpr IntKey kSideBarSupportBps{kCameraPaneSection, "SupportBps", 0};
inline constexpr IntKey kSideBarSupportAF{kCameraPaneSection, "SupportAF", 0};
inline constexpr IntKey kSideBarSupportCG{kCameraPaneSection, "SupportCG", 0};
inline constexpr IntKey kSideBarPrecise{kCameraPaneSection, "Precise", 0};
inline constexpr IntKey kSideBarGroupCollapsed{kCameraPaneSection, "Collapse%1", 1};
inline constexpr IntKey kSideBarGroupListed{"CameraSidebar", "%1", 1};
// The capture-resolution group's capture format of snapshots and recordings (0 RGB24, 1 RAW, 2 RGB48).
inline constexpr IntKey kCameraPreviewCapture{"CameraPreview", "eCapture", 0, 0, 2, OutOfRange::UseDefault};
// The camera histogram's scale: 0 linear, otherwise logarithmic.
inline constexpr IntKey kCameraHistogramScale{"CameraHistogram", "Type", 0};

// Time lapse (the time-lapse dialog's values) and the capture log of queued saves.
inline constexpr BoolKey kTimeLapseEveryFrame{kAutoSection, "CaptureAll", false};
inline constexpr IntKey kTimeLapseSlot{kAutoSection, "Slot", 6, 1, 3600};
inline constexpr BoolKey kTimeLapseUseTotal{kAutoSection, "Limit", true};
inline constexpr IntKey kTimeLapseTotal{kAutoSection, "Times", 100, 1, 99999};
inline constexpr BoolKey kTimeLapseSequenceEnable{kAutoSection, "SeqEnable", false};
inline constexpr IntKey kTimeLapseSequenceStart{kAutoSection, "SeqStart", 1, 0};
inline constexpr BoolKey kCaptureLogEnable{"Timestamp", "Txt", false};

// Recording's own keys: batch recording and how AVI and MP4 files are encoded.
inline constexpr char kBatchRecordSection[] = "BatchRecord";
inline constexpr IntKey kBatchRecordCount{kBatchRecordSection, "Number", 10, 2, 10000};
inline constexpr IntKey kBatchRecordInterval{kBatchRecordSection, "Inteval", 10, 0, 36000,
                                             OutOfRange::UseHigh};
inline constexpr IntKey kRecordAviCodec{kRecordSection, "AviCodec", 1, 0, 1}; // 0 uncompressed, 1 MJPEG
inline constexpr IntKey kRecordMjpegQuality{kRecordSection, "MjpegQuality", 90, 1, 100};
inline constexpr IntKey kRecordMp4Quality{kRecordSection, "Mp4Quality", 23, 0, 51};
inline constexpr IntKey kRecordMp4Speed{kRecordSection, "Mp4Speed", 2, 0, 8}; // libx264 preset index
inline constexpr IntKey kRecordMp4KeyInterval{kRecordSection, "Mp4KeyInterval", 50, 1, 1000};

// The trigger group: capture format (3 and above read as 0), trigger source (with and without I/O
// lines), the sequence count and whether software triggers mix into external mode.
inline constexpr char kCameraTriggerSection[] = "CameraTrigger";
inline constexpr IntKey kTriggerCaptureFormat{kCameraTriggerSection, "eCapture", 0, 0, 2,
                                              OutOfRange::UseDefault};
inline constexpr IntKey kTriggerIoSource{kCameraTriggerSection, "IoSource", 0, 0, 5};
inline constexpr IntKey kTriggerSource{kCameraTriggerSection, "Source", 0, 0, 1};
inline constexpr IntKey kTriggerSequenceCount{kCameraTriggerSection, "SeqNum", 1};
inline constexpr BoolKey kTriggerMix{kSettingsSection, "TriggerMix", false};
// The ST4 test's pulse length in milliseconds.
inline constexpr IntKey kSt4PulseDuration{kSettingsSection, "St4DlgDuration", 2000, 100, 60000};
// The camera I/O sheet's first page, and the sequencer's named step lists.
inline constexpr IntKey kIoControlPage{"IoControl", "Page", 0, 0, 1};
inline constexpr BinaryKey kSequencerPresets{"Sequencer", "save"};

// The Misc preferences page's keys that nothing else declares (the others stand in their groups).
inline constexpr IntKey kScreenSaver{kSettingsSection, "ScreenSaver", 1};
inline constexpr BoolKey kCsvUtf8{kSettingsSection, "CSVUTF8", false};
inline constexpr IntKey kSaveCurrentDirectory{kSettingsSection, "SaveCurrentDirectory", 1};
// The folder the Folders pane showed last, chosen again at the next start when SaveCurrentDirectory is set.
inline constexpr StringKey kRememberedDirectory{kNamingSection, "dir"};
inline constexpr BoolKey kStitchAutoCrop{kStitchSection, "AutoCrop", true};
// The camera side bar's live stacking group: frames held (1..99), 0 Additive or else Average, 0 Planet
// or else DeepSky, and whether frames are aligned.
inline constexpr IntKey kLiveStackNumber{kLiveStackSection, "Number", 10, 1, 99};
inline constexpr IntKey kLiveStackMode{kLiveStackSection, "Mode", 0};
inline constexpr IntKey kLiveStackType{kLiveStackSection, "Type", 0};
inline constexpr BoolKey kLiveStackAlign{kLiveStackSection, "Align", true};
// The stitching job's options (the combo indices and slider positions of its two option pages).
inline constexpr IntKey kStitchDirection{kStitchSection, "Direction", 0, 0, 2};
inline constexpr IntKey kStitchWrapType{kStitchSection, "Wraptype", 1, 0, 6};
inline constexpr IntKey kStitchSeamFinder{kStitchSection, "SeamFinder", 2, 0, 3};
inline constexpr IntKey kStitchExposureCompensation{kStitchSection, "ExposureCompensation", 2, 0, 2};
inline constexpr IntKey kStitchBundleAdjust{kStitchSection, "BundleAdjust", 0, 0, 1};
inline constexpr IntKey kStitchMatchConfidence{kStitchSection, "matchconf", 65, 1, 100};
inline constexpr IntKey kStitchPanoramaConfidence{kStitchSection, "confthresh", 100, 1, 100};
inline constexpr IntKey kStitchMatchStrength{kStitchSection, "matchstrength", 25, 0, 100};
inline constexpr IntKey kStitchBlendStrength{kStitchSection, "blendstrength", 5, 0, 100};
inline constexpr BoolKey kStitchNoAutoExposure{kStitchSection, "DisableAutoExpo", true};
inline constexpr BoolKey kStitchResolution{kStitchSection, "Res", true};
inline constexpr char kEdfSection[] = "EDF";
inline constexpr BoolKey kEdfNoAutoExposure{kEdfSection, "DisableAutoExpo", true};
inline constexpr BoolKey kEdfResolution{kEdfSection, "Res", true};
inline constexpr IntKey kEdfMethod{kEdfSection, "Method", 0, 0, 2};
// The live focus-stacking window's inset: its width as a choice of the preferences (0..6 give 40
// down to 10 percent; any other value the default, 25 percent) and the corner it sits in.
inline constexpr IntKey kEdfSize{kEdfSection, "Size", 3, 0, 6, OutOfRange::UseDefault};
inline constexpr IntKey kEdfInsetCorner{kEdfSection, "Pos", 1, 1, 4, OutOfRange::ClampUnsigned};
inline constexpr BoolKey kExportShowDialog{kExportSection, "ShowDlg", true};
// The focus-stacking wizard: the single pass's automatic reference, the pyramid gains per method
// (suffix 0 or 1), the align mode and the rotation slider's position.
inline constexpr BoolKey kEdfAutoReference{kEdfSection, "AutoRef", true};
inline constexpr IntKey kEdfPyramidBrightness{"EdfPyd", "Brightness%1", 107, 10, 240};
inline constexpr IntKey kEdfPyramidForeground{"EdfPyd", "Foreground%1", 125, 10, 240};
inline constexpr IntKey kEdfPyramidBackground{"EdfPyd", "Background%1", 93, 10, 240};
inline constexpr IntKey kEdfAlignMode{"EdfAlign", "AutoAlign", 0, 0, 2};
inline constexpr IntKey kEdfMaxAnglePosition{"EdfAlign", "MaxAngleP", 101};
// The wizard also offers depth-map stacking (method 3) on the same stored method; the live window and
// the preferences keep reading it through kEdfMethod, which clamps it to their three methods.
inline constexpr IntKey kEdfWizardMethod{kEdfSection, "Method", 0, 0, 3};
// Depth-map stacking's options: vote levels, island size, the depth map's low pass and the
// composite's high boost (thousandths), and the contrast stretch.
inline constexpr IntKey kEdfDepthVoteLevels{"EdfPydStack", "Depthmap", 3, 1, 5};
inline constexpr IntKey kEdfDepthIslands{"EdfPydStack", "Islands", 5, 1, 9};
inline constexpr IntKey kEdfDepthLowpass{"EdfPydStack", "Lowpass", 250, 100, 400};
inline constexpr IntKey kEdfDepthHighpass{"EdfPydStack", "Highpass", 750, 600, 900};
inline constexpr IntKey kEdfDepthContrast{"EdfPydStack", "Contrast", 5, 1, 9};

// The folder browser's order and icon size.
inline constexpr char kBrowseSection[] = "browse";
inline constexpr IntKey kBrowseSortBy{kBrowseSection, "sortby", 0, 0, 4, OutOfRange::UseDefault};
inline constexpr IntKey kBrowseSortMode{kBrowseSection, "sortmode", 0, 0, 1, OutOfRange::UseDefault};
inline constexpr IntKey kBrowseLargeMode{kBrowseSection, "bLargemode", 1};
// The plots: the live histogram pane's scale (nonzero linear, 0 logarithmic) and the surface plot's
// axes and lighting check boxes.
inline constexpr BoolKey kHistogramPaneLinear{"Histogram", "Linear", false};
inline constexpr BoolKey kSurfacePlotAxis{"3DDlg", "Axis", false};
inline constexpr BoolKey kSurfacePlotEnableLight{"3DDlg", "EnableLight", false};

// The processing module's clipping of Auto Level and Auto Contrast, in ten-thousandths (50: 0.5 %),
// kept in the "dadad" module key.
inline constexpr char kAdjustSection[] = "Adjust";
inline constexpr IntKey kAutoLevelLowClip{kAdjustSection,           "low_level", 50, 0, 9999,
                                          OutOfRange::ClampUnsigned};
inline constexpr IntKey kAutoLevelHighClip{kAdjustSection,           "high_level", 50, 0, 9999,
                                           OutOfRange::ClampUnsigned};
inline constexpr IntKey kAutoContrastLowClip{kAdjustSection, "low_contrast",           50, 0,
                                             9999,           OutOfRange::ClampUnsigned};
inline constexpr IntKey kAutoContrastHighClip{kAdjustSection, "high_contrast",          50, 0,
                                              9999,           OutOfRange::ClampUnsigned};

// The interpolation (0 bilinear, 1 bicubic) of the arbitrary rotation and of the image size,
// kept in the "dadad" module key.
inline constexpr IntKey kRotateQuality{"Rotate", "Quality", 0, 0, 1};
inline constexpr IntKey kImageScaleMethod{"ImageScale", "Method", 1, 0, 1};

// Count options (the choices of the last accepted Count Options dialog).
inline constexpr char kCountOptionsSection[] = "CountOptions";
inline constexpr IntKey kCountLabelColour{kCountOptionsSection, "color", 255};
inline constexpr IntKey kCountOutlineColour{kCountOptionsSection, "ocolor", 255};
inline constexpr IntKey kCountOutlineStyle{kCountOptionsSection, "os", 1, 0, 2};
inline constexpr IntKey kCountWithHoles{kCountOptionsSection, "withholes", 0};
inline constexpr IntKey kCountShape{kCountOptionsSection, "shape", 0, 0, 2};
inline constexpr IntKey kCountLabel{kCountOptionsSection, "label", 0, 0, 2};
inline constexpr IntKey kCountLabelType{kCountOptionsSection, "labeltype", 0, 0, 2};
inline constexpr IntKey kCountAreaFilter{kCountOptionsSection, "area", 0};
inline constexpr IntKey kCountPerimeterFilter{kCountOptionsSection, "perimeter", 0};
// Manual counting: the saved category sets (tag, digest and sets), the add dialog's last size and
// shape, numbering, and the image export's number size and weight.
inline constexpr char kCountManualSection[] = "CountManual";
inline constexpr BinaryKey kCountManualSets{kCountManualSection, "save"};
inline constexpr IntKey kCountManualSize{kCountManualSection, "size", 3, 1, 7};
inline constexpr IntKey kCountManualShape{kCountManualSection, "shape", 0, 0, 6};
inline constexpr BoolKey kCountManualNumbering{kCountManualSection, "showSeq", false};
inline constexpr IntKey kManualCountExportZoom{"ManualCountExport", "zoom", 100, 25, 400};
inline constexpr IntKey kManualCountExportWeight{"ManualCountExport", "weight", 1, 0, 2};
// The colour-cube count: tolerances per channel, the picking neighbourhood (1x1, 3x3, 5x5), the
// preview colour.
inline constexpr char kCountColourCubeSection[] = "CountColorCubeDlg";
inline constexpr IntKey kCountCubeToleranceRed{kCountColourCubeSection, "tr", 10, 0, 255};
inline constexpr IntKey kCountCubeToleranceGreen{kCountColourCubeSection, "tg", 10, 0, 255};
inline constexpr IntKey kCountCubeToleranceBlue{kCountColourCubeSection, "tb", 10, 0, 255};
inline constexpr IntKey kCountCubeNeighbourhood{kCountColourCubeSection, "average", 1, 0, 2};
inline constexpr IntKey kCountCubePreviewColour{kCountColourCubeSection, "zcolor", 0x00FF00};
// The filter sheet's pages, kept in the "dadad" module key; passes and strength are shared.
inline constexpr IntKey kFilterCurrentPage{"Share_Data", "CurrentPage", 0, 0, 3};
inline constexpr IntKey kFilterPasses{"Share_Data", "Passes", 1, 1, 10};
inline constexpr IntKey kFilterStrength{"Share_Data", "Strength", 1, 1, 10};
inline constexpr IntKey kEnhanceFilterType{"Enhance_Page", "FilterType", 0, 0, 8};
inline constexpr IntKey kEnhanceSize{"Enhance_Page", "StructType", 0, 0, 2};
inline constexpr IntKey kEnhanceTile{"Enhance_Page", "WindowSize", 128, 1, 256};
inline constexpr IntKey kEnhanceRank{"Enhance_Page", "MedianRank", 50, 1, 100};
inline constexpr BoolKey kEnhanceLocal{"Enhance_Page", "LocalEqualizeOrNot", false};
inline constexpr IntKey kEnhanceCurve{"Enhance_Page", "LocalEqualizeSelection", 0, 0, 3};
inline constexpr IntKey kEdgeFilterType{"Edge_Page", "FilterType", 0, 0, 6};
inline constexpr IntKey kEdgeSize{"Edge_Page", "StructType", 0, 0, 2};
inline constexpr IntKey kMorphologyOperation{"Morphological_Page", "FilterType", 0, 0, 9};
inline constexpr IntKey kMorphologyElement{"Morphological_Page", "StructTypeOne", 0, 0, 6};
inline constexpr IntKey kMorphologySize{"Morphological_Page", "StructTypeTwo", 0, 0, 2};
inline constexpr IntKey kMorphologyThreshold{"Morphological_Page", "Threshold", 50, 1, 100};
// The Kernel page: the list shown (0 convolution, 1 morphological), the operation of a
// morphological kernel, the selected kernel of each list; FirstOpen is 0 once the user kernel
// files were first written.
inline constexpr IntKey kKernelPageType{"Kernel_Page", "FilterType", 0, 0, 1};
inline constexpr IntKey kKernelOperation{"Kernel_Page", "KerFilterType", 0, 0, 3};
inline constexpr IntKey kKernelConvolutionIndex{"Kernel_Page", "ConvoluteStruct", 0, 0};
inline constexpr IntKey kKernelMorphologyIndex{"Kernel_Page", "MorphologicalStruct", 0, 0};
inline constexpr IntKey kFilterFirstOpen{"Share_Data", "FirstOpen", 1};
// Where Start Broadcast serves the live picture (loopback unless the user chose another address),
// and the broadcast Open Broadcast opened last.
inline constexpr StringKey kBroadcastAddress{kBroadcastSection, "Address", "127.0.0.1"};
inline constexpr IntKey kBroadcastPort{kBroadcastSection, "Port", 8090, 1, 65535};
inline constexpr StringKey kReceiveAddress{kBroadcastSection, "ReceiveAddress", "127.0.0.1"};
inline constexpr IntKey kReceivePort{kBroadcastSection, "ReceivePort", 8090, 1, 65535};

} // namespace settings
