#pragma once
// The saving of camera frames that the image-file side provides to the camera window: quick save
// and Save As of the live window's frame (at preview or still size), of a finished still (a network
// camera's), and the save of a RAW frame. Each names the live window by its document and is
// installed once by the image-file side; an uninstalled one writes nothing and answers false.

#include "document/frame_metadata.h"
#include "image/packed_dib.h"

#include <QString>

#include <functional>

class ImageDocument;

struct LiveFrameSaving {
    // Grabs the live window's frame and writes it to the quick-save folder; the path written.
    std::function<bool(ImageDocument& liveDocument, QString* savedPath, bool still)> quickSaveLiveFrame;
    // Grabs the live window's frame and asks for a name and a format.
    std::function<bool(ImageDocument& liveDocument, bool still)> saveLiveFrameAs;
    // A finished image to the quick-save folder (measurements of a still: only its calibration).
    std::function<bool(ImageDocument& document, PackedDib& image, double calibration,
                       const FrameMetadata& metadata, bool captured, QString* savedPath, bool still)>
        quickSaveImage;
    // A finished image under a name the user chooses.
    std::function<bool(ImageDocument& document, PackedDib& image, double calibration, bool raw, bool still,
                       const FrameMetadata& metadata)>
        saveImageAs;
    // A RAW frame: the FITS save dialog in the astronomy mode, else the Save As dialog.
    std::function<void(PackedDib& frame, const FrameMetadata& metadata, bool astronomy)> saveRawFrame;
};

inline LiveFrameSaving& LiveFrameSavers() {
    static LiveFrameSaving savers;
    return savers;
}
