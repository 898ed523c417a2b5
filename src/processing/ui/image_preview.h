#pragma once
// A dialog's preview on the view's own picture: each preview starts again from the picture the
// dialog opened on; Cancel puts that picture back byte for byte (and leaves the window's unsaved
// state alone); Commit records the last result as one undo state.

#include "processing/ui/image_edit_target.h"

class ImagePreview {
public:
    explicit ImagePreview(ImageEditTarget target);
    ~ImagePreview();
    ImagePreview(const ImagePreview&) = delete;
    ImagePreview& operator=(const ImagePreview&) = delete;

    // The picture the dialog opened on.
    const PackedDib& Original() const { return *original_; }
    // Shows the operation applied to the original; a failed operation shows the original.
    bool Show(const ImageOperation& operation);
    // Shows the original again.
    void Cancel();
    // Applies the operation to the original and commits it under the label; false (the original shown)
    // when the operation fails.
    bool Commit(const QString& label, const ImageOperation& operation);
    // Commits the operation applied to the original and keeps previewing: later previews still start
    // from the original, and Cancel now shows the applied picture (the window's current state).
    bool Apply(const QString& label, const ImageOperation& operation);

private:
    void showImage(std::unique_ptr<PackedDib> image);

    ImageEditTarget target_;
    std::unique_ptr<PackedDib> original_;
    std::unique_ptr<PackedDib> applied_; // the state Cancel returns to after Apply
    bool previewing_ = false;
    bool done_ = false;
};
