#pragma once
// Quick Save and Save As of a live camera window: the frame comes from the window's camera session,
// the roads from the file code.

#include "image/packed_dib.h"

#include <QString>

class CScopeView;
class QDateTime;
struct FrameMetadata;

// Whether the view's camera session can give a frame now.
bool CanGrabLiveFrame(CScopeView& view);
// Quick Save of the live frame (the still when still); the path in output when given.
bool QuickSaveLiveView(CScopeView& view, QString* output, bool still);
// Save As of the live frame, or a still request for cameras that take their own stills.
void SaveAsFromLiveView(CScopeView& view);
void SaveLiveViewFrameAs(CScopeView& view, bool still);
// Save As of a frame that is not the view's own image (stills that arrive later).
void SaveFrameImageAs(CScopeView& view, PackedDib& image, double calibration, bool raw, bool still,
                      const FrameMetadata* metadata);
// Quick Save of an image into the quick-save folder for the view; true when written.
bool QuickSaveImageOfView(CScopeView& view, PackedDib* image, double calibration,
                          const FrameMetadata* metadata, bool captured, QString* output, bool still,
                          const QDateTime* captureTime);
// Gives the camera window these roads (LiveFrameSavers), so that stills arriving later and RAW
// snapshots are saved by the same code as the file commands.
void InstallLiveFrameSavers();
