#include "view/ui/image_window_history.h"

#include "config/app_identity.h"
#include "document/image_window.h"
#include "document/new_image_window.h"
#include "measure/model/layer_set.h"
#include "view/ui/scope_view.h"
#include "view/ui/view_history.h"
#include "view/ui/window_history_steps.h"

namespace {

CScopeView* viewOf(ImageDocument& document) {
    return qobject_cast<CScopeView*>(document.Window());
}

// Moves the measurement objects with the picture when its origin in the uncropped image changes.
void moveOrigin(ImageDocument& document, QPoint origin) {
    const QPoint old = document.Origin();
    if (origin == old)
        return;
    document.SetOrigin(origin);
    if (Identity().astronomyMode)
        return;
    // OffsetShapes takes the shift of the picture's origin; the objects move the other way.
    const QPoint shift = origin - old;
    document.Layers().OffsetShapes(shift.x(), shift.y());
    document.SetMeasurementsModified(true);
}

CountingWindowSteps& countingSteps() {
    static CountingWindowSteps steps;
    return steps;
}

HistoryOwnerCallbacks callbacksOf(ImageWindow* window) {
    HistoryOwnerCallbacks callbacks;
    callbacks.restoreItem = [window](const HistoryItem& item, int index) {
        if (item.kind == HistoryItemKind::CountingStep)
            return countingSteps().show && countingSteps().show(*window, index);
        return ShowHistoryState(*window, item);
    };
    callbacks.materialise = [window]() -> std::unique_ptr<PackedDib> {
        const PackedDib* image = window->Document().Image();
        if (!image)
            return nullptr;
        return std::make_unique<PackedDib>(image->Clone());
    };
    callbacks.copyOut = [](const PackedDib& image) { OpenImageCopy(image); };
    callbacks.removeSteps = [window](HistoryItemKind, const std::vector<int>& steps) {
        if (countingSteps().remove)
            countingSteps().remove(*window, steps);
    };
    return callbacks;
}

} // namespace

void SetCountingWindowSteps(CountingWindowSteps steps) {
    countingSteps() = std::move(steps);
}

bool ShowHistoryState(ImageWindow& window, const HistoryItem& item) {
    if (item.kind != HistoryItemKind::ImageSnapshot || !item.image)
        return false;
    auto copy = std::make_unique<PackedDib>(item.image->Clone());
    if (copy->empty())
        return false;
    moveOrigin(window.Document(), item.origin);
    window.SetImage(std::move(copy));
    return true;
}

ImageWindowHistory::ImageWindowHistory() {
    HistoryRegistry* registry = &registry_;
    ImageHistoryService service;
    service.registerDocument = [registry](const QString& name, ImageWindow& window) {
        registry->RegisterDocument(name, window.Document());
        window.Document().History().SetOwnerCallbacks(callbacksOf(&window));
    };
    service.showDocument = [registry](ImageWindow& window) { registry->ShowDocument(&window.Document()); };
    service.pushItem = [registry](ImageWindow& window, const QString& label, const PackedDib* image,
                                  int kind) {
        DocumentHistory* history = registry->Find(&window.Document());
        if (!history)
            return false;
        if (kind == HistoryKind::WholeImage)
            return history->Push(label, image, HistoryItemKind::ImageSnapshot, window.ImageOrigin());
        return history->Push(label, nullptr, HistoryItemKind::CountingStep);
    };
    // The window goes or a counting session starts its history again: the states go with the entry.
    service.removeDocument = [registry](ImageWindow& window) {
        registry->RemoveDocument(window.Document());
        window.Document().History().Clear();
    };
    SetImageHistoryService(std::move(service));
}

ImageWindowHistory::~ImageWindowHistory() {
    SetImageHistoryService({});
}

// The edits work on the document's own history; only documents the pane lists take part, as before
// a document's first picture is recorded nothing is there to go back to.
void ImageWindowHistory::Preserve(ImageDocument& document) {
    if (DocumentHistory* history = registry_.Find(&document))
        history->Preserve();
}

bool ImageWindowHistory::Commit(ImageDocument& document, const QString& label,
                                std::unique_ptr<PackedDib> image, QPoint origin) {
    CScopeView* view = viewOf(document);
    DocumentHistory* history = registry_.Find(&document);
    if (!view || !history || !image || image->empty())
        return false;
    auto kept = std::make_shared<PackedDib>(image->Clone());
    if (kept->empty())
        return false;
    // The history takes its state (and keeps the first one) while the view still shows the old picture.
    if (!history->PushTaking(label, std::move(kept), origin))
        return false;
    moveOrigin(document, origin);
    view->SetImage(std::move(image));
    return true;
}

bool ImageWindowHistory::Restore(ImageDocument& document) {
    DocumentHistory* history = registry_.Find(&document);
    return history && history->RestoreCurrent();
}

bool ImageWindowHistory::DropLast(ImageDocument& document) {
    DocumentHistory* history = registry_.Find(&document);
    return history && history->Pop();
}

void ImageWindowHistory::OpenCopy(const PackedDib& image) {
    OpenImageCopy(image);
}
