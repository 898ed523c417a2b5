#include "processing/ui/image_preview.h"

#include "document/image_history.h"
#include "document/image_window.h"

ImagePreview::ImagePreview(ImageEditTarget target)
    : target_(target), original_(std::make_unique<PackedDib>(target.Image().Clone())) {
    // The history keeps the state before the first change while the view still shows it.
    target_.history->Preserve(target_.window->Document());
}

ImagePreview::~ImagePreview() {
    if (!done_)
        Cancel();
}

void ImagePreview::showImage(std::unique_ptr<PackedDib> image) {
    const PackedDib* old = target_.window->Document().Image();
    const bool resized = !old || old->width() != image->width() || old->height() != image->height();
    target_.window->Document().SetImage(std::move(image));
    if (resized)
        target_.window->UpdateImageLayout(3);
    target_.window->RedrawImage();
}

bool ImagePreview::Show(const ImageOperation& operation) {
    auto copy = std::make_unique<PackedDib>(original_->Clone());
    if (copy->empty() || !operation(copy.get()) || copy->empty()) {
        if (previewing_)
            Cancel();
        return false;
    }
    previewing_ = true;
    showImage(std::move(copy));
    return true;
}

void ImagePreview::Cancel() {
    if (previewing_)
        showImage(std::make_unique<PackedDib>((applied_ ? applied_ : original_)->Clone()));
    previewing_ = false;
}

bool ImagePreview::Apply(const QString& label, const ImageOperation& operation) {
    auto copy = std::make_unique<PackedDib>(original_->Clone());
    if (copy->empty() || !operation(copy.get()) || copy->empty())
        return false;
    auto kept = std::make_unique<PackedDib>(copy->Clone());
    Cancel();
    if (!target_.history->Commit(target_.window->Document(), label, std::move(copy),
                                 target_.window->ImageOrigin()))
        return false;
    applied_ = std::move(kept);
    target_.window->RedrawImage();
    return true;
}

bool ImagePreview::Commit(const QString& label, const ImageOperation& operation) {
    auto copy = std::make_unique<PackedDib>(original_->Clone());
    if (copy->empty() || !operation(copy.get()) || copy->empty()) {
        Cancel();
        return false;
    }
    // The history's state before the change is the original, not the last preview.
    Cancel();
    done_ = target_.history->Commit(target_.window->Document(), label, std::move(copy),
                                    target_.window->ImageOrigin());
    target_.window->RedrawImage();
    return done_;
}
