/*
 * Puts a picture into a new document and shows that document in a window, using two services
 * looked up through the module host. Ownership is passed by reference, so after a failure the
 * caller can still hold what it passed in.
 */
#include "document/new_image_window.h"

#include "document/image_document.h"
#include "platform/module_host.h"

#include <cstring>

namespace {

template <class Service> Service* Find() {
    ModuleHost* host = ActiveModuleHost();
    return host ? host->Find<Service>() : nullptr;
}

} // namespace

ImageWindow* ShowDocument(std::unique_ptr<ImageDocument>& document, ShowDocumentArgs args) {
    DocumentViews* views = Find<DocumentViews>();
    return views && document ? views->Show(document, args) : nullptr;
}

ImageWindow* OpenImageWindow(PackedDib& image, NewPictureArgs args) {
    PictureDocuments* documents = Find<PictureDocuments>();
    // Both services are checked before the document is made, so the image stays untouched when no
    // window could be shown anyway.
    if (!documents || !Find<DocumentViews>() || image.empty())
        return nullptr;
    std::unique_ptr<ImageDocument> document = documents->MakeHolding(image, args);
    if (!document)
        return nullptr;
    ImageWindow* window = ShowDocument(document, {args.zoomNumerator, args.zoomDenominator});
    // A document still held here was not taken over by the view, so its picture can be moved back
    // into the caller's image.
    if (!window && document && document->ImageForWriting())
        image = std::move(*document->ImageForWriting()); // no window: the picture goes back
    return window;
}

ImageWindow* OpenImageCopy(const PackedDib& image) {
    if (image.empty())
        return nullptr;
    PackedDib copy = PackedDib::Allocate(image.size());
    if (copy.empty())
        return nullptr;
    // The window gets this local duplicate; if opening fails, a picture handed back lands in it
    // and is freed on return.
    std::memcpy(copy.data(), image.data(), image.size());
    return OpenImageWindow(copy, NewPictureArgs{});
}
