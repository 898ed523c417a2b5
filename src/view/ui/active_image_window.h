#pragma once
// The active-document service of the image windows: the document of the main window's active image
// window and how that window shows it.

#include "document/active_document.h"

class CScopeView;
class ModuleHost;

// How a view shows its document: the picture's origin in the viewport and the zoom (a live view's
// shown zoom), as the measurement layers map image pixels too.
DocumentMapping MappingOf(const CScopeView& view);

class ActiveImageWindow final : public ActiveDocument {
public:
    // Finds the active window in the host's window area each time it is asked.
    explicit ActiveImageWindow(ModuleHost& host) : host_(host) {}
    ImageDocument* Document() override;
    DocumentMapping Mapping() override;

private:
    CScopeView* activeView() const;

    ModuleHost& host_;
};
