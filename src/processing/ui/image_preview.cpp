#include "processing/ui/image_preview.h"

#include "view/image_history.h"
#include "view/ui/scope_view.h"

ImagePreview::ImagePreview(ImageEditTarget target)
    : target_(target), original_(std::make_unique<PackedDib>(target.Image().Clone())) {
    // The history keeps the state before the first change while the view still shows it.
    target_.history->Preserve(target_.view->Document());
}

ImagePreview::~ImagePreview() {
    if (!done_)
        Cancel();
}

void ImagePreview::showImage(std::unique_ptr<PackedDib> image) {
    const PackedDib* old = target_.view->Document().Image();
    const bool resized = !old || old->width() != image->width() || old->height() != image->height();
    target_.view->Document().SetImage(std::move(image));
    if (resized)
        target_.view->UpdateImageLayout(3);
    target_.view->RedrawImage();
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
    if (!target_.history->Commit(target_.view->Document(), label, std::move(copy),
                                 target_.view->ImageOrigin()))
        return false;
    applied_ = std::move(kept);
    target_.view->RedrawImage();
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
    done_ = target_.history->Commit(target_.view->Document(), label, std::move(copy),
                                    target_.view->ImageOrigin());
    target_.view->RedrawImage();
    return done_;
}
