#pragma once
// Rebuilds the recent-file items of a menu from the list.

#include <QString>

class CRecentFileListEx;
class QMenu;

// The items carry their command id (CRecentFileListEx::kFirstCommand + index) as action data and
// take the place of the previous recent-file items (or of the placeholder). With an empty list a
// single disabled placeholder shows the menu's first placeholder text ("No Recent Files" when the
// menu had none). Recent-file actions parented to the menu are deleted when replaced.
void UpdateRecentFileMenu(QMenu& menu, const CRecentFileListEx& list, const QString& currentDir);
