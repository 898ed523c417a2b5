#include "composite/edf_plane_pool.h"

#include "image/packed_dib.h"

#include <cstdlib>
#include <utility>

namespace {
// Each buffer's cells start this far into its block.
constexpr std::size_t kBlockLead = 4096;
constexpr std::size_t kBlockAlign = 64;
// Planes are touched cell by cell right after allocation; on small pages the faults of a fresh
// plane cost more than the work done on it, so large blocks start on a huge-page boundary.
constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr int kFirstWorkPlane = 512;
} // namespace

std::uint8_t* AllocateAlignedBlock(std::size_t bytes) {
    const std::size_t align = bytes >= 4 * kHugePage ? kHugePage : kBlockAlign;
    const std::size_t rounded = (bytes + align - 1) / align * align;
    auto* block = static_cast<std::uint8_t*>(std::aligned_alloc(align, rounded));
    // Only the huge pages the block fills: a plane's last cells touch a huge page of their own
    // otherwise, nearly 2 MB resident for a fraction of it (19 MB at the peak of three 2048 x 1536 frames).
    dib_advise_huge_pages(block, bytes);
    return block;
}

void EdfPlanePool::AlignedFree::operator()(std::uint8_t* p) const {
    std::free(p);
}

void EdfPlanePool::Reset(int bufferCount, std::size_t cellsPerPlane) {
    FreeAll();
    cellsPerPlane_ = cellsPerPlane;
    buffers_.clear();
    buffers_.resize(std::size_t(bufferCount));
    for (PlaneSlot& s : slots_)
        s = PlaneSlot{};
    const std::size_t bufferBytes =
        (cellsPerPlane * 4 + kBlockLead + kBlockAlign - 1) / kBlockAlign * kBlockAlign;
    arenaBufferBytes_ = bufferBytes;
    // The arena's buffers are touched and given back one by one, each a fraction of a huge page
    // or two: on huge pages a 640 x 480 job held 1.6-2.9 MB more at its peak than it used, for
    // 2 % of its time. Small pages back it.
    if (bufferBytes < 4 * kHugePage)
        arena_.Reserve(bufferBytes * std::size_t(bufferCount), false);
}

int EdfPlanePool::AllocateUnusedBuffer() {
    for (std::size_t i = 0; i < buffers_.size(); ++i) {
        PlaneBuffer& b = buffers_[i];
        if (!b.unallocated)
            continue;
        if (arena_.reserved()) {
            b.cells = reinterpret_cast<std::uint32_t*>(arena_.base() + i * arenaBufferBytes_ + kBlockLead);
        } else {
            b.block.reset(AllocateAlignedBlock(cellsPerPlane_ * 4 + kBlockLead));
            if (!b.block)
                return -1;
            b.cells = reinterpret_cast<std::uint32_t*>(b.block.get() + kBlockLead);
        }
        b.unallocated = false;
        b.id = -1;
        return int(i);
    }
    return -2;
}

int EdfPlanePool::FindFreeBuffer() const {
    for (std::size_t i = 0; i < buffers_.size(); ++i)
        if (!buffers_[i].unallocated && buffers_[i].id < 0)
            return int(i);
    return -1;
}

// Unheld work planes go first, the one used longest ago, then unheld kept planes.
int EdfPlanePool::EvictOldest() {
    for (const bool skipKept : {true, false}) {
        int best = -1;
        std::uint32_t bestAge = 0;
        for (std::size_t i = 0; i < buffers_.size(); ++i) {
            const PlaneSlot& s = slots_[buffers_[i].id];
            if (s.hold != 0 || (skipKept && s.kept) || s.age == 0)
                continue;
            if (best < 0 || s.age > bestAge) {
                best = int(i);
                bestAge = s.age;
            }
        }
        if (best >= 0) {
            PlaneSlot& s = slots_[buffers_[best].id];
            s.buffer = nullptr;
            s.index = -1;
            buffers_[best].id = -1;
            return best;
        }
    }
    return -1;
}

// A buffer that is allocated and unbound is reused before memory is asked for.
int EdfPlanePool::FindBuffer() {
    const int free = FindFreeBuffer();
    if (free >= 0)
        return free;
    const int allocated = AllocateUnusedBuffer();
    return allocated != -2 ? allocated : EvictOldest();
}

// Work planes age upwards from 0 with every acquisition, frame planes downwards from the top.
void EdfPlanePool::AgeBoundPlanes() {
    for (int i = 0; i < kPlaneCount; ++i) {
        PlaneSlot& s = slots_[i];
        if (s.buffer == nullptr)
            continue;
        if (i < kFirstWorkPlane) {
            if (s.age != 0)
                --s.age;
        } else if (s.age != 0xFFFFFFFFu) {
            ++s.age;
        }
    }
}

std::uint32_t* EdfPlanePool::Acquire(int id) {
    if (id < 0 || id >= kPlaneCount || buffers_.empty())
        return nullptr;
    AgeBoundPlanes();
    PlaneSlot& slot = slots_[id];
    if (slot.buffer == nullptr) {
        const int index = FindBuffer();
        if (index < 0) {
            memoryFailed_ = true;
            return nullptr;
        }
        buffers_[index].id = id;
        slot.buffer = buffers_[index].cells;
        slot.index = index;
        slot.hold = 0;
        slot.kept = false;
    }
    ++slot.hold;
    slot.age = id < kFirstWorkPlane ? 0xFFFFFFFFu : 0u;
    return slot.buffer;
}

void EdfPlanePool::Release(int id) {
    if (id >= 0 && id < kPlaneCount && slots_[id].hold > 0)
        --slots_[id].hold;
}

void EdfPlanePool::ReleaseKept(int id) {
    if (id < 0 || id >= kPlaneCount)
        return;
    Release(id);
    slots_[id].kept = true;
}

void EdfPlanePool::Discard(int id) {
    if (id < 0 || id >= kPlaneCount)
        return;
    PlaneSlot& s = slots_[id];
    if (s.buffer == nullptr || s.hold != 0)
        return;
    buffers_[std::size_t(s.index)].id = -1;
    s = PlaneSlot{};
}

void EdfPlanePool::FreeUnboundBuffers(std::size_t keep) {
    // The lowest free buffers are kept: a plane acquired next takes the lowest one.
    for (std::size_t i = 0; i < buffers_.size(); ++i) {
        PlaneBuffer& b = buffers_[i];
        if (!b.unallocated && b.id < 0 && keep > 0) {
            --keep;
            continue;
        }
        if (!b.unallocated && b.id < 0) {
            if (arena_.reserved() && !b.block)
                arena_.GiveBack(arena_.base() + i * arenaBufferBytes_, arenaBufferBytes_);
            b.block.reset();
            b.cells = nullptr;
            b.unallocated = true;
        }
    }
}

void EdfPlanePool::FreeAll() {
    for (PlaneBuffer& b : buffers_) {
        b.block.reset();
        b.cells = nullptr;
        b.id = -1;
        b.unallocated = true;
    }
    for (PlaneSlot& s : slots_)
        s = PlaneSlot{};
    arena_.Unmap();
}

EdfPlanePins::EdfPlanePins(EdfPlanePool& pool, std::vector<int> ids) : pool_(pool), ids_(std::move(ids)) {
    for (int id : ids_)
        complete_ = pool_.Acquire(id) != nullptr && complete_;
}

EdfPlanePins::~EdfPlanePins() {
    for (int id : ids_)
        pool_.ReleaseKept(id);
}

std::vector<int> EdfPlaneRange(int first, int last) {
    std::vector<int> ids;
    for (int id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}
