#pragma once
// The undo history of the image windows: the registry of the documents the Undo/Redo pane lists, and
// what a window does for its document's history that the document cannot do alone (a count result's
// counting steps, opening a copy). The document's own history does the edits
// (`ImageDocument::History()`); the window follows the document's signals.

#include "document/history_registry.h"

class ImageWindowHistory final {
public:
    // Installs itself as the views' history; the destructor uninstalls it.
    ImageWindowHistory();
    ~ImageWindowHistory();
    ImageWindowHistory(const ImageWindowHistory&) = delete;
    ImageWindowHistory& operator=(const ImageWindowHistory&) = delete;

    HistoryRegistry& Registry() { return registry_; }

private:
    HistoryRegistry registry_;
};
