#pragma once
// The widest vector instructions that kernels picked at run time may use. The processor sets what is
// possible; the environment variable SCOPE_VECTOR_LEVEL (baseline, ssse3, avx2, avx512) lowers it, so
// that one machine can run and time every level it has; tests lower it in-process the same way.
//
// A kernel that has several versions asks VectorLevelUsable() for the widest one it has, from the
// top, and takes the first usable one that the benchmarks show faster than the one below it.

#include <optional>
#include <string_view>

enum class VectorLevel : int {
    Baseline = 0, // x86-64 as every such processor has it (SSE2)
    Ssse3 = 1,    // byte shuffles
    Avx2 = 2,     // 256-bit integer and float vectors, FMA
    Avx512 = 3,   // x86-64-v4: AVX-512 F, BW, CD, DQ, VL
};

// The widest level the processor runs.
VectorLevel ProcessorVectorLevel();

// The level kernels may use now: the processor's, lowered by SCOPE_VECTOR_LEVEL and by
// SetVectorLevelCeiling.
VectorLevel ActiveVectorLevel();

// Whether a kernel written for `level` may run now.
inline bool VectorLevelUsable(VectorLevel level) {
    return level <= ActiveVectorLevel();
}

// Whether AVX-512 may be used now and the processor has its byte permutes across the whole register
// (VBMI) too, which not every AVX-512 processor has.
bool Avx512VbmiUsable();

// Lowers (or raises back, never past the processor's) the level kernels may use; for tests and
// benchmarks that run every version in one process. Not meant to change while kernels run.
void SetVectorLevelCeiling(VectorLevel ceiling);

// "baseline", "ssse3", "avx2", "avx512".
const char* VectorLevelName(VectorLevel level);
std::optional<VectorLevel> ParseVectorLevel(std::string_view name);

// Sets a ceiling for its lifetime and puts the earlier one back.
class ScopedVectorLevelCeiling {
public:
    explicit ScopedVectorLevelCeiling(VectorLevel ceiling);
    ~ScopedVectorLevelCeiling();
    ScopedVectorLevelCeiling(const ScopedVectorLevelCeiling&) = delete;
    ScopedVectorLevelCeiling& operator=(const ScopedVectorLevelCeiling&) = delete;

private:
    VectorLevel earlier_;
};
