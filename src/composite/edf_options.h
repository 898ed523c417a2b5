#pragma once
// The named form of a focus-stacking job's settings. Clients keep the 24-byte parameter record
// (EdfParams) and the method word of the job interface; the job runners convert them here, once,
// and the stacking steps see only the names.

#include "composite/edf_types.h"

#include <cstdint>

// Pyramid fusion (maximum and weighted): record slots 0-2.
struct EdfPyramidOptions {
    int brightnessPercent = 100;     // scales the composite
    int detailGainPercent = 100;     // gain of the three finest detail levels (clarity)
    int backgroundGainPercent = 100; // gain of the coarse levels and the residual (background)
};

// Depth-map stacking: record slots 0-4.
struct EdfDepthOptions {
    int voteLevels = 100;      // pyramid levels whose decisions pass down; 16 x this is the threshold
    int islandSize = 100;      // regions of one depth smaller than this many cells become unknown
    int smoothingCutoff = 100; // the depth map's low pass, thousandths of the highest frequency
    int sharpeningStart = 0;   // where the composite's high boost begins, thousandths
    int contrastStretch = 0;   // how far the final stretch lifts the black point
};

struct EdfAlignOptions {
    // Hand-held and focus-rail series move between frames: aligning is what a user gets unasked.
    EdfAlignMode mode = EdfAlignShiftScale;
    int maxRotationTenths = 10; // largest rotation searched, tenths of a degree (slot 5)
};

struct EdfOptions {
    EdfMethod method = Maximum;
    EdfAlignOptions align;
    EdfPyramidOptions pyramid;
    EdfDepthOptions depth;
    bool chooseReferenceFrame = false; // single pass: start from the frame of most entropy (slot 0)
};

// 0 none, 1 shift and scale; every other value adds rotation.
EdfAlignMode edf_align_mode(int value);
// The alignment a job of this method runs when asked for `asked`: the single pass always aligns
// (the wizard shows it no alignment page), by shift and scale when none is asked.
EdfAlignMode edf_job_align_mode(EdfMethod method, EdfAlignMode asked);
// An unknown method runs as Maximum; align modes above 2 run as ShiftScaleRotate.
EdfOptions edf_options_from_record(std::int32_t methodWord, const EdfParams& record);
std::int32_t edf_method_word(const EdfOptions& options);
// Slots the method does not read keep the record's defaults.
EdfParams edf_record_from_options(const EdfOptions& options);
