/*
 * Copies the result plane into a frame slot and unpacks the last counted slot as rows.
 * AppendResultFrame raises counts.loaded, and the other two public functions read that count, so
 * CopyResultToAppendedFrame does nothing until a slot has been appended.
 */
#include "composite/edf_result_frames.h"

#include "composite/edf_frame_planes.h"
#include "composite/edf_types.h"

namespace {

void CopyResultToFrame(const EdfStepContext& step, int frame) {
    std::uint32_t* target = step.planes.Acquire(frame);
    const std::uint32_t* result = step.planes.Acquire(kPlaneResult);
    // Either plane may come back null; the copy is then skipped, yet both releases below still
    // run.
    if (target != nullptr && result != nullptr)
        CopyAsFramePlane(result, target, step.frame.paddedCells());
    step.planes.ReleaseKept(kPlaneResult);
    step.planes.ReleaseKept(frame);
}

} // namespace

void AppendResultFrame(const EdfStepContext& step, EdfFrameCounts& counts) {
    if (counts.loaded == 0 || counts.loaded >= EDF_MAX_FRAMES)
        return;
    const int frame = counts.loaded;
    ++counts.loaded;
    CopyResultToFrame(step, frame);
}

void CopyResultToAppendedFrame(const EdfStepContext& step, const EdfFrameCounts& counts) {
    // With counts.frames 5 and counts.loaded 6, the copy goes to slot 5.
    if (counts.loaded <= counts.frames)
        return;
    CopyResultToFrame(step, counts.frames);
}

bool WriteResultRows(const EdfStepContext& step, EdfFrameCounts& counts, std::uint8_t* rows) {
    AppendResultFrame(step, counts);
    if (counts.loaded == 0)
        return false;
    const EdfPlaneLease last(step.planes, counts.loaded - 1);
    if (!last)
        return false;
    UnpackFrameRows(last.cells(), step.frame, rows);
    return true;
}
