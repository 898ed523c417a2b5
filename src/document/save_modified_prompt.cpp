#include "document/save_modified_prompt.h"

#include "document/image_document.h"

namespace {

SaveModifiedPrompt::Ask& installed() {
    static SaveModifiedPrompt::Ask ask;
    return ask;
}

SaveModifiedPrompt::MakeDocument& documentMaker() {
    static SaveModifiedPrompt::MakeDocument make;
    return make;
}

} // namespace

void SaveModifiedPrompt::Install(Ask ask) {
    installed() = std::move(ask);
}

void SaveModifiedPrompt::InstallDocumentMaker(MakeDocument make) {
    documentMaker() = std::move(make);
}

bool SaveModifiedPrompt::MayClose(ImageDocument& document) {
    if (!document.ImageModified() && !document.MeasurementsModified())
        return true;
    return installed() ? installed()(document) : true;
}

bool SaveModifiedPrompt::MayDiscard(QObject* window, PackedDib picture) {
    if (picture.empty() || !documentMaker())
        return true;
    const std::unique_ptr<ImageDocument> document = documentMaker()();
    document->AttachWindow(window);
    document->SetImage(std::make_unique<PackedDib>(std::move(picture)));
    document->SetImageModified(true);
    return MayClose(*document);
}
