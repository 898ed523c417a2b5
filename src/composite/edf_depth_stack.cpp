#include "composite/edf_depth_stack.h"

#include "composite/edf_contrast_stretch.h"
#include "composite/edf_depth_blend.h"
#include "composite/edf_depth_fill.h"
#include "composite/edf_depth_islands.h"
#include "composite/edf_depth_map.h"
#include "composite/edf_result_frames.h"

#include <algorithm>

namespace {

// Depth map: decisions, islands, fill, low pass; false when cancelled.
bool MakeDepthMap(const EdfStepContext& step, const EdfPyramidGeometry& pyramid, EdfBandFilter& filter,
                  const EdfFrameCounts& counts, const EdfDepthOptions& options) {
    const int levels = std::min(pyramid.levelCount, options.voteLevels);
    BuildDepthMap(step, pyramid, levels, options.voteLevels * 16);
    if (!step.running())
        return false;
    RemoveDepthIslands(step, counts.loaded, options.islandSize);
    if (!step.running())
        return false;
    FillDepthMap(step, counts.frames);
    if (!step.running())
        return false;
    filter.SmoothDepthMap(step, float(options.smoothingCutoff) / 1000.0f, counts.loaded);
    return step.running();
}

} // namespace

void ComposeDepthStack(const EdfStepContext& step, const EdfPyramidGeometry& pyramid, EdfBandFilter& filter,
                       EdfFrameCounts& counts, const EdfDepthOptions& options) {
    if (counts.loaded < 1 || pyramid.levelCount == 0)
        return;
    if (!MakeDepthMap(step, pyramid, filter, counts, options))
        return;
    BlendByDepth(step, counts.loaded);
    if (!step.running())
        return;
    AppendResultFrame(step, counts);
    filter.SharpenIntoResult(step, counts.frames, float(options.sharpeningStart) / 1000.0f);
    if (!step.running())
        return;
    CopyResultToAppendedFrame(step, counts);
    StretchContrast(step, counts.frames, options.contrastStretch);
    CopyResultToAppendedFrame(step, counts);
}
