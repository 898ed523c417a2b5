#pragma once
// What the main window accepts from drops, the open-path message and Open Video, and the texts of
// a failed video start. The window itself is built elsewhere and calls these.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

// Whether a lone command-line argument names a file this program opens: a known image extension,
// "*.ser" and FITS names (IsFitsName) in astronomy mode, "*.tft" in microscope mode.
bool AcceptCommandLineFile(const QString& argument, bool astronomy,
                           const std::function<bool(const QString& extension)>& imageLibraryKnows);

const QStringList& VideoFilePatterns();
bool IsVideoFile(const QString& path);
// The mode's own formats: TFT (microscope); SER, FITS (astronomy).
bool IsOwnFormatFile(const QString& path, bool astronomyMode);
// FITS and SER in the microscope configuration: the open says they open in the astronomy one.
bool OpensOnlyInAstronomyMode(const QString& path, bool astronomyMode);
// The image-file library knows the extension.
bool IsKnownImageFile(const QString& path);

enum class DropAction { Ignore, OpenPath, OpenVideo };
DropAction ClassifyDroppedFile(const QString& path, bool astronomyMode);
// Drop effect for a file list: 2 (move) at the first acceptable file, else 0. Video files count
// only while no video window exists.
int DragEffectForFiles(const QStringList& files, bool astronomyMode, bool videoWindowExists);
struct DropPlan {
    QStringList openPaths;
    QStringList openVideos;
    bool handled() const { return !openPaths.isEmpty() || !openVideos.isEmpty(); }
};
DropPlan PlanFileDrop(const QStringList& files, bool astronomyMode);
// Text key for a failed video start.
const char* VideoStartFailureKey(std::uint32_t code);

// The main window's side of opening a path (the open-path message, the command line, a drop):
// what it asks of the windows it manages.
struct OpenPathHost {
    std::function<QStringList()> openViewPaths;  // paths of the windows with a still image
    std::function<void(int index)> activateView; // bring that window forward
    std::function<bool(const QString& target, bool serFrame)>
        createFrameAndOpen;                          // new window opens the target
    std::function<void(const QString& text)> inform; // information box
    bool astronomyMode = false;
};
// Opens a path or URL as the open-path message does; an empty path is ignored.
void HandleOpenPath(const QString& path, const OpenPathHost& host);
// A dropped file list: images and the mode's own files go to HandleOpenPath, videos to openVideo.
bool HandleFileDrop(const QStringList& files, bool astronomyMode, const OpenPathHost& host,
                    const std::function<void(const QString&)>& openVideo);
