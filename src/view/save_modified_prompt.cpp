/*
 * Decides whether a modified document or a loose picture may go, by asking one callback shared by
 * the whole program. Until Install has set it, the answer is yes.
 */
#include "view/save_modified_prompt.h"

#include "files/document_factory.h"

#include "document/image_document.h"

namespace {

SaveModifiedPrompt::Ask& installed() {
    // A function-local static is built on first use, so Install may run at any time during
    // start-up.
    static SaveModifiedPrompt::Ask ask;
    return ask;
}

} // namespace

void SaveModifiedPrompt::Install(Ask ask) {
    installed() = std::move(ask);
}

bool SaveModifiedPrompt::MayClose(ImageDocument& document) {
    if (!document.ImageModified() && !document.MeasurementsModified())
        return true;
    return installed() ? installed()(document) : true;
}

bool SaveModifiedPrompt::MayDiscard(QObject* window, PackedDib picture) {
    if (picture.empty())
        return true;
    // The picture is wrapped in a temporary document marked as modified, so that MayClose puts the
    // same question for it.
    const std::unique_ptr<ImageDocument> document = NewImageDocument(FrameKind::Image);
    document->AttachWindow(window);
    document->SetImage(std::make_unique<PackedDib>(std::move(picture)));
    document->SetImageModified(true);
    return MayClose(*document);
}
