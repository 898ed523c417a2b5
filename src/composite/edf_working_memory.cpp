#include "composite/edf_working_memory.h"

#include "composite/edf_working_heap.h"

#include <opencv2/core.hpp>

#include <atomic>

namespace {

// Blocks the C library would map afresh (its default mapping threshold).
constexpr std::size_t kSmallestBlock = std::size_t(128) << 10;
// Address space only: a 512 x 512 job's alignment uses about 15 MB of it; what does not fit is
// allocated as before.
constexpr std::size_t kHeapCapacity = std::size_t(1) << 30;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kHeapUsed = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kHeapUsed = false;
#else
constexpr bool kHeapUsed = true;
#endif
#else
constexpr bool kHeapUsed = true;
#endif

thread_local int scopeDepth = 0;
std::atomic<int> openScopes{0};

// Never destroyed: matrices the process keeps in statics may be freed at its exit after any
// static of this file has gone.
EdfWorkingHeap& Heap() {
    static EdfWorkingHeap* const heap = new EdfWorkingHeap(kHeapCapacity);
    return *heap;
}

// OpenCV's own allocator for everything but large blocks made inside a scope; those come from the
// heap and go back to it.
class WorkingMatAllocator final : public cv::MatAllocator {
public:
    cv::UMatData* allocate(int dims, const int* sizes, int type, void* data, size_t* step,
                           cv::AccessFlag flags, cv::UMatUsageFlags usage) const override {
        if (data != nullptr || !EdfInWorkingMemory())
            return cv::Mat::getStdAllocator()->allocate(dims, sizes, type, data, step, flags, usage);
        // The rows packed, as OpenCV's own allocator lays them out.
        std::size_t total = CV_ELEM_SIZE(type);
        for (int i = dims - 1; i >= 0; --i) {
            if (step != nullptr)
                step[i] = total;
            total *= std::size_t(sizes[i]);
        }
        void* block = EdfWorkingAllocate(total);
        if (block == nullptr)
            return cv::Mat::getStdAllocator()->allocate(dims, sizes, type, data, step, flags, usage);
        auto* u = new cv::UMatData(this);
        u->data = u->origdata = static_cast<uchar*>(block);
        u->size = total;
        return u;
    }
    bool allocate(cv::UMatData* u, cv::AccessFlag, cv::UMatUsageFlags) const override { return u != nullptr; }
    // Only blocks of the working heap carry this allocator: every other block, the caller's own
    // data included, was handed to OpenCV's allocator, which frees it.
    void deallocate(cv::UMatData* u) const override {
        if (u == nullptr)
            return;
        EdfWorkingFree(u->origdata);
        delete u;
    }
};

// Installed while the program starts, before any thread could be making a matrix.
const bool installed = [] {
    if (kHeapUsed)
        cv::Mat::setDefaultAllocator(new WorkingMatAllocator); // never destroyed, as the heap
    return kHeapUsed;
}();

} // namespace

EdfWorkingMemoryScope::EdfWorkingMemoryScope(bool open) : open_(open) {
    if (!open_)
        return;
    ++scopeDepth;
    openScopes.fetch_add(1);
}

EdfWorkingMemoryScope::~EdfWorkingMemoryScope() {
    if (!open_)
        return;
    --scopeDepth;
    if (openScopes.fetch_sub(1) == 1 && installed)
        Heap().GiveBackFree();
}

bool EdfInWorkingMemory() {
    return scopeDepth > 0;
}

void* EdfWorkingAllocate(std::size_t bytes) {
    if (!installed || bytes < kSmallestBlock || !EdfInWorkingMemory())
        return nullptr;
    return Heap().Allocate(bytes);
}

bool EdfWorkingFree(void* block) {
    return installed && block != nullptr && Heap().Free(block);
}

void EdfWorkingMemoryGiveBack() {
    if (installed && openScopes.load() == 0)
        Heap().GiveBackFree();
}

bool EdfWorkingOwns(const void* p) {
    return installed && Heap().Owns(p);
}

EdfWorkingMemoryUse EdfWorkingMemoryNow() {
    if (!installed)
        return {};
    const EdfWorkingHeap& heap = Heap();
    return {true, heap.blocksHandedOut(), heap.bytesInUse(), heap.residentBytes()};
}
