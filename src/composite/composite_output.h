#pragma once
// The colour composite's output window as the composite dialog and the main window share it: the
// dialog sends MSG_COMPOSITE_OUTPUT with the record's address to show its result in a window of its
// own (mode Show), or to end the link with one window (Release) or with all (ReleaseAll).

#include "image/packed_dib.h"

class QObject;

enum class CompositeOutputMode : int { Show = 0, Release = 1, ReleaseAll = 2 };

struct CompositeOutput {
    // In: the view that showed the last result (or null); out: the view that shows this one. It is
    // only ever compared with the open views, never used on its own.
    QObject* window = nullptr;
    const PackedDib* image = nullptr; // the dialog's result, which stays the dialog's
    double calibration = 0;           // pixels per metre
    int answer = 0;                   // -1 without an image to show, else 0
};
