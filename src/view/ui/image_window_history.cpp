#include "view/ui/image_window_history.h"

#include "config/app_identity.h"
#include "measure/model/layer_set.h"
#include "view/ui/open_image.h"
#include "view/ui/scope_view.h"
#include "view/ui/view_history.h"

namespace {

CScopeView* viewOf(ImageDocument& document) {
    return qobject_cast<CScopeView*>(document.Window());
}

// Moves the measurement objects with the picture when its origin in the uncropped image changes.
void moveOrigin(CScopeView& view, QPoint origin) {
    const QPoint old = view.ImageOrigin();
    if (origin == old)
        return;
    view.SetImageOrigin(origin);
    if (Identity().astronomyMode)
        return;
    // OffsetShapes takes the shift of the picture's origin; the objects move the other way.
    const QPoint shift = origin - old;
    view.Document().Layers().OffsetShapes(shift.x(), shift.y());
    view.Document().SetMeasurementsModified(true);
}

CountingHistorySteps& countingSteps() {
    static CountingHistorySteps steps;
    return steps;
}

HistoryOwnerCallbacks callbacksOf(CScopeView* view) {
    HistoryOwnerCallbacks callbacks;
    callbacks.restoreItem = [view](const HistoryItem& item, int index) {
        if (item.kind == HistoryItemKind::CountingStep)
            return countingSteps().show && countingSteps().show(*view, index);
        return ShowHistoryState(*view, item);
    };
    callbacks.materialise = [view]() -> std::unique_ptr<PackedDib> {
        const PackedDib* image = view->Document().Image();
        if (!image)
            return nullptr;
        return std::make_unique<PackedDib>(image->Clone());
    };
    callbacks.copyOut = [](const PackedDib& image) { OpenImageCopy(image); };
    callbacks.removeSteps = [view](HistoryItemKind, const std::vector<int>& steps) {
        if (countingSteps().remove)
            countingSteps().remove(*view, steps);
    };
    return callbacks;
}

} // namespace

void SetCountingHistorySteps(CountingHistorySteps steps) {
    countingSteps() = std::move(steps);
}

bool ShowHistoryState(CScopeView& view, const HistoryItem& item) {
    if (item.kind != HistoryItemKind::ImageSnapshot || !item.image)
        return false;
    auto copy = std::make_unique<PackedDib>(item.image->Clone());
    if (copy->empty())
        return false;
    moveOrigin(view, item.origin);
    view.SetImage(std::move(copy));
    return true;
}

ImageWindowHistory::ImageWindowHistory() {
    HistoryRegistry* registry = &registry_;
    ImageHistoryService service;
    service.registerDocument = [registry](const QString& name, CScopeView* view) {
        registry->RegisterDocument(name, view, callbacksOf(view));
    };
    service.showDocument = [registry](CScopeView* view) { registry->ShowDocument(view); };
    service.pushItem = [registry](CScopeView* view, const QString& label, const PackedDib* image, int kind) {
        if (kind == HistoryKind::WholeImage)
            return registry->PushItem(view, label, image, HistoryItemKind::ImageSnapshot,
                                      view->ImageOrigin());
        return registry->PushItem(view, label, nullptr, HistoryItemKind::CountingStep);
    };
    service.removeDocument = [registry](CScopeView* view) { registry->RemoveDocument(view); };
    SetImageHistoryService(std::move(service));
}

ImageWindowHistory::~ImageWindowHistory() {
    SetImageHistoryService({});
}

void ImageWindowHistory::Preserve(ImageDocument& document) {
    registry_.Preserve(viewOf(document));
}

bool ImageWindowHistory::Commit(ImageDocument& document, const QString& label,
                                std::unique_ptr<PackedDib> image, QPoint origin) {
    CScopeView* view = viewOf(document);
    if (!view || !image || image->empty() || !registry_.Find(view))
        return false;
    auto kept = std::make_shared<PackedDib>(image->Clone());
    if (kept->empty())
        return false;
    // The history takes its state (and keeps the first one) while the view still shows the old picture.
    if (!registry_.PushItemTaking(view, label, std::move(kept), origin))
        return false;
    moveOrigin(*view, origin);
    view->SetImage(std::move(image));
    return true;
}

bool ImageWindowHistory::Restore(ImageDocument& document) {
    return registry_.RestoreCurrent(viewOf(document));
}

bool ImageWindowHistory::DropLast(ImageDocument& document) {
    return registry_.PopItem(viewOf(document));
}

void ImageWindowHistory::OpenCopy(const PackedDib& image) {
    OpenImageCopy(image);
}
