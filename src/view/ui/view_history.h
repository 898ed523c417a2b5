#pragma once
// What an image view records in the undo history: its document (named by the view's title) and the
// states pushed when an image arrives or is replaced. The history subsystem installs the service;
// until it does, views record nothing.

#include "image/packed_dib.h"

#include <QString>

#include <functional>

class CScopeView;

// Kinds of recorded states: the whole image, or nothing at all; a processing step records under a
// kind of its own (any other number), with its label alone.
namespace HistoryKind {
enum : int { NotRecorded = -1, WholeImage = 0 };
} // namespace HistoryKind

struct ImageHistoryService {
    // Appends a document for the view under its name.
    std::function<void(const QString& name, CScopeView* view)> registerDocument;
    // Makes the view the history pane's owner and refills the pane.
    std::function<void(CScopeView* view)> showDocument;
    // Records a state: HistoryKind::WholeImage with the image itself, other kinds a label alone.
    std::function<bool(CScopeView* view, const QString& label, const PackedDib* image, int kind)> pushItem;
    // Forgets the view's document (the view is being destroyed).
    std::function<void(CScopeView* view)> removeDocument;
};

void SetImageHistoryService(ImageHistoryService service);
const ImageHistoryService& ImageHistory();

// Records the view's document in the history: registered under its title and shown, then the state
// (the whole image with the image itself, other kinds with the label alone).
void RecordViewHistory(CScopeView& view, const QString& label, int kind);
