#include "files/browser/ui/batch_save.h"

#include "config/app_identity.h"
#include "document/image_document.h"
#include "document/image_window.h"
#include "files/browser/ui/batch_save_dialog.h"
#include "files/ui/document_save.h"
#include "image/packed_dib.h"

namespace {

BatchSaveDialogRunner& Runner() {
    static BatchSaveDialogRunner runner;
    return runner;
}

BatchImage DescribeForNaming(const ImageDocument& document, std::uint32_t number) {
    BatchImage image;
    image.number = number;
    image.measurementSize = document.MeasurementDataSize();
    image.highDepth = document.Image() && dib_is_deep_color(document.Image()->bitCount());
    return image;
}

} // namespace

void SetBatchSaveDialogRunnerForTesting(BatchSaveDialogRunner runner) {
    Runner() = std::move(runner);
}

bool NeedsSaving(const ImageWindow& view) {
    const ImageDocument& document = view.Document();
    return view.HasImage() && !IsLiveKind(view.Kind()) &&
           (document.ImageModified() || document.HasUnsavedMeasurements());
}

bool BatchSaveViews(const std::vector<ImageWindow*>& views, QWidget* parent) {
    const bool astronomy = Identity().astronomyMode;
    std::vector<BatchEntry> entries;
    for (ImageWindow* view : views)
        entries.push_back({NeedsSaving(*view),
                           !view->Document().Path().isEmpty() && !view->Document().IsUrl(),
                           view->Document().UntitledNumber()});
    BatchNaming naming;
    if (BatchNeedsNames(entries)) {
        const std::optional<BatchNaming> chosen =
            Runner() ? Runner()(parent) : RunBatchSaveDialog(BatchNamingAtStart(astronomy), parent);
        if (!chosen)
            return false;
        naming = *chosen;
        KeepBatchNaming(naming, astronomy);
    }
    const std::vector<std::uint32_t> numbers = PlanBatchNumbers(entries, naming);
    bool allSaved = true;
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (!entries[i].needsSaving)
            continue;
        ImageDocument& document = views[i]->Document();
        bool saved = false;
        if (entries[i].hasFile) {
            saved = SaveInPlace(document);
        } else {
            // Named just before its write, so that a file written a moment ago (or one already in
            // the folder) is seen and the new name is numbered instead of replacing it.
            const QString path =
                BatchFilePath(naming, DescribeForNaming(document, numbers[i]), astronomy, nullptr);
            // A new name is taken by the window as the path written; the type follows its extension.
            saved = SaveDocumentTo(document, path);
        }
        allSaved = allSaved && saved && !NeedsSaving(*views[i]);
    }
    return allSaved;
}
