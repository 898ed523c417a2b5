#pragma once
// What the main toolbar's boxes show and change, offered through the module host by whoever holds
// the unit table, the magnification table and the target list; and how a chosen zoom reaches the
// active image window. The main window calls no subsystem: without this service the boxes keep
// their fixed items and the zoom box does nothing.

#include "mainframe/toolbar_box_items.h"

#include <QString>

#include <vector>

class QMdiSubWindow;

class ToolbarBoxSource {
public:
    virtual ~ToolbarBoxSource() = default;

    // The 24 length-unit slots (slot 0 pixels) and the current one.
    virtual std::vector<UnitChoice> Units() = 0;
    virtual int CurrentUnit() = 0;
    // Makes the slot the current unit, as the unit menus do.
    virtual void SelectUnit(int slot) = 0;

    // The magnification entries in table order and the current index (-1: none).
    virtual std::vector<MagnificationChoice> Magnifications() = 0;
    virtual int CurrentMagnification() = 0;
    virtual void SetCurrentMagnification(int index) = 0;

    // The astronomy target names in list order.
    virtual std::vector<QString> Targets() = 0;

    // Zooms the view of an image window to a percentage, or to fit mode -1, -2, -3; false when the
    // window shows no zoomable image.
    virtual bool ApplyZoom(QMdiSubWindow* window, int value) = 0;
};
