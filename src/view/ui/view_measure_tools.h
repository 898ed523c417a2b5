#pragma once
// The image view's side of the measurement tools: the tool commands that choose a draw type (and
// put the view into Measure mode), their enabled and checked states, and the hand-over of the
// view's mouse and key input in Measure mode to the tools' input service.

class CScopeView;
class QKeyEvent;

// Key flags the tools read: Shift and Ctrl held, and a move the view made up itself.
constexpr unsigned kToolFlagShift = 0x4;
constexpr unsigned kToolFlagControl = 0x8;
constexpr unsigned kToolFlagSynthetic = 0x1000;

// A single tool, Object Select or a toolbar group of tools (whose buttons open their menus).
bool IsMeasureToolCommand(int id);
// Runs a single tool or Object Select, and Select All on a current layer's objects; false for
// anything else (a group button included).
bool RunMeasureToolCommand(CScopeView& view, int id);
bool MeasureToolCommandEnabled(const CScopeView& view, int id);
bool MeasureToolCommandChecked(const CScopeView& view, int id);
// Scale Bar: asks the bar's length and adds a scale bar at the middle of the window to the view's
// current layer, then selects objects so that it can be moved at once. Needs an image (live: a
// running camera), the objects' dialogs and the microscope configuration.
bool CanInsertViewScaleBar(const CScopeView& view);
void InsertViewScaleBar(CScopeView& view);
// Installs the mouse hand-over on a new view.
void InstallMeasureInput(CScopeView& view);
// A key pressed or released over the view (after the calibration line's keys): with a current layer
// outside astronomy mode, Ctrl and Shift themselves give the tool a made-up move at the pointer in
// Measure mode; other keys go to the current tool. True when the key was used.
bool OfferKeyToMeasureTools(CScopeView& view, const QKeyEvent& event);
