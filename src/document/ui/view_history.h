#pragma once
// What an image view records in the undo history: its document (named by the view's title) and the
// states pushed when an image arrives or is replaced. The history subsystem installs the service;
// until it does, views record nothing.

#include "image/packed_dib.h"

#include <QString>

#include <functional>

class ImageWindow;

// Kinds of recorded states: the whole image, or nothing at all; a processing step records under a
// kind of its own (any other number), with its label alone.
namespace HistoryKind {
enum : int { NotRecorded = -1, WholeImage = 0 };
} // namespace HistoryKind

struct ImageHistoryService {
    // Appends the window's document under its name.
    std::function<void(const QString& name, ImageWindow& window)> registerDocument;
    // Makes the window the history pane's owner and refills the pane.
    std::function<void(ImageWindow& window)> showDocument;
    // Records a state: HistoryKind::WholeImage with the image itself, other kinds a label alone.
    std::function<bool(ImageWindow& window, const QString& label, const PackedDib* image, int kind)> pushItem;
    // Forgets the window's document (the window is being destroyed, or starts its history again).
    std::function<void(ImageWindow& window)> removeDocument;
};

void SetImageHistoryService(ImageHistoryService service);
const ImageHistoryService& ImageHistory();
