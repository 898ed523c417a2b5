#pragma once
// Opening a finished picture in a new still-image window, for every subsystem that makes one (a
// capture, a composite, a scan, a count, the clipboard): a document is made holding it
// (`PictureDocuments`), then shown (`DocumentViews`); both are found through the module host.

#include "document/document_views.h"

#include <memory>

// Shows the document in a new window through the running program's DocumentViews; null, the document
// still the caller's, without one or when no window opened.
ImageWindow* ShowDocument(std::unique_ptr<ImageDocument>& document, ShowDocumentArgs args = {});
// A new untitled document holding the image, shown in a new window. Null when no window opened: the
// image is still the caller's.
ImageWindow* OpenImageWindow(PackedDib& image, NewPictureArgs args);
// The open-copy slot of the processing dialogs: a copy of the image in a new window; the caller's
// image is untouched, the copy is freed when no window opened.
ImageWindow* OpenImageCopy(const PackedDib& image);
