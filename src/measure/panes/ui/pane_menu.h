#pragma once
// The docking-pane menu of the measurement panes, shown on a right click on a pane's title:
// Floating, Docking and Hide, checked as the pane stands. Docks here have no auto-hide, so that
// entry is not offered. The entries take their labels from the translation table.

class QDockWidget;
class QMenu;

// Relabels Floating, Docking and Hide (in this order) with "ids_panefloating", "ids_panedocking" and
// "ids_panehide" unless the language is English; a missing translation keeps the built-in label.
void LocalizePaneMenu(QMenu& menu);
// The menu for `dock`, owned by the caller.
QMenu* MakePaneMenu(QDockWidget& dock);
// Shows the pane menu on a right click on the dock's title (not over its contents).
void InstallPaneMenu(QDockWidget& dock);
