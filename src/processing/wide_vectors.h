#pragma once
// Loops that gain from 512-bit vectors have a third version, beside the AVX2 and baseline ones of
// SCOPE_VECTOR_VERSIONS_AVX2, written with 64-byte vectors for processors with AVX-512 byte
// operations and its 32 registers; it runs where have_wide_vectors().
#include "platform/vector_level.h"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define DIB_WIDE_VECTORS 1
#define DIB_WIDE_TARGET __attribute__((target("avx512f,avx512bw,avx512vl,avx2")))
namespace dibx {
inline bool have_wide_vectors() {
    return VectorLevelUsable(VectorLevel::Avx512);
}
} // namespace dibx
#else
#define DIB_WIDE_VECTORS 0
#endif
