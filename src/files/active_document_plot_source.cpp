#include "files/active_document_plot_source.h"

#include "document/active_document.h"
#include "document/image_document.h"
#include "document/image_window.h"
#include "platform/module_host.h"

namespace {

ImageDocument* ActiveImageDocument() {
    ModuleHost* host = ActiveModuleHost();
    ActiveDocument* active = host ? host->Find<ActiveDocument>() : nullptr;
    return active ? active->Document() : nullptr;
}

} // namespace

// The view of the window showing the active document, as the image windows' finder knows it (a
// window's ImageWindow is a child of its view, going with it).
QObject* ActiveDocumentPlotSource::ActiveWindow() {
    ImageDocument* document = ActiveImageDocument();
    ImageWindows* windows = document ? FindImageWindows() : nullptr;
    ImageWindow* window = windows ? windows->Showing(*document) : nullptr;
    return window ? window->parent() : nullptr;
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
