#pragma once
// The windows the screenshots tool can draw. Each returns false, with the reason on stderr, when the
// window did not come up or the picture could not be written.

#include <QString>

#include <functional>

class ScopeAppCore;

// An image window inside an MDI area: caption, rulers with two manual grid lines and the mouse line.
bool ShootImageWindow(const QString& path);
// A playback window playing a generated clip, with its toolbar in the breeze icon theme.
bool ShootPlaybackWindow(const QString& path);

// The main window started as the program starts it, with a picture open, in a UI style (0..10):
// what is "main-window", "windows-dialog", "customize-dialog", "colour-popup" or "options-tree".
bool ShootMainWindow(const QString& what, int style, const QString& path);

// Starts the program as it starts itself, with the default identity; false (with the reason on
// stderr) when it did not come up.
bool StartProgramForShot(ScopeAppCore& core);
// The simulated camera's live window recording, with a watermark and markers over the video.
bool ShootRecordingWindow(const QString& path);

// Runs the event loop until done holds or ms have passed; done's last answer.
bool WaitUntil(const std::function<bool()>& done, int ms = 20000);
