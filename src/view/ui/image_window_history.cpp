/*
 * Installs a set of callbacks as the image history service, so that image windows reach one
 * HistoryRegistry. Registering a window enters its document and gives the document's history
 * callbacks bound to that window; a push then looks the document up and goes to its own history.
 * Counting steps are shown and removed through functions shared by the whole program.
 */
#include "view/ui/image_window_history.h"

#include "document/image_window.h"
#include "document/new_image_window.h"
#include "document/ui/view_history.h"
#include "document/ui/window_history_steps.h"

#include <QPointer>

namespace {

CountingWindowSteps& countingSteps() {
    static CountingWindowSteps steps;
    return steps;
}

// The window may go before its document's history is asked again: a guarded pointer answers no.
HistoryOwnerCallbacks callbacksOf(ImageWindow* window) {
    HistoryOwnerCallbacks callbacks;
    const QPointer<ImageWindow> guarded(window);
    // The shared functions are read when a step is shown, not when the window registers, so ones
    // set later still count; with none set the answer is false.
    callbacks.showCountingStep = [guarded](int index) {
        return guarded && countingSteps().show && countingSteps().show(*guarded, index);
    };
    callbacks.copyOut = [](const PackedDib& image) { OpenImageCopy(image); };
    callbacks.removeSteps = [guarded](const std::vector<int>& steps) {
        if (guarded && countingSteps().remove)
            countingSteps().remove(*guarded, steps);
    };
    return callbacks;
}

} // namespace

void SetCountingWindowSteps(CountingWindowSteps steps) {
    countingSteps() = std::move(steps);
}

ImageWindowHistory::ImageWindowHistory() {
    // The service's lambdas keep this bare pointer to a member, so they must not outlive the
    // object: the destructor puts an empty service in their place.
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
        // Every kind other than WholeImage ends here as a counting step, and an image passed with
        // it is dropped.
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
