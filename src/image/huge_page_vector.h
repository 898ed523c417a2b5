#pragma once
// Vectors for large sample and work arrays. Their memory is advised for huge pages between its
// allocation and the vector's first write (dib_advise_huge_pages): otherwise filling tens of
// megabytes takes one page fault per 4 KiB, which on a virtual machine costs more than the work.

#include "image/packed_dib.h"

#include <cstddef>
#include <cstdlib>
#include <limits>
#include <new>
#include <vector>

template <typename T> struct HugePageAllocator {
    using value_type = T;
    static_assert(alignof(T) <= alignof(std::max_align_t), "malloc's alignment must do");

    HugePageAllocator() = default;
    template <typename U> HugePageAllocator(const HugePageAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        void* p = std::malloc(n * sizeof(T));
        if (p == nullptr)
            throw std::bad_alloc();
        dib_advise_huge_pages(p, n * sizeof(T));
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }

    template <typename U> bool operator==(const HugePageAllocator<U>&) const noexcept { return true; }
};

template <typename T> using HugePageVector = std::vector<T, HugePageAllocator<T>>;
