#pragma once
// What the main toolbar's boxes show and change, each offered through the module host by the module
// that holds the table: the length units (measurement module), the magnification entries
// (calibration module), the astronomy targets (camera module's target list), and the zoom of an
// image window (image-window module). The main window calls no subsystem: without a source a box
// keeps its fixed items, and the zoom box does nothing.

#include <QString>

#include <vector>

class QMdiSubWindow;

// One length-unit slot as the unit box shows it.
struct UnitChoice {
    QString name;
    QString abbreviation;
    bool inUse = false;
};

// One magnification entry as the magnification box shows it.
struct MagnificationChoice {
    QString name;
    QString unitAbbreviation;
};

class UnitBoxSource {
public:
    virtual ~UnitBoxSource() = default;
    // The 24 length-unit slots (slot 0 pixels) and the current one.
    virtual std::vector<UnitChoice> Units() = 0;
    virtual int CurrentUnit() = 0;
    // Makes the slot the current unit, as the unit menus do.
    virtual void SelectUnit(int slot) = 0;
};

class MagnificationBoxSource {
public:
    virtual ~MagnificationBoxSource() = default;
    // The entries in table order and the current index (-1: none).
    virtual std::vector<MagnificationChoice> Magnifications() = 0;
    virtual int CurrentMagnification() = 0;
    virtual void SetCurrentMagnification(int index) = 0;
};

class TargetBoxSource {
public:
    virtual ~TargetBoxSource() = default;
    // The astronomy target names in list order.
    virtual std::vector<QString> Targets() = 0;
};

class ZoomBoxTarget {
public:
    virtual ~ZoomBoxTarget() = default;
    // Zooms the view of an image window to a percentage, or to fit mode -1, -2, -3; false when the
    // window shows no zoomable image.
    virtual bool ApplyZoom(QMdiSubWindow* window, int value) = 0;
};
