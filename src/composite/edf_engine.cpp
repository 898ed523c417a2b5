#include "composite/edf_engine.h"

#include "composite/edf_colour_equalisation.h"
#include "composite/edf_contrast_stretch.h"
#include "composite/edf_depth_blend.h"
#include "composite/edf_depth_islands.h"
#include "composite/edf_depth_stack.h"
#include "composite/edf_frame_alignment.h"
#include "composite/edf_frame_files.h"
#include "composite/edf_frame_planes.h"
#include "composite/edf_frame_pyramids.h"
#include "composite/edf_fusion_state.h"
#include "composite/edf_huge_page_range.h"
#include "composite/edf_maximum_fusion.h"
#include "composite/edf_pyramid_compose.h"
#include "composite/edf_registration_check.h"
#include "composite/edf_result_frames.h"
#include "composite/edf_weighted_fusion.h"

#include "image/image_block_cache.h"
#include "image/packed_dib.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <memory>

namespace {
// Progress codes of loading (below the 20 where the fusion passes begin).
constexpr std::int32_t kProgressFirstFileOpen = 1;
constexpr std::int32_t kProgressBuffersSized = 2;
constexpr std::int32_t kProgressFilesSized = 3;
constexpr std::int32_t kProgressFirstFileLoaded = 4;
// Work planes beyond the frames that a run may bind at once.
constexpr int kWorkPlaneBuffers = 64;
} // namespace

EdfEngine::EdfEngine(bool depthStack, EdfFlag* runFlag, EdfCallback callback, std::uint64_t user)
    : depthStack_(depthStack), runFlag_(runFlag), report_{callback, user} {}

EdfEngine::~EdfEngine() {
    workers_.Stop();
    planes_.FreeAll();
}

bool EdfEngine::Cancelled() {
    if (Running())
        return false;
    report_(0, EDF_ERR_CANCELLED);
    return true;
}

bool EdfEngine::CheckFrameLimit(int count) {
    if (count > EDF_ENGINE_MAX_FRAMES) {
        report_(EDF_ENGINE_MAX_FRAMES, EDF_ERR_TOO_MANY);
        return false;
    }
    if (count < 1) {
        report_(0, EDF_ERR_FAILED);
        return false;
    }
    return true;
}

// Sizes the planes for the frame count set before; the result plane (and for depth-map stacking the
// depth plane, which only it reads) starts empty unless the run composes by FuseAndCompose.
bool EdfEngine::SizePlanes(int width, int height) {
    frame_ = MakeFrameGeometry(width, height);
    if (!frame_.valid())
        return false;
    const std::size_t cellsPerPlane =
        std::size_t(frame_.paddedWidth + 16) * std::size_t(frame_.paddedHeight + 16);
    if (depthStack_)
        StartBandPlans(cellsPerPlane);
    planes_.Reset(std::min(counts_.frames + kWorkPlaneBuffers, int(kPlaneCount)), cellsPerPlane);
    if (!presetResult_)
        return true;
    if (depthStack_) {
        const EdfPlaneLease depth(planes_, kPlaneDepth);
        if (!depth)
            return false;
        std::fill(depth.cells(), depth.cells() + frame_.paddedCells(), kDepthUnknown);
    }
    const EdfPlaneLease result(planes_, kPlaneResult);
    if (!result)
        return false;
    std::fill(result.cells(), result.cells() + frame_.paddedCells(), kStateNoValue << 24);
    return true;
}

// FFTW takes a millisecond or more to plan the band filter's transforms, and over ten when it has
// no kept choices for them: they are planned on a thread of their own while the frames load and align.
void EdfEngine::StartBandPlans(std::size_t cellsPerPlane) {
    // Plans an earlier sizing started are finished before these replace them.
    BandFilter();
    const int width = frame_.paddedWidth, height = frame_.paddedHeight;
    bandPlans_ = std::async(std::launch::async, [this, cellsPerPlane, width, height] {
        const std::unique_ptr<std::uint8_t, decltype(&std::free)> planning(
            AllocateAlignedBlock(cellsPerPlane * 4), &std::free);
        return planning && bandFilter_.PreparePlans(width, height, reinterpret_cast<float*>(planning.get()));
    });
}

EdfBandFilter& EdfEngine::BandFilter() {
    if (bandPlans_.valid() && !bandPlans_.get())
        plansFailed_ = true;
    return bandFilter_;
}

bool EdfEngine::StoreFrame(int index, const std::uint8_t* rows) {
    std::uint32_t* cells = planes_.Acquire(index);
    if (cells == nullptr)
        return false;
    // Written whole, margins included: its pages are committed at once.
    EdfCommitPages(cells, frame_.paddedCells() * 4);
    PackFrameRows(rows, frame_, cells);
    planes_.ReleaseKept(index);
    MirrorFramePlaneMargins(planes_, index, frame_);
    return true;
}

void EdfEngine::FinishLoading() {
    counts_.loaded = counts_.frames;
    workers_.Start(ChooseWorkerCount(forcedWorkers_, counts_.frames, frame_));
}

bool EdfEngine::LoadFrameBuffers(const std::uint8_t* const* frames, int count, int width, int height) {
    if (!CheckFrameLimit(count))
        return false;
    counts_.frames = count;
    if (width < 1 || height < 1 || !SizePlanes(width, height)) {
        report_(0, EDF_ERR_MEMORY);
        return false;
    }
    if (Cancelled())
        return false;
    report_(0, kProgressBuffersSized);
    for (int i = 0; i < count; ++i) {
        if (!StoreFrame(i, frames[i])) {
            report_(0, EDF_ERR_MEMORY);
            return false;
        }
        report_(std::uintptr_t(i), EDF_CODE_FRAME_LOADED);
        if (Cancelled())
            return false;
        report_(0, kProgressBuffersSized + 16 * i / count);
    }
    FinishLoading();
    return true;
}

// Opens the first file, sizes the planes by it and stores it; the image is let go at once.
bool EdfEngine::LoadFirstFile(EdfFramesAhead& ahead) {
    PackedDib first = edf_check_rgb24_frame(ahead.Take(0), 0, report_);
    if (!first || Cancelled())
        return false;
    report_(0, kProgressFirstFileOpen);
    if (first.width() < 1 || first.height() < 1 || !SizePlanes(first.width(), first.height())) {
        report_(0, EDF_ERR_MEMORY);
        return false;
    }
    if (Cancelled())
        return false;
    report_(0, kProgressFilesSized);
    if (!StoreFrame(0, first.bits())) {
        report_(0, EDF_ERR_MEMORY);
        return false;
    }
    std::memcpy(&firstHeader_, first.header(), sizeof(BITMAPINFOHEADER));
    return true;
}

// Frames of another size are left out (with a report) rather than ending the job.
bool EdfEngine::LoadOtherFiles(EdfFramesAhead& ahead, int count) {
    int stored = 1;
    for (int i = 1; i < count; ++i) {
        PackedDib image = edf_check_rgb24_frame(ahead.Take(std::uint64_t(i)), std::uintptr_t(i), report_);
        if (!image)
            return false;
        if (image.width() != frame_.width || image.height() != frame_.height) {
            report_(std::uintptr_t(i), EDF_CODE_FRAME_SKIPPED);
            continue;
        }
        if (!StoreFrame(stored, image.bits())) {
            report_(0, EDF_ERR_MEMORY);
            return false;
        }
        ++stored;
        if (Cancelled())
            return false;
        report_(0, kProgressFirstFileLoaded + 16 * i / count);
    }
    counts_.frames = stored;
    return true;
}

bool EdfEngine::LoadFrameFiles(const wchar_t* const* paths, int count) {
    if (!CheckFrameLimit(count))
        return false;
    counts_.frames = count;
    EdfFramesAhead ahead(paths, std::uint64_t(count));
    if (!LoadFirstFile(ahead) || Cancelled())
        return false;
    report_(0, kProgressFirstFileLoaded);
    if (!LoadOtherFiles(ahead, count))
        return false;
    // The decoded files went back to the picture cache, which would hold them beside the planes for
    // the whole job (two 9 MB frames at 2048 x 1536): the frames are in the planes now.
    ReleaseKeptImageBlocks();
    FinishLoading();
    return true;
}

void EdfEngine::EqualizeFrameColours() {
    ::EqualizeFrameColours(Step(), counts_.frames);
}

void EdfEngine::AlignFrames(const EdfAlignOptions& options) {
    const EdfStackRegistration found = AlignFrameStack(Step(), counts_.frames, options);
    if (found.toFrame.empty())
        return;
    for (const int k : found.leftOut)
        report_(std::uintptr_t(k), EDF_CODE_FRAME_LEFT_OUT);
    counts_.frames = counts_.loaded = int(found.frames.size());
    transforms_ = EdfNeighbourTransforms(found, frame_.width, frame_.height);
    matched_ = found.matched;
}

EdfRegistrationVerdict EdfEngine::CheckRegistration() {
    return EdfCheckRegistration(planes_, frame_, counts_.frames, matched_);
}

void EdfEngine::AlignFrames(int alignMode, int maxRotationTenths) {
    AlignFrames(EdfAlignOptions{edf_align_mode(alignMode), maxRotationTenths});
}

bool EdfEngine::WriteResult(std::uint8_t* rows) {
    return WriteResultRows(Step(), counts_, rows);
}

void EdfEngine::AppendResultFrame() {
    ::AppendResultFrame(Step(), counts_);
}

void EdfEngine::PreparePyramids() {
    if (counts_.loaded < 1)
        return;
    fusionCleared_ = false;
    pyramid_ = ComputePyramidGeometry(frame_.paddedWidth, frame_.paddedHeight, planes_.cellsPerPlane());
}

bool EdfEngine::FusionReady(int frame) const {
    return counts_.loaded >= 1 && pyramid_.levelCount != 0 && frame >= 0 && frame < counts_.frames;
}

// The rule's fusion planes are zeroed before its first pass: only that rule's planes get memory.
void EdfEngine::ClearFusionStateOnce(EdfFusionRule rule) {
    if (fusionCleared_)
        return;
    ClearFusionState(planes_, rule);
    fusionCleared_ = true;
}

void EdfEngine::SelectFrameMaximum(int frame) {
    if (!FusionReady(frame))
        return;
    const EdfFusionRule rule = depthStack_ ? EdfFusionRule::MaximumWithDecisions : EdfFusionRule::Maximum;
    ClearFusionStateOnce(rule);
    ForEachChannelPyramid(
        Step(), pyramid_, frame, EdfFusionStepPlaneIds(rule), [&](const EdfChannelPyramids& source) {
            // The channels share the best activity: each compares with the value before this
            // frame, and the last one stores the new value.
            SelectMaximumCoefficients(pyramid_, FusionChannelPlanes(planes_, source.channel, rule), frame,
                                      source, source.channel == 2, workers_);
        });
}

void EdfEngine::AccumulateFrameWeighted(int frame) {
    if (!FusionReady(frame))
        return;
    constexpr EdfFusionRule rule = EdfFusionRule::Weighted;
    ClearFusionStateOnce(rule);
    ForEachChannelPyramid(
        Step(), pyramid_, frame, EdfFusionStepPlaneIds(rule), [&](const EdfChannelPyramids& source) {
            AccumulateWeightedCoefficients(pyramid_, FusionChannelPlanes(planes_, source.channel, rule),
                                           source, workers_);
        });
}

void EdfEngine::FuseAndCompose(const EdfOptions& options, const EdfFusionProgress& progress) {
    PreparePyramids();
    if (counts_.loaded < 1 || pyramid_.levelCount == 0)
        return;
    if (options.method == DepthStack) {
        // Without its plans the filter would leave the depth map unsmoothed: a failure (memoryFailed).
        EdfBandFilter& filter = BandFilter();
        if (plansFailed_)
            return;
        FuseAndComposeDepthStack(Step(), pyramid_, filter, counts_, options.depth, progress);
    } else {
        const EdfFusionRule rule =
            options.method == Weighted ? EdfFusionRule::Weighted : EdfFusionRule::Maximum;
        FuseAndComposeByChannels(Step(), pyramid_, counts_.frames, options.pyramid, rule, progress);
    }
    KeepOnlyComposite();
}

// Only the composite is read after the compose (WriteResult): the loaded frames and the work planes
// give their memory back before the output is asked for, but for the buffer the result takes as
// the frame appended after the stack.
void EdfEngine::KeepOnlyComposite() {
    for (int frame = 0; frame < counts_.frames; ++frame)
        planes_.Discard(frame);
    for (int id = kPlaneResult + 1; id < kPlaneCount; ++id)
        planes_.Discard(id);
    planes_.FreeUnboundBuffers(1);
}

void EdfEngine::ComposePyramid(const EdfPyramidOptions& options, EdfFusionRule rule) {
    if (counts_.loaded < 1 || pyramid_.levelCount == 0)
        return;
    ::ComposePyramid(Step(), pyramid_, options, rule);
}

void EdfEngine::ComposeMaximum(int brightnessPercent, int detailGainPercent, int backgroundGainPercent) {
    ComposePyramid({brightnessPercent, detailGainPercent, backgroundGainPercent}, EdfFusionRule::Maximum);
}

void EdfEngine::ComposeWeighted(int brightnessPercent, int detailGainPercent, int backgroundGainPercent) {
    ComposePyramid({brightnessPercent, detailGainPercent, backgroundGainPercent}, EdfFusionRule::Weighted);
}

void EdfEngine::ComposeDepthStack(const EdfDepthOptions& options) {
    // As in FuseAndCompose: without its plans the filter would leave the depth map unsmoothed.
    EdfBandFilter& filter = BandFilter();
    if (plansFailed_)
        return;
    ::ComposeDepthStack(Step(), pyramid_, filter, counts_, options);
}

void EdfEngine::ComposeDepthStack(int voteLevels, int islandSize, int smoothingCutoff, int sharpeningStart,
                                  int contrastStretch) {
    ComposeDepthStack(
        EdfDepthOptions{voteLevels, islandSize, smoothingCutoff, sharpeningStart, contrastStretch});
}

void EdfEngine::RemoveIslands(int minimumSize) {
    RemoveDepthIslands(Step(), counts_.loaded, minimumSize);
}

void EdfEngine::BlendByDepth() {
    ::BlendByDepth(Step(), counts_.loaded);
}

void EdfEngine::StretchContrast(int amount) {
    ::StretchContrast(Step(), counts_.frames, amount);
}
