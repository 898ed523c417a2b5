#pragma once
// A command another module registers, offered in a pop-up menu of the browser or the strip: the
// entry takes the main window's state of the command and runs it through the main window, so the
// command sees this window as the active one (the composite jobs take its selection).

class QMenu;

void AddHostCommandEntry(QMenu& menu, unsigned commandId);
