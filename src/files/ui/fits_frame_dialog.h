#pragma once
// Saving a captured frame as FITS, straight to a path or through the save dialog with the FITS
// types only.

#include "document/frame_metadata.h"
#include "image/packed_dib.h"

#include <QString>

#include <functional>

class QWidget;

// Without ask: writes to path, uncompressed, stretch from the profile. With ask: the save dialog
// proposes path and its choices are written. A failed write shows "ids_savefilefail3". True when
// written; *written receives the path then.
bool SaveFrameAsFitsDialog(const PackedDib& image, const FrameMetadata& metadata, bool ask,
                           const QString& path, QWidget* parent = nullptr, QString* written = nullptr);

// Replaces the error box (tests); null restores it.
void SetFitsFrameErrorHandlerForTesting(std::function<void(const QString& text)> handler);
