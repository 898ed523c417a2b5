/*
 * Chooses the image windows that can be composed together and turns them into sources. Both ways
 * of choosing end in SameSizeQualifying, where the first qualifying view fixes the size for the
 * rest. SourcesOf then clones the pictures, so the composite does not share pixels with the
 * documents.
 */
#include "composite/colour/ui/colour_composite_sources.h"

#include "document/image_window.h"
#include "platform/frame_kind.h"

#include <QFileInfo>

namespace {

const PackedDib* PictureOf(const ImageWindow& view) {
    const PackedDib* image = view.Document().Image();
    return image && !image->empty() ? image : nullptr;
}

} // namespace

bool ViewQualifies(const ImageWindow& view) {
    const PackedDib* image = PictureOf(view);
    return image && QualifiesForColourComposite(*image);
}

std::vector<ImageWindow*> SameSizeQualifying(const std::vector<ImageWindow*>& views) {
    std::vector<ImageWindow*> out;
    for (ImageWindow* view : views) {
        if (!view || !ViewQualifies(*view))
            continue;
        // ViewQualifies has already ruled out a missing picture, here and for the stored first
        // view, so both dereferences hold.
        const PackedDib& image = *PictureOf(*view);
        if (!out.empty()) {
            const PackedDib& first = *PictureOf(*out.front());
            if (image.width() != first.width() || image.height() != first.height())
                continue;
        }
        out.push_back(view);
    }
    return out;
}

std::vector<ImageWindow*> CompositeViewsFrom(ImageWindow* active) {
    std::vector<ImageWindow*> order;
    if (active && !IsLiveKind(active->Kind())) {
        if (!ViewQualifies(*active) || active->Document().CompositeUse() != 0)
            return {};
        order.push_back(active); // the reference size
    }
    // The active window went in first so that its size decides. With open windows 800x600, 640x480
    // and an active 640x480, the order becomes active, 800x600, 640x480; the filter drops the
    // 800x600 one, and the last loop restores window order.
    for (ImageWindow* view : OpenStillImageWindows())
        if (view != active && !IsLiveKind(view->Kind()) && PictureOf(*view))
            order.push_back(view);
    std::vector<ImageWindow*> taken = SameSizeQualifying(order);
    // Back into open-window order, the active window among them.
    std::vector<ImageWindow*> inOrder;
    for (ImageWindow* view : OpenStillImageWindows())
        if (std::find(taken.begin(), taken.end(), view) != taken.end())
            inOrder.push_back(view);
    return inOrder;
}

std::vector<CompositeSource> SourcesOf(const std::vector<ImageWindow*>& views) {
    std::vector<CompositeSource> sources;
    for (ImageWindow* view : views) {
        const PackedDib* image = PictureOf(*view);
        if (!image)
            continue;
        PackedDib copy = image->Clone();
        // A failed copy is skipped, so the result can be shorter than the list of views.
        if (copy.empty())
            continue;
        const ImageDocument& document = view->Document();
        const QString name =
            document.Path().isEmpty() ? document.Title() : QFileInfo(document.Path()).fileName();
        sources.push_back({name.isEmpty() ? QStringLiteral("?") : name,
                           std::make_shared<const PackedDib>(std::move(copy)), document.Calibration()});
    }
    return sources;
}
