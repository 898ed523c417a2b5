#pragma once
// The grid Preset submenu, in the View menu and in the rulers' menu: one entry a saved preset (the
// first twenty, commands from ID_GRID_NO_PRESET on, which the active image window applies), or a
// disabled "none" entry while no preset is saved.

class ModuleHost;
class QMenu;

// Empties the menu and lists the presets of the process-wide list.
void FillGridPresetMenu(QMenu& menu);

// Adds the submenu to the main window's View menu after Add Preset...; the entries are refilled
// and their states asked of the command route each time it opens.
void AddGridPresetMenu(ModuleHost& host);
