#pragma once
// The windows the screenshots tool can draw. Each returns false, with the reason on stderr, when the
// window did not come up or the picture could not be written.

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class CMainFrame;
class ScopeAppCore;

// An image window inside an MDI area: caption, rulers with two manual grid lines and the mouse line.
bool ShootImageWindow(const QString& path);
// A playback window playing a generated clip, with its toolbar in the breeze icon theme.
bool ShootPlaybackWindow(const QString& path);

// The main window started as the program starts it, with a picture open, in a UI style (0..10):
// what is "main-window", "windows-dialog", "customize-dialog", "colour-popup" or "options-tree".
bool ShootMainWindow(const QString& what, int style, const QString& path);

// The camera side bar with the simulated camera of that identifier handed over ("sim:uvc-fbs",
// "sim:net-check", "sim:trigger" ...; the further simulated cameras are listed for it).
bool ShootCameraSideBar(const QString& deviceId, const QString& path);
// The white-balance, exposure and black-balance areas over live video from the simulated camera, one
// of them just dragged.
bool ShootCameraAreas(const QString& path);

// The program StartProgram starts is the astronomy configuration.
void UseAstronomyConfiguration();
// Starts the program as it starts (image windows, main window, modules) with the default identity;
// false, with the reason on stderr, when it did not come up.
bool StartProgram(ScopeAppCore& core);
// The started program's main window, shown at that size.
CMainFrame& ShowMainWindow(ScopeAppCore& core, QSize size);
// Closes every child window, then the main window, and ends the program StartProgram started.
void CloseProgram(ScopeAppCore& core);
// The simulated camera's live window recording, with a watermark and markers over the video.
bool ShootRecordingWindow(const QString& path);

// The simulated camera's live window with a watermark: what is "watermark-menu" (the Camera menu),
// "watermark-rotate-dialog", "watermark-move-dialog" or "exposure-progress" (the main window with the
// exposure pane's progress bar).
bool ShootWatermarkPlace(const QString& what, const QString& path);
// The capture library's device dialog (0 properties, 1 format) on the simulated video device.
bool ShootDeviceDialog(int index, const QString& path);
// "time-lapse-dialog" or "sequence-options", as the camera window opens them.
bool ShootNamingDialog(const QString& what, const QString& path);

// The plots: "profile-window", "histogram-dialog", "histogram-pane", or the surface plot as
// "surface-quads", "surface-lines", "surface-triangles", "surface-false-colour", "surface-lit" or
// "surface-axes" (expanded, rulers shown).
bool ShootPlots(const QString& what, const QString& path);

// "measure-panes": the main window with two lines forming a composite object of a user-defined
// type, selected, and the Properties pane showing it; "scale-bar-length": the length dialog of
// Measure > Scale Bar on a calibrated picture.
bool ShootMeasurePanes(const QString& what, const QString& path);

// The dialog a menu command opens over a colour picture: "processing-dialog" (Brightness/Contrast),
// or "counting-dialog" (Segmentation & Count > RGB Histogram).
bool ShootCommandDialog(const QString& what, const QString& path);

// Daily tasks: "capture-window" (a still captured from the simulated microscope camera beside its live
// window), "edf-dialog" (Composite > EDF over three focus slices) or "folder-browser" (File > Browse
// on a folder of pictures).
bool ShootWorkflow(const QString& what, const QString& path);

// Loads the translation the program loads: the "lang" folder found where the program finds its data.
void LoadProgramTranslation();
// The text keys looked up since the translation was loaded that it lacks ("ids_...", "mnu_..."): a
// window drawn meanwhile may show them raw.
QStringList RawKeysLookedUp();

// Runs the event loop until done holds or ms have passed; done's last answer.
bool WaitUntil(const std::function<bool()>& done, int ms = 20000);
