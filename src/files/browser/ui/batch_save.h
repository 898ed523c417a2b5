#pragma once
// Batch Save: every listed image window with unsaved changes is saved in one go; those with a file
// are rewritten in place, those without get automatic names in one folder chosen once in a dialog;
// a name already taken in that folder is numbered "(n)", never replaced.

#include "files/browser/batch_naming.h"

#include <functional>
#include <optional>
#include <vector>

class ImageWindow;
class QWidget;

// Whether the window holds an image with unsaved changes.
bool NeedsSaving(const ImageWindow& view);
// True when afterwards no listed window needs saving; false when the dialog was cancelled or a
// save failed.
bool BatchSaveViews(const std::vector<ImageWindow*>& views, QWidget* parent);

// The dialog's answer; nothing when cancelled. Tests answer it themselves.
using BatchSaveDialogRunner = std::function<std::optional<BatchNaming>(QWidget* parent)>;
void SetBatchSaveDialogRunnerForTesting(BatchSaveDialogRunner runner);
