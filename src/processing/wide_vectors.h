#pragma once
// Loops that gain from 512-bit vectors have a third version, beside the AVX2 and baseline clones of
// DIB_VECTOR_CLONES, for processors with AVX-512 byte operations and its 32 registers; it is
// picked at run time by have_wide_vectors().
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define DIB_WIDE_VECTORS 1
#define DIB_WIDE_TARGET __attribute__((target("avx512f,avx512bw,avx512vl,avx2")))
#include <atomic>
namespace dibx {
// Cleared by tests to run the narrower versions on a processor that has the wide ones.
inline std::atomic<bool>& wide_vectors_allowed() {
    static std::atomic<bool> allowed{true};
    return allowed;
}
inline bool have_wide_vectors() {
    static const bool wide = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
    return wide && wide_vectors_allowed().load(std::memory_order_relaxed);
}
} // namespace dibx
#else
#define DIB_WIDE_VECTORS 0
#endif
