#pragma once
// The undo history of the image windows: the registry of the documents the Undo/Redo pane lists,
// what a view does for its document's history (show a state, copy its picture, open a copy), and the
// edit-history service the image-window module offers to the commands that change pictures.

#include "document/image_history.h"
#include "view/history_registry.h"

#include <functional>
#include <vector>

class ImageWindow;

class ImageWindowHistory final : public ImageEditHistory {
public:
    // Installs itself as the views' history; the destructor uninstalls it.
    ImageWindowHistory();
    ~ImageWindowHistory() override;
    ImageWindowHistory(const ImageWindowHistory&) = delete;
    ImageWindowHistory& operator=(const ImageWindowHistory&) = delete;

    HistoryRegistry& Registry() { return registry_; }

    void Preserve(ImageDocument& document) override;
    bool Commit(ImageDocument& document, const QString& label, std::unique_ptr<PackedDib> image,
                QPoint origin = {}) override;
    bool Restore(ImageDocument& document) override;
    bool DropLast(ImageDocument& document) override;
    void OpenCopy(const PackedDib& image) override;

private:
    HistoryRegistry registry_;
};

// Shows a recorded state in the window: a copy of its picture, and, outside astronomy mode, the
// measurement objects moved by the change of origin. False (the window unchanged) for a state
// without picture.
bool ShowHistoryState(ImageWindow& window, const HistoryItem& item);
