#pragma once
// Edit > Copy of an image view without a current measurement layer: the picture, or the part the
// selection rectangle covers (edges rounded half up), goes onto the clipboard as a bitmap and as
// image data; a live window copies the frame it grabs now. A view with a current measurement layer
// copies its objects instead (view_object_clipboard.h).

class CScopeView;

bool CanCopyViewImage(const CScopeView& view);
bool CopyViewImage(const CScopeView& view);

// Edit > Deep Copy: the whole picture (a live window's frame grabbed now) with the document's
// measurements burned in by the measurement renderer the layer commands offer; without that
// renderer the command is disabled.
bool CanDeepCopyViewImage(const CScopeView& view);
bool DeepCopyViewImage(const CScopeView& view);
