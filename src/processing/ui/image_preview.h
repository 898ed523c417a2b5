#pragma once
// A dialog's preview of an edit: each preview is the operation applied to the picture the dialog
// opened on, shown by the document's window over the document's picture, which stays as it was (its
// layers and listeners never see a preview). Cancel drops the preview; Commit records the result as
// one undo state and makes it the document's picture.

#include "processing/ui/image_edit_target.h"

class ImagePreview {
public:
    explicit ImagePreview(ImageEditTarget target);
    ~ImagePreview();
    ImagePreview(const ImagePreview&) = delete;
    ImagePreview& operator=(const ImagePreview&) = delete;

    // The picture the dialog opened on.
    const PackedDib& Original() const { return *original_; }
    // Shows the operation applied to the original; a failed operation shows the document's picture.
    bool Show(const ImageOperation& operation);
    // Drops the preview: the document's picture shows again.
    void Cancel();
    // Applies the operation to the original and commits it under the label; false (the document's
    // picture shown) when the operation fails.
    bool Commit(const QString& label, const ImageOperation& operation);
    // Commits the operation applied to the original and keeps previewing: later previews still start
    // from the original, and Cancel now shows the applied picture (the document's current state).
    bool Apply(const QString& label, const ImageOperation& operation);

private:
    // The operation applied to a copy of the original; null when it fails.
    std::unique_ptr<PackedDib> applied(const ImageOperation& operation) const;

    ImageEditTarget target_;
    std::unique_ptr<PackedDib> original_;
    bool done_ = false;
};
