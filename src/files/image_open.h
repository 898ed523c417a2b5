#pragma once
// The road from a file name or URL to an image: the open dialog's filter, the preview image, the
// decisions of the document-open entry, and the image-file library step of a view's open.

#include "image/packed_dib.h"
#include "platform/fits_names.h"
#include "platform/paths.h"
#include "sdk/imagefile/image_file_info.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

struct FileFilterEntry {
    QString label;    // "Description (*.a;*.b)"
    QString patterns; // "*.a;*.b"
};

// "*.ext" patterns of every extension-table row of a format, joined by ";" in table order.
QString FormatPatterns(int formatId);
// The open dialog's filter: library formats 0..19 (16 skipped in astronomy mode), the mode's own
// formats, "all supported" (selected first) and all files.
std::vector<FileFilterEntry> BuildOpenFilter(bool astronomyMode, int* initialIndex);
QString FilterString(const std::vector<FileFilterEntry>& entries);

bool MatchesPattern(const QString& path, const QString& pattern);

// Readers of the system's own formats (registered by their owners); each returns an empty image
// when it cannot read the file.
struct OwnFormatReaders {
    std::function<PackedDib(const QString& path)> serFirstFrame;
    std::function<PackedDib(const QString& path)> fits;
    std::function<PackedDib(const QString& path)> tftImageOnly;
};
OwnFormatReaders& TheOwnFormatReaders();

// The preview of the open dialog: 24-bit for deep images; empty for no preview.
PackedDib LoadPreviewImage(const QString& path, bool astronomyMode);
// Where a preview of w x h goes in a client area, keeping its aspect ratio (1-pixel frame).
struct PreviewRect {
    int x, y, width, height;
};
PreviewRect PreviewPlacement(int imageWidth, int imageHeight, int clientWidth, int clientHeight);

// The result of the library step of a view's open.
struct LibraryOpenResult {
    PackedDib image;
    std::vector<std::uint8_t> measurement; // embedded measurement data, when asked for
    QString errorText;                     // the library's text when it gave no image
};
// Reads a file (or downloaded bytes) with the image-file library into the info record.
LibraryOpenResult OpenWithLibrary(const QString& path, const std::vector<std::uint8_t>* downloaded,
                                  ImageFileInfo& info, bool astronomyMode);

// The decision of the document-open entry for a path.
enum class OpenDecision { Ignore, ActivateExisting, NotFound, OpenSerWindow, OpenImageWindow };
struct OpenDecisionResult {
    OpenDecision decision = OpenDecision::Ignore;
    QString target; // link resolved
    int existingIndex = -1;
};
// openPaths: the paths of the windows that show a still image.
OpenDecisionResult DecideOpen(const QString& path, const QStringList& openPaths);
// Grey-calibration area of an opened image: the middle third.
struct GreyArea {
    float left, top, right, bottom;
};
GreyArea MiddleThird(int width, int height);

// Which reader a view's open step uses for a path.
enum class OpenReader { Ser, Fits, Tft, Library };
// FITS falls back to the library when the FITS reader rejects the file.
OpenReader ChooseOpenReader(const QString& path, bool astronomyMode);
