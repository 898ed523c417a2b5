#pragma once
// The strip's window: an MDI child hosting the one strip view; activating it switches the status
// bar to the strip's pane.

#include <QMdiSubWindow>

class ModuleHost;

class StripFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    StripFrame(ModuleHost& host, int resourceId);
};
