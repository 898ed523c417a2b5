#pragma once
// Saving frames of a live camera window: Quick Save of the current frame (raw frames straight to
// FITS or DNG, the others through the image roads under an automatic name) and the Save As loop of
// a frame that is not a view's own image (live frames and stills). The window supplies the grab,
// the calibration and its dialogs through the parameters.

#include "document/frame_metadata.h"
#include "document/live_frame_source.h"
#include "files/image_save.h"
#include "files/save_rules.h"
#include "image/packed_dib.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

// What the live view adds to Quick Save.
struct LiveQuickSaveRequest {
    bool still = false;
    std::uint32_t untitledNumber = 0;
    std::size_t layerSetSize = 0; // the live view's layer set (used when not still)
    std::function<std::size_t(double calibration)> calibrationOnlySize;
    // The rename step (image roads only): the name without extension; false = Cancel.
    std::function<bool(QString* name)> rename;
};

struct LiveSaveOutcome {
    bool written = false;
    QString path;
};

// Quick Save of the live frame. Raw frames go without the rename step to FITS (astronomy mode) or
// through the image-file library (DNG); other frames as QuickSaveImageFile writes images.
LiveSaveOutcome QuickSaveLiveFrame(const SaveEnvironment& env, const LiveFrameSource& source,
                                   const LiveQuickSaveRequest& request, bool astronomyMode);

// A raw frame written by itself to path: FITS in astronomy mode, else the image-file library.
bool WriteRawFrame(const QString& path, const PackedDib& image, const FrameMetadata& metadata,
                   bool astronomyMode);

// Save As of a frame: the dialog until written, cancelled or another format is asked for.
struct FrameSaveAsRequest {
    PackedDib* image = nullptr;
    double calibration = 0;
    bool raw = false;
    bool still = false;
    const FrameMetadata* metadata = nullptr;
    std::size_t layerSetSize = 0; // the view's layer set (the size probe when not still)
};
SaveResult SaveFrameAs(const SaveEnvironment& env, const FrameSaveAsRequest& request, const ShowSaveAs& show,
                       QString* chosenPath);
// Grabs the live frame (or the still) and runs SaveFrameAs on it; 0 when nothing was grabbed.
SaveResult SaveLiveFrameAs(const SaveEnvironment& env, const LiveFrameSource& source, bool still,
                           std::size_t layerSetSize, const ShowSaveAs& show, QString* chosenPath);
