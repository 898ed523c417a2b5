#pragma once
// The denoise and enhance dialogs, as slider dialogs over the image-processing library's calls.

#include "processing/ui/adjust_dialog.h"

AdjustDialogSpec NonLocalMeansSpec();
AdjustDialogSpec BilateralSpec();
AdjustDialogSpec HistogramEqualizationSpec();
AdjustDialogSpec UnsharpMaskSpec();
AdjustDialogSpec EdgePreservingSmoothSpec();
AdjustDialogSpec DetailEnhanceSpec();
AdjustDialogSpec LocalColourCorrectionSpec();
// An odd window size of at least 1 (an even one grows by one).
int OddWindow(int value);
