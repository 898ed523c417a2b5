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

// The work planes of the depth map's finish: the island labels (the first two), then the fill's
// (the next four). Each step lets its planes go when it is done, so that the next step's planes
// take their buffers: the finish binds at most the fill's four beside the depth plane, and then the
// low pass's mask and transform.
constexpr int kFinishWorkPlanes = 5;
constexpr int kFinishBuffers = 4;

void DiscardFinishWorkPlanes(const EdfStepContext& step) {
    for (int id : EdfPlaneRange(kPlaneScratch0, kPlaneScratch0 + kFinishWorkPlanes - 1))
        step.planes.Discard(id);
}

// The voted depth map: islands, fill, low pass; false when cancelled.
bool FinishDepthMap(const EdfStepContext& step, EdfBandFilter& filter, const EdfFrameCounts& counts,
                    const EdfDepthOptions& options) {
    RemoveDepthIslands(step, counts.loaded, options.islandSize);
    DiscardFinishWorkPlanes(step);
    if (!step.running())
        return false;
    FillDepthMap(step, counts.frames);
    DiscardFinishWorkPlanes(step);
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

// Whether the stack's frames stay after they are blended: a job reads nothing but the result
// afterwards, and the sharpening's transforms take their buffers.
enum class FramesAfterBlend { Keep, LetGo };

// The frames blended by the finished depth map, sharpened and stretched.
void ComposeByDepth(const EdfStepContext& step, EdfBandFilter& filter, EdfFrameCounts& counts,
                    const EdfDepthOptions& options, FramesAfterBlend frames) {
    BlendByDepth(step, counts.loaded);
    if (!step.running())
        return;
    if (frames == FramesAfterBlend::LetGo)
        for (int frame = 0; frame < counts.loaded; ++frame)
            step.planes.Discard(frame);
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
        ComposeByDepth(step, filter, counts, options, FramesAfterBlend::Keep);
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
    // buffers the depth map's finish binds at once stay, the others go.
    step.planes.FreeUnboundBuffers(kFinishBuffers);
    if (!step.running() || !FinishDepthMap(step, filter, counts, options))
        return false;
    // The depth map is done: its work planes, the low pass's mask and its transform serve blending
    // and sharpening (which makes a mask of its own).
    for (int id : EdfPlaneRange(kPlaneScratch0, kPlaneScratch0 + 5))
        step.planes.Discard(id);
    step.planes.Discard(kPlaneMask);
    step.planes.Discard(kPlaneFftRed);
    {
        const EdfPlaneLease result(step.planes, kPlaneResult);
        if (!result)
            return false;
        std::fill(result.cells(), result.cells() + step.frame.paddedCells(), kStateNoValue << 24);
    }
    ComposeByDepth(step, filter, counts, options, FramesAfterBlend::LetGo);
    return step.running() && !step.planes.memoryFailed();
}
