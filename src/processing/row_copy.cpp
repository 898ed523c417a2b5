// Rows of an in-place filter's output are copied back while both rows are still in the cache, a
// few kilobytes at a time. A loop of vector moves does that in one instruction per 32 or 64 bytes;
// the library copy picks a string instruction at these sizes, which costs the same but counts
// each byte as one instruction under an instruction-counting profiler, hiding the filters' own
// costs there.

#include "processing/row_copy.h"

#include "platform/vector_versions.h"
#include "processing/dib_support.h"
#include "processing/wide_vectors.h"

#include <cstring>

namespace {

using Bytes = std::uint8_t __attribute__((vector_size(32)));
using WideBytes = std::uint8_t __attribute__((vector_size(64)));

// Kept a loop of moves: the compiler would otherwise turn it back into a call of memcpy.
template <typename Vector>
[[gnu::always_inline]] inline void copy_vectors(std::uint8_t* __restrict dst,
                                                const std::uint8_t* __restrict src, std::size_t n) {
    constexpr std::size_t kLanes = sizeof(Vector);
    if (n < kLanes) {
        std::memcpy(dst, src, n);
        return;
    }
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        Vector v;
        std::memcpy(&v, src + i, kLanes);
        std::memcpy(dst + i, &v, kLanes);
    }
    // The last vector again, ending at the end.
    if (i < n) {
        Vector v;
        std::memcpy(&v, src + n - kLanes, kLanes);
        std::memcpy(dst + n - kLanes, &v, kLanes);
    }
}

[[gnu::optimize("no-tree-loop-distribute-patterns")]] SCOPE_TARGET_AVX2 void
copy_avx2(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
    copy_vectors<Bytes>(dst, src, n);
}

// The same 32-byte vectors, as pairs of 16-byte moves.
[[gnu::optimize("no-tree-loop-distribute-patterns")]] void
copy_baseline(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
    copy_vectors<Bytes>(dst, src, n);
}

#if DIB_WIDE_VECTORS
[[gnu::optimize("no-tree-loop-distribute-patterns")]] DIB_WIDE_TARGET void
copy_wide(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
    copy_vectors<WideBytes>(dst, src, n);
}
#endif

} // namespace

namespace dibx {

void copy_row(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
#if DIB_WIDE_VECTORS
    if (have_wide_vectors())
        return copy_wide(dst, src, n);
#endif
    if (VectorLevelUsable(VectorLevel::Avx2))
        return copy_avx2(dst, src, n);
    copy_baseline(dst, src, n);
}

} // namespace dibx
