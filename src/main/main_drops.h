#pragma once
// The main window's drop targets, one on the frame and one on its status bar: dropped image, own
// format and video files open in new windows, a dropped picture opens as a new image, and an image
// window dragged out of the program asks its window for a capture.

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class CMainFrame;
class QMimeData;
class QWidget;

// The drag format of an image window dragged by its picture (its window identity, 8 bytes, first).
inline const QString kDraggedImageMime =
    QStringLiteral("application/x-scope-{C78DE6ED-FB98-41ee-B8B9-6B88E12B65FD}");

// Drop effects as the drag answers them.
enum DropEffect : int { kDropEffectNone = 0, kDropEffectCopy = 1, kDropEffectMove = 2 };

// The dragged local files, in order; none when the drag offers no file list.
std::optional<QStringList> DroppedFileList(const QMimeData& data);

class COleDropTargetEx : public QObject {
    Q_OBJECT
public:
    // Watches target's drag events (target accepts drops from now on).
    COleDropTargetEx(CMainFrame& frame, QWidget* target);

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

    CMainFrame& frame_;
};

// Registers both targets; they live as children of the window they watch.
void RegisterMainDropTargets(CMainFrame& frame);
