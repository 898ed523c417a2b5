#pragma once
// The undo history of an image document, for the commands that change its picture (processing,
// cropping, counting): each edit ends as a state on the document's own history
// (`ImageDocument::History()`), and the window showing the document shows the state. Offered by the
// image-window module through the module host (`host.Find<ImageEditHistory>()`). A document is an
// image window's (`ActiveDocument::Document()`).

#include <QPoint>
#include <QString>

#include <memory>

class ImageDocument;
class PackedDib;

class ImageEditHistory {
public:
    virtual ~ImageEditHistory() = default;
    // Keeps the window's present picture as the state to go back to. Call it before a preview
    // changes the document's picture; Commit does it itself otherwise.
    virtual void Preserve(ImageDocument& document) = 0;
    // The window shows `image` and the history records it under `label` as the newest state (the
    // redo states go). `origin` is the picture's offset against the uncropped image: the measurement
    // objects move by its change, now and whenever undo or redo changes it again. False leaves window and
    // history as they were.
    virtual bool Commit(ImageDocument& document, const QString& label, std::unique_ptr<PackedDib> image,
                        QPoint origin = {}) = 0;
    // Puts the current state back into the window (a preview thrown away).
    virtual bool Restore(ImageDocument& document) = 0;
    // Drops the newest state; when it was current the window shows the one before.
    virtual bool DropLast(ImageDocument& document) = 0;
    // Opens a copy of an image in a new image window.
    virtual void OpenCopy(const PackedDib& image) = 0;
};
