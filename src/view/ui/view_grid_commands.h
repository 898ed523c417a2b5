#pragma once
// The overlay grid's commands of an image view (Grids menu and the rulers' context menu): No, Auto
// and Manual Grids, Divide..., Remove All Grids, Add Preset... and the presets themselves.

class CScopeView;

bool IsGridCommand(int id);
bool RunGridCommand(CScopeView& view, int id);
bool IsGridCommandEnabled(const CScopeView& view, int id);
bool IsGridCommandChecked(const CScopeView& view, int id);
