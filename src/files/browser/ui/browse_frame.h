#pragma once
// The folder browser's window: an MDI child without a system menu that always opens maximised and
// hosts the one browser view; activating it switches the status bar to the browser's panes.

#include <QMdiSubWindow>

class BrowserContext;

class BrowseFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    BrowseFrame(BrowserContext& context, int resourceId);
};
