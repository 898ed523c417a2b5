/*
 * Holds one process-wide question and asks it only when the image or its measurements have
 * changed; with none installed, closing is allowed.
 */
#include "document/save_modified_prompt.h"

#include "document/image_document.h"

namespace {

SaveModifiedPrompt::Ask& installed() {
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
