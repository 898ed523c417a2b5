#pragma once
// A command another module registers, offered in a pop-up menu of the browser or the strip: the
// entry takes the main window's state of the command and runs it through the main window, so the
// command sees this window as the active one (the composite jobs take its selection).

class QMenu;
class QString;

void AddHostCommandEntry(QMenu& menu, unsigned commandId);
// The composite jobs (stitch, EDF, HDR, colour composite) on the window's selection, in that order.
void AddCompositeEntries(QMenu& menu);
// A submenu of the main window (found by its object name), copied as it stands when the pop-up
// opens: each entry triggers the main window's own. Nothing is added when the main window has none.
void AddHostSubmenu(QMenu& menu, const QString& objectName);
