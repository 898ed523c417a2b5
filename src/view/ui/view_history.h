#pragma once
// What an image view records in the undo history: its document (named by the view's title) and the
// states pushed when an image arrives or is replaced. The history subsystem installs the service;
// until it does, views record nothing.

#include "image/packed_dib.h"

#include <QString>

#include <functional>

class CScopeView;

struct ImageHistoryService {
    // Appends a document for the view under its name.
    std::function<void(const QString& name, CScopeView* view)> registerDocument;
    // Makes the view the history pane's owner and refills the pane.
    std::function<void(CScopeView* view)> showDocument;
    // Records a state: kind 0 with the image itself, other kinds a label without an image.
    std::function<bool(CScopeView* view, const QString& label, const PackedDib* image, int kind)> pushItem;
};

void SetImageHistoryService(ImageHistoryService service);
const ImageHistoryService& ImageHistory();
