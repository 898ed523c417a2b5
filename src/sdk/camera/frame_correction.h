#pragma once
// Dark-field and flat-field correction of a frame's samples, in one pass:
//   out = clamp((raw - dark) * gain, 0, full scale), rounded to the nearest integer,
// with gain = mean(flat) / flat. The mean is taken over the flat's samples of the same colour (each
// channel of a colour frame, each site of the 2x2 Bayer cell of a raw frame), so that flat-field
// correction evens out the light without shifting the white balance. A flat sample of 0 or below
// leaves its pixel's light as it is.

#include "sdk/camera/camera_frame.h"
#include "sdk/camera/correction_file.h"

#include <vector>

struct CorrectionTables {
    CorrectionShape shape;
    std::vector<float> dark; // empty: nothing subtracted
    std::vector<float> gain; // empty: nothing multiplied
    bool empty() const { return dark.empty() && gain.empty(); }
};

// The shape of correction data that fits the frame.
CorrectionShape ShapeOfFrame(const CameraFrame& frame);

// mean(flat of the sample's colour) / flat for every sample; mosaic: the flat is a raw Bayer frame.
std::vector<float> FlatFieldGains(const CorrectionData& flat, bool mosaic);

// Corrects rows [firstRow, endRow) of the frame in place; the frame has the tables' shape.
void CorrectFrameRows(const CorrectionTables& tables, CameraFrame& frame, int firstRow, int endRow);
// The whole frame, in row bands on OpenCV's thread pool; frames of another shape stay as they are.
void CorrectFrame(const CorrectionTables& tables, CameraFrame& frame);
