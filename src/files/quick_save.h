#pragma once
// Quick Save decisions: whether it applies, what it does for a view, the rename step's checks.

#include "platform/frame_kind.h"

#include <QString>

#include <cstddef>

// What Quick Save and Save know about a view.

struct QuickSaveView {
    FrameKind kind = FrameKind::Image;
    bool hasFile = false;
    QString path;
    int formatId = 0;
    bool hasImageData = false;
    bool imageModified = false;
    bool measurementsModifiedAndPresent = false;
    std::size_t layerSetSize = 0; // serialised size when it has a layer or a calibration, else 0
    int objectCount = 0;          // objects over all layers
    bool canGrabFrame = false;
};

bool IsImageKind(FrameKind kind);
bool CanQuickSave(const QuickSaveView& view, bool astronomyMode);

enum class QuickSaveAction {
    Nothing,
    RequestStill,  // live windows of cameras that need still capture
    SaveLiveFrame, // QuickSaveLiveFrame
    SaveNewImage,  // QuickSaveImage of a view without a file
    SaveInPlace,   // the view's own file keeps everything
    SaveCopy,      // a copy in the quick-save folder
};
QuickSaveAction ChooseQuickSaveAction(const QuickSaveView& view, bool astronomyMode, bool needsStill);

// Appends the extension (with or without dot) unless the name already ends with it.
void AppendExtensionIfMissing(QString& name, const QString& extension);
// The rename dialog's text: trailing white space removed, then trimmed.
QString CleanRenameText(const QString& text);
// Whether the cleaned text may become a file name (no < > : / \ | ? * or ").
bool IsAcceptableRename(const QString& text);
