#pragma once
// The engine's plane pool: every plane the engine uses has an id (frames 0..511, work planes from
// 512 on) and is bound to one of a fixed number of buffers when first acquired: a buffer a discarded
// plane left first, else a buffer not yet allocated. When every buffer is bound, the unheld plane of
// the largest age goes: first among planes not marked kept, then among kept ones. Work planes age upwards
// from 0 with every acquisition, frame planes downwards from the top; loaded frames are kept.
// Planes of a few megabytes lie side by side in one range advised for huge pages
// (edf_huge_page_range.h); larger ones are blocks of their own.

#include "composite/edf_huge_page_range.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

// Plane ids.
enum EdfPlaneId : int {
    kPlaneResult = 512,
    kPlaneDepth = 515,
    kPlaneFftRed = 517,
    kPlaneFftGreen = 518,
    kPlaneFftBlue = 519,
    kPlaneDepthVotes = 520, // the channels' depth votes while fusion goes channel by channel
    kPlaneMask = 523,
    // Fusion state carried from frame to frame, one plane per channel (red, green, blue). The
    // maximum rule keeps the best coefficient, the frame that gave it (decision) and the activity
    // it had; the weighted rule keeps 64-bit sums (low word in the result planes, high word in the
    // activity planes) and the weights (level 0 in the decision planes, packed levels in the third
    // section of the packed result planes).
    kPlaneLevel0Result = 524,   // 524..526
    kPlanePackedResult = 527,   // 527..529
    kPlaneLevel0Decision = 530, // 530..532
    kPlaneLevel0Activity = 533, // 533..535
    kPlanePackedActivity = 536, // 536..538
    kPlaneScratch0 = 540,       // 540..545: work planes each step names for itself
    kPlaneCount = 548,
};

class EdfPlanePool {
public:
    EdfPlanePool() = default;
    EdfPlanePool(const EdfPlanePool&) = delete;
    EdfPlanePool& operator=(const EdfPlanePool&) = delete;

    // Frees every buffer and makes a table of `bufferCount` buffers of `cellsPerPlane` cells each.
    void Reset(int bufferCount, std::size_t cellsPerPlane);
    // Null when no buffer could be had; memoryFailed() is then true for the rest of the run.
    std::uint32_t* Acquire(int id);
    void Release(int id);
    // Releases and marks the plane as holding data worth keeping.
    void ReleaseKept(int id);
    // Unbinds an unheld plane and lets its content go: its buffer serves the next plane acquired,
    // so a step that is done with a plane gives its memory to the next step instead of the system
    // giving that step more.
    void Discard(int id);
    // Gives the memory of the buffers no plane is bound to back: for the steps after a larger one,
    // so that memory of their own (not from the pool) does not come on top of it. The first `keep`
    // of them stay for the planes those steps bind next: memory given back is fresh again when
    // touched, a page fault per 4 KiB (the huge pages it lay in are split).
    void FreeUnboundBuffers(std::size_t keep = 0);
    void FreeAll();

    // The buffer a plane is bound to (no hold taken): for planes a step has pinned.
    std::uint32_t* Bound(int id) const { return slots_[id].buffer; }
    std::int32_t* BoundSigned(int id) const { return reinterpret_cast<std::int32_t*>(slots_[id].buffer); }

    bool memoryFailed() const { return memoryFailed_; }
    // For a step whose own memory beside the planes could not be had: the run fails as short of memory.
    void NoteMemoryFailure() { memoryFailed_ = true; }
    int bufferCount() const { return static_cast<int>(buffers_.size()); }
    bool hasBuffer(int id) const { return slots_[id].buffer != nullptr; }
    std::size_t cellsPerPlane() const { return cellsPerPlane_; }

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

    void AgeBoundPlanes();
    int FindBuffer();
    int AllocateUnusedBuffer();
    int FindFreeBuffer() const;
    int EvictOldest();

    std::size_t cellsPerPlane_ = 0;
    bool memoryFailed_ = false;
    PlaneSlot slots_[kPlaneCount];
    std::vector<PlaneBuffer> buffers_;
    // Every buffer's place when planes are small (edf_huge_page_range.h); empty for large ones.
    EdfHugePageRange arena_;
    std::size_t arenaBufferBytes_ = 0;
};

// A 64-byte aligned block of at least `bytes` bytes (the FFT wants aligned arrays); free with std::free.
std::uint8_t* AllocateAlignedBlock(std::size_t bytes);

// Holds planes for the length of a step: acquires them all, releases them kept at the end.
class EdfPlanePins {
public:
    EdfPlanePins(EdfPlanePool& pool, std::vector<int> ids);
    EdfPlanePins(EdfPlanePool& pool, std::initializer_list<int> ids)
        : EdfPlanePins(pool, std::vector<int>(ids)) {}
    ~EdfPlanePins();
    EdfPlanePins(const EdfPlanePins&) = delete;
    EdfPlanePins& operator=(const EdfPlanePins&) = delete;

    // True when every plane could be had.
    bool complete() const { return complete_; }

private:
    EdfPlanePool& pool_;
    std::vector<int> ids_;
    bool complete_ = true;
};

// One plane held for a scope and released kept.
class EdfPlaneLease {
public:
    EdfPlaneLease(EdfPlanePool& pool, int id) : pool_(pool), id_(id), cells_(pool.Acquire(id)) {}
    ~EdfPlaneLease() { pool_.ReleaseKept(id_); }
    EdfPlaneLease(const EdfPlaneLease&) = delete;
    EdfPlaneLease& operator=(const EdfPlaneLease&) = delete;

    std::uint32_t* cells() const { return cells_; }
    float* floats() const { return reinterpret_cast<float*>(cells_); }
    explicit operator bool() const { return cells_ != nullptr; }

private:
    EdfPlanePool& pool_;
    int id_;
    std::uint32_t* cells_;
};

// The plane ids from `first` to `last`, both included.
std::vector<int> EdfPlaneRange(int first, int last);
