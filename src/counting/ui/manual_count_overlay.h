#pragma once
// A view's manual-count marks: the view's working list of categories, drawn and edited by clicks
// only while the manual counting window is attached to the view (the list stays with the view when
// the window moves on).

#include "counting/manual_count_sets.h"
#include "document/image_window.h"

class CCountManualDlg;

class ManualCountOverlay : public ViewOverlay {
public:
    std::vector<CountCategory> categories;
    CCountManualDlg* dialog = nullptr; // the attached counting window, or none

    bool HasSomethingToDraw(const ImageWindow& view) const override;
    void Draw(QPainter& painter, const ImageWindow& view) override;
    // Places a mark of the current category, or erases marks near the click; the press is taken
    // whenever a counting window is attached.
    bool MousePress(ImageWindow& view, QPoint client) override;
    std::optional<QCursor> MouseHover(ImageWindow& view, QPoint client) override;
};
