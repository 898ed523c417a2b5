#pragma once
// What the engine's steps work with: the plane pool, the worker threads, where the frame sits in
// its planes and the run flag that a cancel clears (every step polls it and stops early).

#include "composite/edf_frame_geometry.h"
#include "composite/edf_plane_pool.h"
#include "composite/edf_types.h"
#include "composite/edf_worker_pool.h"

struct EdfStepContext {
    EdfPlanePool& planes;
    EdfWorkerPool& workers;
    const EdfFrameGeometry& frame;
    const EdfFlag* runFlag;

    bool running() const { return edf_flag_set(runFlag); }
};

// How many frames a run holds: the loaded frames, and with the composite appended as a frame
// (depth-map stacking sharpens it there) one more.
struct EdfFrameCounts {
    int frames = 0;
    int loaded = 0;
};
