#pragma once
// The status bar's layouts: which panes show while an image window, a live window, the folder
// browser, ... is active. The main window keeps the idle layout; each other layout is registered by
// the module whose windows ask for it (ModuleHost::SetStatusLayout), and the main window builds the
// bar from it when the active window changes. Pane ids are in platform/status_pane_ids.h.

#include <QString>

#include <functional>
#include <utility>
#include <vector>

enum class StatusLayout : int {
    Idle = 0,
    Image = 1,
    Video = 2,
    Browse = 3,
    Thumbnail = 4,
    Stitch = 5,
    Edf = 6
};

enum class PaneWidthKind {
    Fixed,         // base pixels as they stand
    Proportional,  // base * maximised width / sum of the layout's base widths
    Per1024,       // base * maximised width / 1024
    Measured,      // width of sampleText + 24 px at 96 DPI
    Unit,          // 24 px at 96 DPI + the widest unit label
    Magnification, // widest magnification label + 16 + 24 px at 96 DPI
    Temperature,   // 16 px at 96 DPI + 8, + the temperature sample when the camera reports one
};

struct StatusPaneSpec {
    unsigned id = 0;
    PaneWidthKind widthKind = PaneWidthKind::Fixed;
    int base = 0;
    QString sampleText; // for Measured (and the temperature sample)
    bool stretch = false;
    int icon = 0;               // icon resource, 0 for none
    bool clearText = false;     // the pane starts empty instead of its id's text
    unsigned command = 0;       // run on a double click on the pane; 0: the command of the pane's id
    std::vector<unsigned> menu; // the commands of the pane's right-click menu; empty: none
};

inline StatusPaneSpec StatusPane(unsigned id, PaneWidthKind kind, int base, QString sample = {}, int icon = 0,
                                 unsigned command = 0) {
    StatusPaneSpec p;
    p.id = id;
    p.widthKind = kind;
    p.base = base;
    p.sampleText = std::move(sample);
    p.icon = icon;
    p.command = command;
    return p;
}

// The panes of a layout in the configuration (astronomy or not), made when the bar is built so that
// sample texts take the current translations.
using StatusLayoutPanes = std::function<std::vector<StatusPaneSpec>(bool astronomy)>;
