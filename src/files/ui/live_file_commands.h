#pragma once
// Quick Save and Save As of a live camera window's document: the frame comes from the window's camera
// session, the writing from the file code.

#include "image/packed_dib.h"

#include <QString>

class ImageDocument;
class QDateTime;
struct FrameMetadata;

// Whether the camera session of the document's live window can give a frame now.
bool CanGrabLiveFrame(ImageDocument& document);
// Quick Save of the live frame (the still when still); the path in output when given.
bool QuickSaveLiveView(ImageDocument& document, QString* output, bool still);
// Save As of the live frame, or a still request for cameras that take their own stills.
void SaveAsFromLiveView(ImageDocument& document);
void SaveLiveViewFrameAs(ImageDocument& document, bool still);
// Save As of a frame that is not the document's own image (stills that arrive later).
void SaveFrameImageAs(ImageDocument& document, PackedDib& image, double calibration, bool raw, bool still,
                      const FrameMetadata* metadata);
// Quick Save of an image into the quick-save folder for the document; true when written.
bool QuickSaveImageOf(ImageDocument& document, PackedDib* image, double calibration,
                      const FrameMetadata* metadata, bool captured, QString* output, bool still,
                      const QDateTime* captureTime);
// Gives the camera window these savers (LiveFrameSavers), so that stills arriving later and RAW
// snapshots are saved by the same code as the file commands.
void InstallLiveFrameSavers();
