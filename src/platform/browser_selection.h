#pragma once
// The folder browser's selection, a service the browser offers through the module host: the
// composite jobs (stitching, HDR, colour composite, depth of field) take "the selected files of the
// browser" from here without knowing the browser's window.

#include <QString>
#include <QStringList>

class BrowserSelection {
public:
    virtual ~BrowserSelection() = default;
    // The image files of the selected items in display order (a link's target); empty without a browser.
    virtual QStringList SelectedFiles() const = 0;
    // The same in the order the user selected them (the colour composite's order).
    virtual QStringList SelectedFilesInSelectionOrder() const = 0;
    // Every item's image file in display order.
    virtual QStringList AllFiles() const = 0;
    // The folder shown; empty when none.
    virtual QString Folder() const = 0;
};
