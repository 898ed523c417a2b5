#pragma once
// The image view's side of the measurement tools: the tool commands that choose a draw type (and
// put the view into Measure mode), their enabled and checked states, and the hand-over of the
// view's mouse and key input in Measure mode to the tools' input service.

class CScopeView;

// A single tool, Object Select or a toolbar group of tools (whose buttons open their menus).
bool IsMeasureToolCommand(int id);
// Runs a single tool or Object Select, and Select All on a current layer's objects; false for
// anything else (a group button included).
bool RunMeasureToolCommand(CScopeView& view, int id);
bool MeasureToolCommandEnabled(const CScopeView& view, int id);
bool MeasureToolCommandChecked(const CScopeView& view, int id);
// Installs the input hand-over on a new view.
void InstallMeasureInput(CScopeView& view);
