#pragma once
// The denoise and enhance dialogs, as slider dialogs over the image-processing library's calls.

#include "processing/ui/adjust_dialog.h"

AdjustDialogSpec NonLocalMeansSpec();
AdjustDialogSpec Bm3dSpec();
AdjustDialogSpec BilateralSpec();
AdjustDialogSpec HistogramEqualizationSpec();
AdjustDialogSpec UnsharpMaskSpec();
AdjustDialogSpec EdgePreservingSmoothSpec();
AdjustDialogSpec DetailEnhanceSpec();
AdjustDialogSpec LocalColourCorrectionSpec();
// An odd window size of at least 1 (an even one grows by one).
int OddWindow(int value);
// The BM3D block size of its slider: the smallest power of two above the value (2 below 2).
int Bm3dBlockSize(int value);
// The BM3D search window of its slider: the value, or one more than the block when it is not larger.
int Bm3dSearchWindow(int value, int blockSize);
