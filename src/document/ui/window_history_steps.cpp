#include "document/ui/window_history_steps.h"

#include "document/image_window.h"
#include "document/ui/view_history.h"

// The document is registered under the title and shown, then the state recorded: the whole image
// with the image itself, other kinds with the label alone.
void RecordWindowHistory(ImageWindow& window, const QString& label, int kind) {
    const ImageHistoryService& history = ImageHistory();
    const ImageDocument& document = window.Document();
    if (history.registerDocument)
        history.registerDocument(document.Title(), window);
    if (history.showDocument)
        history.showDocument(window);
    if (history.pushItem)
        history.pushItem(window, label, kind == HistoryKind::WholeImage ? document.Image() : nullptr, kind);
}

void ShowWindowHistory(ImageWindow& window) {
    const ImageHistoryService& history = ImageHistory();
    if (history.registerDocument)
        history.registerDocument(window.Document().Title(), window);
    if (history.showDocument)
        history.showDocument(window);
}

void ForgetWindowHistory(ImageWindow& window) {
    if (ImageHistory().removeDocument)
        ImageHistory().removeDocument(window);
}
