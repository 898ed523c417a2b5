#pragma once
// What the main window accepts from drops, the open-path message and Open Video, and the texts of
// a failed video start. The window itself is built elsewhere and calls these.

#include <QString>
#include <QStringList>

#include <cstdint>

const QStringList& VideoFilePatterns();
// "*.wmv;*.asf;..." with "*.ser;" in front in astronomy mode.
QString VideoPatternList(bool astronomyMode);
bool IsVideoFile(const QString& path);
// The mode's own formats: TFT (microscope); SER, FITS (astronomy).
bool IsOwnFormatFile(const QString& path, bool astronomyMode);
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
