#include "files/active_document_plot_source.h"

#include "document/active_document.h"
#include "document/image_document.h"
#include "platform/module_host.h"

namespace {

ImageDocument* ActiveImageDocument() {
    ModuleHost* host = ActiveModuleHost();
    ActiveDocument* active = host ? host->Find<ActiveDocument>() : nullptr;
    return active ? active->Document() : nullptr;
}

} // namespace

QObject* ActiveDocumentPlotSource::ActiveWindow() {
    ImageDocument* document = ActiveImageDocument();
    return document ? document->Window() : nullptr;
}

const PackedDib* ActiveDocumentPlotSource::ActiveImage() {
    ImageDocument* document = ActiveImageDocument();
    const PackedDib* image = document ? document->Image() : nullptr;
    return image && !image->empty() ? image : nullptr;
}

LayerSet* ActiveDocumentPlotSource::ActiveLayers() {
    ImageDocument* document = ActiveImageDocument();
    return document ? &document->Layers() : nullptr;
}
