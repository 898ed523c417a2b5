#pragma once
// The active document: the image document of the active image window and how that window shows it.
// Commands that act on "the active image" (processing, measuring, counting) ask this service, which
// the module owning the image windows offers through the module host, and never need the window's
// widget class.

#include <QPoint>
#include <QSize>

class ImageDocument;

// How a window shows a document's picture: where the picture's top-left pixel sits in the window
// (client coordinates, scrolling taken into account) and how many window pixels an image pixel
// takes (zoomNum / zoomDen).
struct DocumentMapping {
    QPoint origin;
    int zoomNum = 1;
    int zoomDen = 1;
    QSize pictureSize; // image pixels; empty while the window shows no picture

    // The window point over an image pixel's top-left corner.
    QPoint ImageToWindow(QPoint image) const;
    // The image pixel under a window point (it may lie outside the picture).
    QPoint WindowToImage(QPoint window) const;
    bool ContainsImagePoint(QPoint image) const;
};

class ActiveDocument {
public:
    virtual ~ActiveDocument() = default;
    // The document of the active image window; null when no image window is active.
    virtual ImageDocument* Document() = 0;
    // How the active image window shows its document; a default mapping when there is none.
    virtual DocumentMapping Mapping() = 0;
};
