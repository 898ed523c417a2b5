#include "composite/edf_depth_map.h"

#include "composite/edf_cells.h"
#include "composite/edf_fusion_state.h"
#include "composite/edf_row_kernels.h"
#include "composite/edf_worker_pool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Work planes of the depth map.
constexpr int kFirstVote = kPlaneScratch0; // three planes: red, green, blue
constexpr int kFusedCopy = kPlaneScratch0 + 3;

// Passes decisions down from level `levels` - 1 to level 1 in the packed fusion state `fused`.
void PassDecisionsDown(const EdfPyramidGeometry& pyramid, std::int32_t* fused, int levels, int threshold) {
    std::int32_t* coefficient = fused;
    std::int32_t* decision = fused + 2 * pyramid.sectionSize;
    int levelThreshold = threshold * (levels - 1);
    for (int i = levels - 1; i >= 2; --i, levelThreshold -= threshold) {
        const int coarseWidth = pyramid.width[i], fineWidth = pyramid.width[i - 1];
        for (int y = 0; y < pyramid.height[i - 1] - 4; ++y)
            for (int x = 0; x < fineWidth - 4; ++x) {
                const std::size_t coarseCell =
                    std::size_t(pyramid.offset[i]) + std::size_t(y / 2 + 2) * coarseWidth + x / 2 + 2;
                const std::size_t fineCell =
                    std::size_t(pyramid.offset[i - 1]) + std::size_t(y + 2) * fineWidth + x + 2;
                if (std::abs(coefficient[coarseCell]) <= levelThreshold ||
                    !EdfDecisionSet(decision[coarseCell]))
                    continue;
                if (std::abs(coefficient[fineCell]) < std::abs(coefficient[coarseCell])) {
                    decision[fineCell] = decision[coarseCell];
                    if (i - 1 > 1)
                        coefficient[fineCell] = coefficient[coarseCell];
                }
            }
    }
}

// Row y (0 <= y < height[0]) of one channel's vote: level 0's own decisions where strong, else
// level 1's where stronger.
void ChannelVoteRow(const EdfPyramidGeometry& pyramid, const EdfFusionChannel& state,
                    const std::int32_t* fused, int threshold, int y, std::int32_t* vote) {
    const int w0 = pyramid.width[0], w1 = pyramid.width[1];
    const std::int32_t* best0 = state.resultLevel0 + std::size_t(y) * w0;
    const std::int32_t* decision0 = state.decisionLevel0 + std::size_t(y) * w0;
    for (int x = 0; x < w0; ++x)
        vote[x] = std::abs(best0[x]) > 2 * threshold ? decision0[x] : 0;
    // The inner rows and columns, each level-1 cell over two level-0 cells.
    const int inner = y - 2;
    if (inner < 0 || inner >= pyramid.height[0] - 4)
        return;
    const std::int32_t* coefficient = fused;
    const std::int32_t* decision = fused + 2 * pyramid.sectionSize;
    const std::size_t levelOne = std::size_t(pyramid.offset[1]) + std::size_t(inner / 2 + 2) * w1 + 2;
    EdfLevelOneVoteRow(coefficient + levelOne, decision + levelOne, best0 + 2, vote + 2, w0 - 4, threshold);
}

// One channel's vote for every cell of level 0.
void ChannelVote(const EdfStepContext& step, const EdfPyramidGeometry& pyramid, const EdfFusionChannel& state,
                 const std::int32_t* fused, int threshold, std::int32_t* vote) {
    step.workers.Run([&](int k, int n) {
        for (const int y : EdfRowsOfWorker(0, pyramid.height[0], k, n))
            ChannelVoteRow(pyramid, state, fused, threshold, y, vote + std::size_t(y) * pyramid.width[0]);
    });
}

// The depth two of the three channel votes agree on, else unknown.
std::uint32_t DepthOfVotes(std::int32_t r, std::int32_t g, std::int32_t b) {
    auto agree = [](std::int32_t x, std::int32_t y) {
        return EdfDecisionSet(x) && EdfDecisionSet(y) && EdfDecisionFrame(x) == EdfDecisionFrame(y);
    };
    if (agree(r, g))
        return std::uint32_t(EdfDecisionFrame(r)) * 256 | kDepthValid;
    if (agree(g, b))
        return std::uint32_t(EdfDecisionFrame(g)) * 256 | kDepthValid;
    if (agree(r, b))
        return std::uint32_t(EdfDecisionFrame(r)) * 256 | kDepthValid;
    return kDepthUnknown;
}

// Writes every row of the depth plane: `depthRow(votes, depth, n)` makes n depths from the votes of
// the level-0 cells from `votes` on (the frame cells' votes lie two rows and columns in).
template <typename DepthRow>
void WriteDepth(const EdfStepContext& step, const EdfPyramidGeometry& pyramid, const DepthRow& depthRow) {
    std::uint32_t* depth = step.planes.Acquire(kPlaneDepth);
    if (depth != nullptr) {
        const std::size_t w0 = std::size_t(pyramid.width[0]);
        const EdfFrameGeometry& frame = step.frame;
        step.workers.Run([&](int k, int n) {
            for (const int y : EdfRowsOfWorker(0, frame.paddedHeight, k, n))
                depthRow(std::size_t(y + 2) * w0 + 2, depth + frame.cell(0, y), frame.paddedWidth);
        });
    }
    step.planes.ReleaseKept(kPlaneDepth);
}

void VoteDepth(const EdfStepContext& step, const EdfPyramidGeometry& pyramid) {
    const EdfPlanePool& planes = step.planes;
    const std::int32_t* votes[3] = {planes.BoundSigned(kFirstVote), planes.BoundSigned(kFirstVote + 1),
                                    planes.BoundSigned(kFirstVote + 2)};
    if (votes[0] == nullptr || votes[1] == nullptr || votes[2] == nullptr)
        return;
    WriteDepth(step, pyramid, [&](std::size_t first, std::uint32_t* depth, int n) {
        for (int x = 0; x < n; ++x)
            depth[x] = DepthOfVotes(votes[0][first + x], votes[1][first + x], votes[2][first + x]);
    });
}

int ClampedVoteLevels(const EdfPyramidGeometry& pyramid, int levels) {
    return std::min(std::max(levels, 3), pyramid.levelCount + 1);
}

// The three channels' votes packed in one cell of the votes plane: the decision's frame + 1 (0 for
// none) in 5 bits a channel and 16 bits a cell for stacks of up to 31 frames, else in 10 bits a
// channel and 32 bits a cell. The short form touches half the plane: half a megabyte less at a
// 640 x 480 two-frame job's peak, which is the fusion's.
struct VoteLayout {
    bool narrow;
    int bits;
};

VoteLayout VoteLayoutFor(int frames) {
    return frames <= 31 ? VoteLayout{true, 5} : VoteLayout{false, 10};
}

std::uint32_t PackVote(std::int32_t vote, int channel, int bits) {
    const std::uint32_t field = EdfDecisionSet(vote) ? std::uint32_t(EdfDecisionFrame(vote)) + 1 : 0;
    return (field & ((1u << bits) - 1)) << (bits * channel);
}

// The channel's votes of a row of level 0 into its packed cells (the first channel clears them).
template <typename Packed>
void AddVoteRow(Packed* votes, const std::int32_t* vote, int n, int channel, int bits) {
    for (int x = 0; x < n; ++x)
        votes[x] = Packed((channel == 0 ? 0u : std::uint32_t(votes[x])) | PackVote(vote[x], channel, bits));
}

// A row of depths from a row of packed votes, as DepthOfVotes decides them: in the packed fields
// (the frame + 1, 0 for none) without branches, so that the loop vectorises.
template <typename Packed>
void DepthRowOfPackedVotes(const Packed* votes, int bits, std::uint32_t* depth, int n) {
    const std::uint32_t field = (1u << bits) - 1;
    for (int x = 0; x < n; ++x) {
        const std::uint32_t v = votes[x];
        const std::uint32_t r = v & field, g = (v >> bits) & field, b = (v >> (2 * bits)) & field;
        const std::uint32_t chosen = r != 0 && r == g ? r : g != 0 && g == b ? g : r != 0 && r == b ? r : 0;
        depth[x] = chosen != 0 ? ((chosen - 1) * 256 | kDepthValid) : kDepthUnknown;
    }
}

template <typename Packed>
void DepthFromVotes(const EdfStepContext& step, const EdfPyramidGeometry& pyramid, const Packed* votes,
                    int bits) {
    WriteDepth(step, pyramid, [&](std::size_t first, std::uint32_t* depth, int n) {
        DepthRowOfPackedVotes(votes + first, bits, depth, n);
    });
}

} // namespace

void BuildDepthMap(const EdfStepContext& step, const EdfPyramidGeometry& pyramid, int levels, int threshold) {
    levels = ClampedVoteLevels(pyramid, levels);
    std::vector<int> ids = EdfPlaneRange(kFirstVote, kFusedCopy);
    for (int id : EdfPlaneRange(kPlaneLevel0Result, kPlaneLevel0Decision + 2))
        ids.push_back(id);
    const EdfPlanePins pins(step.planes, ids);
    if (!pins.complete())
        return;
    std::int32_t* fused = step.planes.BoundSigned(kFusedCopy);
    for (int c = 0; c < 3; ++c) {
        const EdfFusionChannel state =
            FusionChannelPlanes(step.planes, c, EdfFusionRule::MaximumWithDecisions);
        std::memcpy(fused, state.resultPacked, std::size_t(pyramid.sectionSize) * 3 * 4);
        PassDecisionsDown(pyramid, fused, levels, threshold);
        ChannelVote(step, pyramid, state, fused, threshold, step.planes.BoundSigned(kFirstVote + c));
    }
    VoteDepth(step, pyramid);
}

void AddChannelDepthVote(const EdfStepContext& step, const EdfPyramidGeometry& pyramid, int levels,
                         int threshold, const EdfFusionChannel& state, int channel, int frames) {
    levels = ClampedVoteLevels(pyramid, levels);
    const EdfPlaneLease votes(step.planes, kPlaneDepthVotes);
    if (!votes)
        return;
    // The channel's state goes after its vote: its packed levels take the decisions passed down, where
    // a copy would take a plane of its own, and each row's vote goes straight into the packed votes.
    PassDecisionsDown(pyramid, state.resultPacked, levels, threshold);
    const VoteLayout layout = VoteLayoutFor(frames);
    const int w0 = pyramid.width[0];
    step.workers.Run([&](int k, int n) {
        std::vector<std::int32_t> vote(std::size_t(w0), 0);
        for (const int y : EdfRowsOfWorker(0, pyramid.height[0], k, n)) {
            ChannelVoteRow(pyramid, state, state.resultPacked, threshold, y, vote.data());
            const std::size_t first = std::size_t(y) * w0;
            if (layout.narrow)
                AddVoteRow(reinterpret_cast<std::uint16_t*>(votes.cells()) + first, vote.data(), w0, channel,
                           layout.bits);
            else
                AddVoteRow(votes.cells() + first, vote.data(), w0, channel, layout.bits);
        }
    });
}

void DepthFromChannelVotes(const EdfStepContext& step, const EdfPyramidGeometry& pyramid, int frames) {
    const EdfPlaneLease votes(step.planes, kPlaneDepthVotes);
    if (!votes)
        return;
    const VoteLayout layout = VoteLayoutFor(frames);
    if (layout.narrow)
        DepthFromVotes(step, pyramid, reinterpret_cast<const std::uint16_t*>(votes.cells()), layout.bits);
    else
        DepthFromVotes(step, pyramid, votes.cells(), layout.bits);
}
