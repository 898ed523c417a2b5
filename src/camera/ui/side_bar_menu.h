#pragma once
// The camera side bar's right-click menu (Collapse All, Expand All, Settings...) and its answer to
// the main window's request to rebuild its groups after the preferences changed which groups show.

#include <memory>

class CameraSideBarView;
class ModuleHost;
class QMenu;

// The menu for the view: the two group commands and Settings..., which opens the preferences on the
// Misc page.
std::unique_ptr<QMenu> SideBarContextMenu(CameraSideBarView& view);
// The view shows that menu on a right click.
void InstallSideBarContextMenu(CameraSideBarView& view);
// Collapses or expands every group, the camera list and the capture group included.
void SetAllGroupsCollapsed(CameraSideBarView& view, bool collapsed);
// Takes MSG_REBUILD_CAMERA_GROUPS: the side bar shows again the groups its settings list.
void RegisterSideBarRebuild(ModuleHost& host);
// The rebuild itself: the groups of the current variant that the settings list, then the live view's
// areas.
void RebuildSideBarGroups();
