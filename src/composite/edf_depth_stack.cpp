#include "composite/edf_depth_stack.h"

#include "composite/edf_cells.h"
#include "composite/edf_channel_fusion.h"
#include "composite/edf_contrast_stretch.h"
#include "composite/edf_depth_blend.h"
#include "composite/edf_depth_fill.h"
#include "composite/edf_depth_islands.h"
#include "composite/edf_depth_map.h"
#include "composite/edf_result_frames.h"

#include <algorithm>
#include <vector>

namespace {

int VoteLevels(const EdfPyramidGeometry& pyramid, const EdfDepthOptions& options) {
    return std::min(pyramid.levelCount, options.voteLevels);
}

int VoteThreshold(const EdfDepthOptions& options) {
    return options.voteLevels * 16;
}

// The planes the depth map's finish binds besides the depth plane: the island labels and the fill's
// work planes, then the low pass's mask and transform.
std::vector<int> DepthMapFinishPlaneIds() {
    std::vector<int> ids = EdfPlaneRange(kPlaneScratch0, kPlaneScratch0 + 4);
    ids.push_back(kPlaneMask);
    ids.push_back(kPlaneFftRed);
    return ids;
}

// The voted depth map: islands, fill, low pass; false when cancelled.
bool FinishDepthMap(const EdfStepContext& step, EdfBandFilter& filter, const EdfFrameCounts& counts,
                    const EdfDepthOptions& options) {
    RemoveDepthIslands(step, counts.loaded, options.islandSize);
    if (!step.running())
        return false;
    FillDepthMap(step, counts.frames);
    if (!step.running())
        return false;
    filter.SmoothDepthMap(step, float(options.smoothingCutoff) / 1000.0f, counts.loaded);
    return step.running();
}

// Depth map: decisions, islands, fill, low pass; false when cancelled.
bool MakeDepthMap(const EdfStepContext& step, const EdfPyramidGeometry& pyramid, EdfBandFilter& filter,
                  const EdfFrameCounts& counts, const EdfDepthOptions& options) {
    BuildDepthMap(step, pyramid, VoteLevels(pyramid, options), VoteThreshold(options));
    if (!step.running())
        return false;
    return FinishDepthMap(step, filter, counts, options);
}

// The frames blended by the finished depth map, sharpened and stretched.
void ComposeByDepth(const EdfStepContext& step, EdfBandFilter& filter, EdfFrameCounts& counts,
                    const EdfDepthOptions& options) {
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

} // namespace

void ComposeDepthStack(const EdfStepContext& step, const EdfPyramidGeometry& pyramid, EdfBandFilter& filter,
                       EdfFrameCounts& counts, const EdfDepthOptions& options) {
    if (counts.loaded < 1 || pyramid.levelCount == 0)
        return;
    if (MakeDepthMap(step, pyramid, filter, counts, options))
        ComposeByDepth(step, filter, counts, options);
}

bool FuseAndComposeDepthStack(const EdfStepContext& step, const EdfPyramidGeometry& pyramid,
                              EdfBandFilter& filter, EdfFrameCounts& counts, const EdfDepthOptions& options,
                              const EdfFusionProgress& progress) {
    if (counts.loaded < 1 || pyramid.levelCount == 0)
        return false;
    // The depth plane is voted anew and the result plane filled again before either is read: their
    // memory serves the fusion meanwhile.
    step.planes.Discard(kPlaneDepth);
    step.planes.Discard(kPlaneResult);
    const auto vote = [&](const EdfFusionChannel& state, int channel) {
        AddChannelDepthVote(step, pyramid, VoteLevels(pyramid, options), VoteThreshold(options), state,
                            channel, counts.frames);
    };
    if (!FuseChannelByChannel(step, pyramid, counts.frames, EdfFusionRule::MaximumWithDecisions, vote,
                              progress))
        return false;
    DepthFromChannelVotes(step, pyramid, counts.frames);
    step.planes.Discard(kPlaneDepthVotes);
    // The steps from here on hold fewer planes than the fusion did, and memory of their own: the
    // buffers the depth map's finish binds stay, the others go.
    step.planes.FreeUnboundBuffers(DepthMapFinishPlaneIds().size());
    if (!step.running() || !FinishDepthMap(step, filter, counts, options))
        return false;
    // The depth map is done: its work planes serve blending and sharpening.
    for (int id : EdfPlaneRange(kPlaneScratch0, kPlaneScratch0 + 5))
        step.planes.Discard(id);
    {
        const EdfPlaneLease result(step.planes, kPlaneResult);
        if (!result)
            return false;
        std::fill(result.cells(), result.cells() + step.frame.paddedCells(), kStateNoValue << 24);
    }
    ComposeByDepth(step, filter, counts, options);
    return step.running() && !step.planes.memoryFailed();
}
