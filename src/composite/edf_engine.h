#pragma once
// EdfEngine: one focus-stacking run over frames held as planes (edf_cells.h, edf_plane_pool.h).
// It loads the frames, optionally aligns them, runs a fusion pass per frame and composes the
// result; each of those is a step of its own file, and the engine holds what they share: the
// plane pool, the worker threads, the frame and pyramid geometry and the counts of frames.

#include "composite/edf_band_filter.h"
#include "composite/edf_cells.h"
#include "composite/edf_channel_fusion.h"
#include "composite/edf_frame_files.h"
#include "composite/edf_frame_geometry.h"
#include "composite/edf_options.h"
#include "composite/edf_plane_pool.h"
#include "composite/edf_pyramid_compose.h"
#include "composite/edf_pyramid_geometry.h"
#include "composite/edf_registration_check.h"
#include "composite/edf_stack_registration.h"
#include "composite/edf_step_context.h"
#include "composite/edf_types.h"
#include "composite/edf_worker_pool.h"
#include "image/packed_dib.h"
#include "platform/win32_types.h"

#include <cstddef>
#include <cstdint>
#include <future>
#include <vector>

class EdfEngine {
public:
    EdfEngine(bool depthStack, EdfFlag* runFlag, EdfCallback callback, std::uint64_t user);
    ~EdfEngine();
    EdfEngine(const EdfEngine&) = delete;
    EdfEngine& operator=(const EdfEngine&) = delete;

    // Worker count to use instead of the automatic choice (-1 automatic); set before loading.
    void ForceWorkerCount(int count) { forcedWorkers_ = count; }
    int workerCount() const { return workers_.count(); }

    // --- loading and result ---
    // Both report progress, and on failure one negative code, through the callback.
    bool LoadFrameBuffers(const std::uint8_t* const* frames, int count, int width, int height);
    bool LoadFrameFiles(const wchar_t* const* paths, int count);
    void EqualizeFrameColours();
    void AlignFrames(const EdfAlignOptions& options);
    void AlignFrames(int alignMode, int maxRotationTenths);
    // Whether the (aligned) frames lie on each other; the first refused frame and why.
    EdfRegistrationVerdict CheckRegistration();
    // False when the composite plane could not be had (nothing written).
    bool WriteResult(std::uint8_t* rows);
    void AppendResultFrame();

    int width() const { return frame_.width; }
    int height() const { return frame_.height; }
    int paddedWidth() const { return frame_.paddedWidth; }
    int paddedHeight() const { return frame_.paddedHeight; }
    int margin() const { return frame_.margin; }
    int frameCount() const { return counts_.frames; }
    int loadedCount() const { return counts_.loaded; }
    const BITMAPINFOHEADER& firstHeader() const { return firstHeader_; }

    // --- plane pool ---
    std::uint32_t* AcquirePlane(int id) { return planes_.Acquire(id); }
    void ReleasePlane(int id) { planes_.Release(id); }
    void ReleasePlaneKept(int id) { planes_.ReleaseKept(id); }
    // True once a plane (or the depth-map filter's plans) could not be had: the run's result would
    // be incomplete.
    bool memoryFailed() const { return planes_.memoryFailed() || plansFailed_; }
    int bufferCount() const { return planes_.bufferCount(); }
    bool planeHasBuffer(int id) const { return planes_.hasBuffer(id); }
    std::size_t planeCells() const { return planes_.cellsPerPlane(); }

    // --- pyramid fusion ---
    // The frames fused one channel at a time and composed by the options' method (maximum, weighted
    // or depth-map stacking; edf_channel_fusion.h): one channel's fusion planes are held at a time.
    // A plane that could not be had shows in memoryFailed(). Only the composite is kept afterwards.
    void FuseAndCompose(const EdfOptions& options, const EdfFusionProgress& progress);
    // For runs that compose by FuseAndCompose alone, which fills the result (and depth) plane anew:
    // loading then leaves both unbound, so that their memory does not lie under the alignment.
    // Called before loading.
    void LeaveResultToCompose() { presetResult_ = false; }
    // Step by step, all three channels of a frame at once:
    void PreparePyramids();
    void SelectFrameMaximum(int frame);
    void AccumulateFrameWeighted(int frame);
    void ComposePyramid(const EdfPyramidOptions& options, EdfFusionRule rule);
    void ComposeMaximum(int brightnessPercent, int detailGainPercent, int backgroundGainPercent);
    void ComposeWeighted(int brightnessPercent, int detailGainPercent, int backgroundGainPercent);
    const EdfPyramidGeometry& pyramid() const { return pyramid_; }
    int levelCount() const { return pyramid_.levelCount; }
    int levelWidth(int i) const { return pyramid_.width[i]; }
    int levelHeight(int i) const { return pyramid_.height[i]; }
    int levelOffset(int i) const { return pyramid_.offset[i]; }
    int sectionSize() const { return pyramid_.sectionSize; }

    // --- depth-map stacking ---
    void ComposeDepthStack(const EdfDepthOptions& options);
    void ComposeDepthStack(int voteLevels, int islandSize, int smoothingCutoff, int sharpeningStart,
                           int contrastStretch);
    void RemoveIslands(int minimumSize);
    void BlendByDepth();
    void StretchContrast(int amount);

    // Transforms found by the last alignment, index k for frame k onto frame k - 1 (0 unused).
    const std::vector<EdfAlignTransform>& alignTransforms() const { return transforms_; }

private:
    EdfStepContext Step() { return {planes_, workers_, frame_, runFlag_}; }
    bool Running() const { return edf_flag_set(runFlag_); }
    // Reports a cancellation when the run flag is cleared; true then.
    bool Cancelled();
    bool CheckFrameLimit(int count);
    bool SizePlanes(int width, int height);
    void StartBandPlans(std::size_t cellsPerPlane);
    // The band filter once the plans StartBandPlans began are made (plansFailed_ when they failed).
    EdfBandFilter& BandFilter();
    bool StoreFrame(int index, const std::uint8_t* rows);
    bool LoadFirstFile(EdfFramesAhead& ahead);
    bool LoadOtherFiles(EdfFramesAhead& ahead, int count);
    void FinishLoading();
    // Frames may pass through the fusion passes only with a pyramid and within the frame count.
    bool FusionReady(int frame) const;
    void ClearFusionStateOnce(EdfFusionRule rule);
    void KeepOnlyComposite();

    bool depthStack_;
    EdfFlag* runFlag_;
    EdfReporter report_;

    EdfFrameGeometry frame_;
    EdfFrameCounts counts_;
    EdfPyramidGeometry pyramid_;
    BITMAPINFOHEADER firstHeader_{};
    std::vector<EdfAlignTransform> transforms_;
    std::vector<bool> matched_; // per frame, from the last alignment

    bool fusionCleared_ = false;
    bool presetResult_ = true;
    int forcedWorkers_ = -1;
    bool plansFailed_ = false;
    EdfPlanePool planes_;
    EdfBandFilter bandFilter_;
    std::future<bool> bandPlans_; // after the filter: waited for before the filter goes
    EdfWorkerPool workers_;
};
