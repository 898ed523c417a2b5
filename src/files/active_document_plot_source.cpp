/*
 * Answers the plots from whichever document is active at the moment of the call. Each method goes
 * from the module host to the document afresh and returns null as soon as a link is missing. The
 * layers handed out belong to the document, and no pointer is kept here between calls.
 */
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

// The window showing the active document, by the object its layers and measurement events name it.
QObject* ActiveDocumentPlotSource::ActiveWindow() {
    ImageDocument* document = ActiveImageDocument();
    ImageWindows* windows = document ? FindImageWindows() : nullptr;
    ImageWindow* window = windows ? windows->Showing(*document) : nullptr;
    return window ? window->EventObject() : nullptr;
}

// An empty bitmap is reported as null, so callers have one case to test.
const PackedDib* ActiveDocumentPlotSource::ActiveImage() {
    ImageDocument* document = ActiveImageDocument();
    const PackedDib* image = document ? document->Image() : nullptr;
    return image && !image->empty() ? image : nullptr;
}

LayerSet* ActiveDocumentPlotSource::ActiveLayers() {
    ImageDocument* document = ActiveImageDocument();
    return document ? &document->Layers() : nullptr;
}
