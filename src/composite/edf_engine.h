#pragma once
// EdfEngine: one focus-stacking run. Frames live in planes of 32-bit cells (blue, green, red and a
// state byte) padded to FFT-friendly sizes; a plane pool hands out the buffers by plane id. The run
// loads the frames, optionally aligns them, runs one pass per frame and composes the result.

#include "composite/edf_types.h"
#include "platform/win32_types.h"

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <fftw3.h>

// Smallest b with n + 4 <= b < n + 2004, a multiple of 4 whose odd part is one of 1, 3, 5, 7, 9, 15,
// 21, 25, 27; 0 when there is none (dimensions above about 14,000 pixels).
int ChooseFftSize(int n);

// Plane ids.
enum EdfPlaneId : int {
    kPlaneResult = 512,
    kPlaneDepth = 515,
    kPlaneFftRed = 517,
    kPlaneFftGreen = 518,
    kPlaneFftBlue = 519,
    kPlaneMask = 523,
    kPlaneLevel0Result = 524,   // 524..526 red, green, blue
    kPlanePackedResult = 527,   // 527..529
    kPlaneLevel0Decision = 530, // 530..532
    kPlaneLevel0Activity = 533, // 533..535
    kPlanePackedActivity = 536, // 536..538
    kPlaneScratch0 = 540,       // 540..545
    kPlaneCount = 548,
};

// State bytes of frame cells.
constexpr std::uint32_t kStateFrame = 1;
constexpr std::uint32_t kStateNoValue = 2;
constexpr std::uint32_t kStateOutside = 16;

// Depth map cell bits.
constexpr std::uint32_t kDepthUnknown = 0x10000;
constexpr std::uint32_t kDepthValid = 0x20000;

// One alignment transform: frame k onto frame k - 1.
struct EdfAlignTransform {
    int dx = 0;
    int dy = 0;
    double scale = 1.0;
    double angle = 0.0; // radians; mode 2 only
};

class EdfEngine {
public:
    EdfEngine(bool depthStack, EdfFlag* runFlag, EdfCallback callback, std::uint64_t user);
    ~EdfEngine();
    EdfEngine(const EdfEngine&) = delete;
    EdfEngine& operator=(const EdfEngine&) = delete;

    // Worker count to use instead of the automatic choice (-1 automatic); set before loading.
    void ForceWorkerCount(int count) { forcedWorkers_ = count; }
    int workerCount() const { return workerCount_; }

    // --- loading and result (engine core) ---
    bool LoadFrameBuffers(const std::uint8_t* const* frames, int count, int width, int height);
    bool LoadFrameFiles(const wchar_t* const* paths, int count);
    int LoadFramePlane(int index, const std::uint8_t* rows);
    void EqualizeFrameColours();
    void AlignFrames(int alignMode, int p5);
    // False when the composite plane could not be had (nothing written).
    bool WriteResult(std::uint8_t* rows);
    void AppendResultFrame();

    int width() const { return W_; }
    int height() const { return H_; }
    int paddedWidth() const { return PW_; }
    int paddedHeight() const { return PH_; }
    int margin() const { return margin_; }
    int frameCount() const { return n_; }
    int loadedCount() const { return loaded_; }
    const BITMAPINFOHEADER& firstHeader() const { return firstHeader_; }

    // --- plane pool and FFT filters ---
    bool SizePlanes();
    std::uint32_t* AcquirePlane(int id);
    void ReleasePlane(int id);
    void ReleasePlaneKept(int id);
    void FreePlanes();
    // True once a plane could not be had: the run's result would be incomplete.
    bool memoryFailed() const { return memoryFailed_; }
    int bufferCount() const { return static_cast<int>(buffers_.size()); }
    bool planeHasBuffer(int id) const { return slots_[id].buffer != nullptr; }
    std::size_t planeCells() const { return planeCells_; }

    bool PrepareFftPlans(int pw, int ph, float* buffer);
    void LoadDepthForFft();
    void LoadColourForFft(int frame);
    void ForwardFft();
    void InverseFft();
    void MakeLowpassMask(float cut, float start);
    void MakeHighBoostMask(float start, float width);
    void ApplyMask();
    void FftToDepthMap();
    void FftToColour();

    // --- pyramids and focus selection ---
    void PreparePyramids();
    void SelectFrameMaximum(int frame);
    void AccumulateFrameWeighted(int frame);
    // The common frame of both per-frame passes: pins the frame and the work planes, builds the
    // frame's activity pyramid and, channel by channel, its coefficient pyramid, and hands the
    // channel with its activity (level 0, packed) and coefficient planes to the pass.
    struct ChannelPyramids {
        int channel;
        const std::int32_t* act0;
        const std::int32_t* actP;
        const std::int32_t* coef0;
        const std::int32_t* coefP;
    };
    void ForEachChannelPyramid(int frame, const std::function<void(const ChannelPyramids&)>& pass);
    void ComposeMaximum(int p0, int p1, int p2);
    void ComposeWeighted(int p0, int p1, int p2);
    void ComposePyramid(int p0, int p1, int p2, bool weighted);
    int levelCount() const { return L_; }
    int levelWidth(int i) const { return lw_[i]; }
    int levelHeight(int i) const { return lh_[i]; }
    int levelOffset(int i) const { return loff_[i]; }
    int sectionSize() const { return T_; }

    // --- depth-map stacking ---
    void ComposeDepthStack(int p0, int p1, int p2, int p3, int p4);
    void BuildDepthMap(int levels, int threshold);
    void VoteDepth();
    void RemoveIslands(int size);
    void FillDepthMap();
    void BlendByDepth();
    void StretchContrast(int amount);
    void CopyResultToFramePlane();

    // --- alignment ---
    void AlignShiftScale();
    void AlignShiftScaleRotate(int maxAngleHundredths);
    void MirrorPlaneMargins(int k);
    // Transforms found by the last alignment, index k for frame k onto frame k - 1 (0 unused).
    const std::vector<EdfAlignTransform>& alignTransforms() const { return transforms_; }

private:
    struct AlignedFree {
        void operator()(std::uint8_t* p) const;
    };
    struct PlaneSlot {
        std::uint32_t* buffer = nullptr;
        int index = -1;
        int hold = 0;
        std::uint32_t age = 0;
        bool kept = false;
    };
    struct PlaneBuffer {
        std::unique_ptr<std::uint8_t, AlignedFree> block;
        std::uint32_t* cells = nullptr;
        int id = -1;
        bool unallocated = true;
    };
    struct AlignPyramid {
        const std::uint32_t* level[25] = {};
        int w[25] = {};
        int h[25] = {};
        int count = 0;
    };
    struct SearchResult {
        int dx = 0;
        int dy = 0;
        float scale = 1.0f;
    };

    void Report(std::uintptr_t result, std::int32_t code, std::uint32_t w = 0, std::int32_t h = 0);
    bool Running() const { return edf_flag_set(runFlag_); }
    bool CheckFrameLimit(int count);
    void FinishLoading();
    int FindBuffer();

    // Runs fn(k, N) on every worker, or fn(0, 1) on the calling thread without workers.
    void RunTask(int code, const std::function<void(int, int)>& fn, bool singleWorker = false);
    void StartWorkers();
    void WorkerLoop(int k);
    void StopWorkers();

    // pyramids
    void ComputeLevelGeometry();
    std::int32_t* LevelPtr(std::uint32_t* packed, int level) const;
    void ReplicateBorders(std::int32_t* level, int i) const;
    void FillOuterRing(std::int32_t* level, int i) const;
    void BuildActivityPyramid(const std::uint32_t* frame);
    void ActivityLevelStep(std::int32_t* src, int i, std::int32_t* dst, std::int32_t* scratch);
    void BuildChannelPyramid(const std::uint32_t* frame, int channel);
    void ChannelLevelStep(std::int32_t* src, int i, std::int32_t* dstA, std::int32_t* dstB,
                          std::int32_t* scratch);
    void ExpandLevel(const std::int32_t* coarse, int coarseLevel, std::int32_t* fine);
    void ExpandSmoothed(const std::int32_t* coarse, int a, std::int32_t* expanded, std::int32_t* smoothed);
    void RebuildMaximumChannel(int c, std::int32_t* out);
    void RebuildWeightedChannel(int c, std::int32_t* out);
    void WriteComposite(std::int32_t* const out[3], bool weighted, int p0);
    bool PinPlanes(const std::vector<int>& ids);
    void UnpinPlanes(const std::vector<int>& ids);
    std::int32_t* Plane32(int id) { return reinterpret_cast<std::int32_t*>(slots_[id].buffer); }

    // alignment
    void HalveLevelRows(const std::uint32_t* src, int sw, std::uint32_t* dst, int nw, int nh);
    void BuildAlignPyramid(const std::uint32_t* plane, std::uint32_t* scratch, AlignPyramid& pyr);
    std::int64_t ShiftScaleCost(const std::uint32_t* cand, const std::uint32_t* ref, int w, int h, int dx,
                                int dy, float scale);
    std::int64_t MaskedShiftScaleCost(const std::uint32_t* cand, const std::uint32_t* ref, int pw, int ph,
                                      int dx, int dy, float scale);
    SearchResult SearchShiftScale(const AlignPyramid& cand, const AlignPyramid& ref);
    void ResampleShiftScaleRows(int k, int DX, int DY, float S, std::uint32_t* source);
    void RotatePlaneColumns(const std::uint32_t* src, std::uint32_t* dst, double angle);
    void ResampleRotate(int k, int DX, int DY, int cx, int cy, int scaleCode, int angleCode,
                        std::uint32_t* source);

    // depth
    void FillLevelGeometry();
    void MultigridCycle(int j);

    // band-filter state
    bool plansReady_ = false;
    int spectralState_ = 0; // 0 none, 1 one spatial, 2 one spectral, 3 three spatial, 4 three spectral
    fftwf_plan forwardPlan_ = nullptr;
    fftwf_plan inversePlan_ = nullptr;
    int planW_ = 0;
    int planH_ = 0;
    float bandStart_ = 0.0f;
    float bandWidth_ = 1.0f;
    bool maskReady_ = false;
    bool memoryFailed_ = false;

    bool depthStack_;
    EdfFlag* runFlag_;
    EdfCallback callback_;
    std::uint64_t user_;

    std::size_t planeCells_ = 0;
    int n_ = 0;
    int loaded_ = 0;
    int margin_ = 0;

    int loff_[26] = {};
    int lw_[26] = {};
    int lh_[26] = {};
    bool roundX_[26] = {};
    bool roundY_[26] = {};
    int L_ = 0;
    int T_ = 0;

    int PH_ = 0;
    int PW_ = 0;
    int H_ = 0;
    int W_ = 0;
    int cropX0_ = 0, cropY0_ = 0, cropX1_ = 0, cropY1_ = 0;
    int gainForeground_ = 100, gainBrightness_ = 100, gainBackground_ = 100;
    int depthLevelLimit_ = 100;

    BITMAPINFOHEADER firstHeader_{};

    // multigrid fill levels
    int fillCount_ = 0;
    int fillW_[64] = {};
    int fillH_[64] = {};
    std::int32_t* fillCells_[64] = {};
    std::uint8_t* fillFlags_[64] = {};

    std::vector<EdfAlignTransform> transforms_;

    // workers
    int forcedWorkers_ = -1;
    int workerCount_ = 0;
    std::vector<std::thread> workers_;
    std::mutex workMutex_;
    std::condition_variable workStart_;
    std::condition_variable workDone_;
    std::uint64_t workGeneration_ = 0;
    int workPending_ = 0;
    int workActive_ = 0;
    bool workQuit_ = false;
    const std::function<void(int, int)>* workTask_ = nullptr;

    PlaneSlot slots_[kPlaneCount];
    std::vector<PlaneBuffer> buffers_;
};
