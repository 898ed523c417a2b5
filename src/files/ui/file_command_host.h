#pragma once
// What the files subsystem's commands need of the main window, which they reach only through this
// record: the parent of their dialogs, the area the image windows live in, new image windows, the
// main window's message queue, the Close All answer, the download dialog, the capture format and
// the recent-file list. The application fills it in once; every member may be empty.

#include "image/packed_dib.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class CRecentFileListEx;
class ImageDocument;
struct LiveFrameSource;
class QMdiArea;
class QMdiSubWindow;
class QObject;
class QWidget;

// What the Close All prompt already answered for every modified window.
enum class StandingSaveAnswer { Ask, Save, Discard, Cancel };

// A finished download of a web address.
struct UrlDownload {
    bool complete = false; // the whole file arrived
    std::vector<std::uint8_t> bytes;
    QString failure; // what to tell the user; empty when there is nothing to say (a cancel)
};

struct FileCommandHost {
    // The main window, parent of the dialogs; null before it exists.
    std::function<QWidget*()> mainWindow;
    // The area the image windows live in; null before it exists.
    std::function<QMdiArea*()> windowArea;
    // A new image window (a SER window when ser) made by the main window; null when none was made.
    std::function<QMdiSubWindow*(bool ser)> createImageWindow;
    // Shows a picture in a new image window, which takes it; false when no window opened.
    std::function<bool(PackedDib& picture)> openImageWindow;
    // Whether a live video window is open.
    std::function<bool()> videoWindowExists;
    // The main window's queue: a path to open, a video file to open, a command for a window.
    std::function<void(const QString& path)> postOpenPath;
    std::function<void(const QString& path)> postOpenVideo;
    std::function<void(QObject* window, unsigned command)> postCommand;
    // The frame a SER window shows (0-based) and its count, for the status bar.
    std::function<void(std::int64_t index, std::int64_t count)> showSerPosition;
    std::function<StandingSaveAnswer()> standingSaveAnswer;
    // Downloads a web address while the progress dialog shows.
    std::function<UrlDownload(const QString& url, QWidget* parent)> download;
    // The capture format of the live windows (kCaptureRGB24, RAW, ...).
    std::function<int()> captureFormat;
    // The File menu's recent-file list; null before it exists.
    std::function<CRecentFileListEx*()> recentFiles;
    // The camera side of live windows, filled in by whoever owns the camera windows; each names the
    // live window by its document.
    // Whether the document's live window can hand over a frame now.
    std::function<bool(ImageDocument& document)> canGrabLiveFrame;
    // The frames of the live window's camera session; false when the window shows no camera.
    std::function<bool(ImageDocument& document, LiveFrameSource* source)> liveFrameSource;
    // The document of the current camera window; null when none.
    std::function<ImageDocument*()> currentCameraDocument;
    // Whether the window's camera takes its own stills, and asking it for one (a SnapTarget).
    std::function<bool(const ImageDocument& document)> needsCameraStill;
    std::function<bool(ImageDocument& document, int target)> requestCameraStill;
};

void SetFileCommandHost(FileCommandHost host);
const FileCommandHost& FileHost();

// The parent of the file dialogs and boxes: the main window, or none.
QWidget* FileDialogParent();
// Adds a path to the recent-file list when there is one.
void AddRecentFile(const QString& path);
