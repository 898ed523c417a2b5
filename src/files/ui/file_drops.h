#pragma once
// The drop targets of the main window, one on the window and one on its status bar: dropped image,
// own format and video files open in new windows, a dropped picture opens as a new image, and an
// image window dragged out of the program asks its window for a capture. What they ask of the main
// window goes through the module host (files/ui/file_window_access.h).

#include "document/dragged_view.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QMimeData;
class QWidget;

// The drag format of an image window dragged by its picture (document/dragged_view.h).
inline const QString& kDraggedImageMime = kDraggedViewMime;

// Drop effects as the drag answers them.
enum DropEffect : int { kDropEffectNone = 0, kDropEffectCopy = 1, kDropEffectMove = 2 };

// The dragged local files, in order; none when the drag offers no file list.
std::optional<QStringList> DroppedFileList(const QMimeData& data);

class COleDropTargetEx : public QObject {
    Q_OBJECT
public:
    // Watches target's drag events (target accepts drops from now on).
    explicit COleDropTargetEx(QWidget* target);

    // The effect offered while the drag is over the target (also when it enters).
    int OnDragOver(const QMimeData* data) const;
    // True when the drop did something.
    bool OnDrop(const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool RefusesEveryDrag() const;
    bool DropFiles(const QStringList& files);
    bool DropPicture(const QMimeData& data);
    void DropDraggedImage(const QMimeData& data);
};

// Registers a target on the main window and one on its status bar (when there is one); they live
// as children of the window they watch.
void RegisterFileDropTargets(QWidget* mainWindow, QWidget* statusBar);
