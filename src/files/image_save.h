#pragma once
// The write step every save road ends in: picks the writer by the file name (TFT, FITS or the
// image-file library), decides whether the measurements travel inside the file, and reports a
// SaveResult. Also the tests whether a name can keep measurement data, the choice of an extension
// that can, window titles and the flags a result clears.

#include "document/frame_metadata.h"
#include "image/calibration.h"
#include "image/packed_dib.h"
#include "sdk/imagefile/image_file_info.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

using SaveResult = unsigned;
constexpr SaveResult kSavedMeasurements = 1;
constexpr SaveResult kSavedImage = 2;
constexpr SaveResult kSaveReselect = 4;
constexpr SaveResult kSaveCancelled = 8;

enum class ReminderAnswer { Continue = 1, Cancel = 2, Reselect = 3 };

// What the write step needs from the view and the other subsystems; every member may be empty.
struct SaveEnvironment {
    bool astronomyMode = false;
    bool viewCaptured = false; // the view's image came from a camera
    // The view's serialised layer set (empty when it has no layer and no calibration).
    std::function<std::vector<std::uint8_t>()> serializeMeasurements;
    // A calibration-only layer set for pixels per metre (empty at or below the epsilon).
    std::function<std::vector<std::uint8_t>(double calibration)> calibrationBlob;
    // System writers: TFT (true on success), FITS (0 on success).
    std::function<bool(const QString& path, const PackedDib& image, const ImageFileInfo& record,
                       bool withMeasurements)>
        writeTft;
    std::function<int(const QString& path, const PackedDib& image, const FrameMetadata& metadata, bool raw,
                      bool captured, double exposureSeconds, const ImageFileInfo& record)>
        writeFits;
    // The reminder that the chosen format cannot keep the measurements.
    std::function<ReminderAnswer(std::size_t length)> askReminder;
    // Draws the measurements into a copy (with `Settings`/`CaptureWithMeasurement` 0); empty = cancelled.
    std::function<PackedDib(const PackedDib& image, bool* cancelled)> renderMeasurements;
    // Shows a warning box.
    std::function<void(const QString& text)> warn;
};

SaveResult WriteImageFile(const SaveEnvironment& env, const QString& path, const PackedDib& image,
                          ImageFileInfo& record, bool captured, bool raw, bool withMeasurements);
SaveResult SaveWithMeasurements(const SaveEnvironment& env, const QString& path, PackedDib& image,
                                ImageFileInfo& record, bool captured, bool raw, bool force);
// Fotrix_Save with the time-stamp rule and a wait cursor for big images, a mono frame handed over as
// its grey picture; false for a null image.
bool SaveImageViaLibrary(const QString& path, const PackedDib& image, ImageFileInfo* record, bool waitCursor);

bool CanFormatKeepMeasurements(const QString& path, std::size_t length);
bool CanFileKeepMeasurements(const QString& path, std::size_t length);
// An extension with dot that keeps data of that length.
QString ChooseMeasurementExt(std::size_t length, bool fromSave, bool astronomyMode);

// "%s" (or "%1") of a translated text filled with an argument.
QString FormatLngx(const char* key, const QString& argument);

// The caption of an image window: the file name of the path (unescaped for a URL, without its
// query) with "*" when modified.
QString MakeWindowTitle(const QString& path, bool isUrl, bool modified);

// View flags a result clears.
constexpr std::uint32_t kImageModified = 0x10000000;
constexpr std::uint32_t kMeasurementsModified = 0x20000000;
// Clears the flags the result allows; true when a flag changed (the title needs updating).
bool ApplySaveResult(SaveResult result, std::uint32_t& viewFlags, bool imageKind,
                     bool measurementsForAnyKind = false);
