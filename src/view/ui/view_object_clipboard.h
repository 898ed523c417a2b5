#pragma once
// Edit > Cut, Copy, Paste and Delete of the measurement objects of an image view with a current layer:
// the objects travel on the system clipboard under the measurement clipboard type, so they paste
// into this or another image view at the positions they were copied from.

class CScopeView;

// The view has a current measurement layer: Edit > Copy takes objects, not the picture.
bool CopiesViewObjects(const CScopeView& view);
bool CanCopyViewObjects(const CScopeView& view); // the current layer holds objects
bool CanCutViewObjects(const CScopeView& view);  // something is selected
// The clipboard holds objects, and the view has a current layer or no layer at all.
bool CanPasteViewObjects(const CScopeView& view);
// Copy takes the selection, or every object of the current layer when nothing is selected; Cut
// copies the selection and removes it.
bool CopyViewObjects(CScopeView& view, bool cut);
// A view without layers pastes into a new one and goes to Object Select.
bool PasteViewObjects(CScopeView& view);
// Removes the selected objects of the current layer after the question; false with none selected.
bool DeleteViewObjects(CScopeView& view);
