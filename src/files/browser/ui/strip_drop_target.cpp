/*
 * Handles file drops for a widget through COleDropTargetEx, except while the flag passed in says
 * the strip's own drag is running.
 */
#include "files/browser/ui/strip_drop_target.h"

#include "files/ui/file_drops.h"

#include <QEvent>
#include <QWidget>

namespace {

class StripDropTarget : public COleDropTargetEx {
public:
    StripDropTarget(QWidget* target, const bool& selfDrag) : COleDropTargetEx(target), selfDrag_(selfDrag) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (selfDrag_ && (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop)) {
            // Returning true ends the event here, so neither the base class nor the watched widget
            // sees it.
            event->ignore();
            return true;
        }
        return COleDropTargetEx::eventFilter(watched, event);
    }

private:
    // A reference, so each event sees the flag's current value.
    const bool& selfDrag_;
};

} // namespace

void WatchStripDrops(QWidget* target, const bool& selfDrag) {
    new StripDropTarget(target, selfDrag); // a child of target
}
