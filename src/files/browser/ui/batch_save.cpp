#include "files/browser/ui/batch_save.h"

#include "config/app_identity.h"
#include "files/browser/ui/batch_save_dialog.h"
#include "files/image_document.h"
#include "files/ui/document_save.h"
#include "view/ui/scope_view.h"

namespace {

BatchSaveDialogRunner& Runner() {
    static BatchSaveDialogRunner runner;
    return runner;
}

} // namespace

void SetBatchSaveDialogRunner(BatchSaveDialogRunner runner) {
    Runner() = std::move(runner);
}

bool NeedsSaving(const CScopeView& view) {
    const ImageDocument& document = view.Document();
    return view.HasImage() && !IsLiveKind(view.Kind()) &&
           (document.ImageModified() || document.HasUnsavedMeasurements());
}

bool BatchSaveViews(const std::vector<CScopeView*>& views, QWidget* parent) {
    std::vector<BatchEntry> entries;
    for (CScopeView* view : views)
        entries.push_back({NeedsSaving(*view),
                           !view->Document().Path().isEmpty() && !view->Document().IsUrl(),
                           view->Document().UntitledNumber()});
    BatchNaming naming;
    if (BatchNeedsNames(entries)) {
        const std::optional<BatchNaming> chosen = Runner() ? Runner()(parent) : RunBatchSaveDialog(parent);
        if (!chosen)
            return false;
        naming = *chosen;
    }
    const std::vector<QString> paths = PlanBatchPaths(entries, naming);
    bool allSaved = true;
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (!entries[i].needsSaving)
            continue;
        ImageDocument& document = views[i]->Document();
        // A new name is taken by the window as the path written.
        const bool saved = paths[i].isEmpty() ? SaveInPlace(document) : SaveDocumentTo(document, paths[i]);
        allSaved = allSaved && saved && !NeedsSaving(*views[i]);
    }
    return allSaved;
}
