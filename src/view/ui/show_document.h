#pragma once
// The image-window module's DocumentViews (document/document_views.h): a document made and filled
// beforehand gets a new window over it, which the main window takes into its MDI area.

#include "document/document_views.h"

#include <functional>
#include <memory>

class CScopeFrame;
class QMdiSubWindow;

class ViewDocumentViews final : public DocumentViews {
public:
    // Hands a new window to the main window (with what the module follows of every image window);
    // null without a main window.
    using AddWindow = std::function<QMdiSubWindow*(std::unique_ptr<CScopeFrame> frame)>;
    explicit ViewDocumentViews(AddWindow addWindow) : addWindow_(std::move(addWindow)) {}

    ImageWindow* Show(std::unique_ptr<ImageDocument>& document, ShowDocumentArgs args) override;

private:
    AddWindow addWindow_;
};
