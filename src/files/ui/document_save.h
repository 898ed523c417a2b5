#pragma once
// Saving the document an image window shows: Save in place, Save As and Quick Save of the window's
// image, the question before a modified window closes, and the writers and questions every save of
// a window's frames goes through.

#include "files/quick_save.h"

class CScopeView;
struct SaveEnvironment;

// What the save decisions know of a window and its document.
QuickSaveView DescribeView(CScopeView& view);

// The writers and questions of the write step for one view: its document's layers and calibration
// travel with the image, its objects are burned in at the default label size.
SaveEnvironment MakeSaveEnvironment(const CScopeView& view);

// The roads; false when nothing was written (cancelled or failed).
bool SaveInPlace(CScopeView& view);
bool SaveImageAs(CScopeView& view);
bool QuickSave(CScopeView& view);

// The question before a modified window closes: true when it may close (saved, or not to be saved).
bool AskToSaveModified(CScopeView& view);
