/*
 * Finds the processor's widest level once and keeps one process-wide ceiling, which starts at that
 * level or the lower one the environment names. ActiveVectorLevel() reads the ceiling and
 * SetVectorLevelCeiling() replaces it. Both the starting value and later ones are clamped to the
 * processor's level, so a ceiling cannot enable instructions the processor lacks.
 */
#include "platform/vector_level.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// Indexed by the numeric value of VectorLevel, so the order must follow the enum.
constexpr std::array<const char*, 4> kNames{"baseline", "ssse3", "avx2", "avx512"};

VectorLevel DetectProcessorLevel() {
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512dq") &&
        __builtin_cpu_supports("avx512vl"))
        return VectorLevel::Avx512;
    // AVX2 without FMA falls through to Ssse3, as code built for this level may use both.
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        return VectorLevel::Avx2;
    if (__builtin_cpu_supports("ssse3"))
        return VectorLevel::Ssse3;
#endif
    return VectorLevel::Baseline;
}

// The environment's ceiling, read once; an unknown name is said once on stderr and ignored.
VectorLevel EnvironmentCeiling(VectorLevel processor) {
    const char* text = std::getenv("SCOPE_VECTOR_LEVEL");
    if (!text || !*text)
        return processor;
    if (const auto level = ParseVectorLevel(text))
        return std::min(*level, processor);
    std::fprintf(stderr, "SCOPE_VECTOR_LEVEL=%s is not one of baseline, ssse3, avx2, avx512; ignored\n",
                 text);
    return processor;
}

std::atomic<int>& Ceiling() {
    // Initialised on first use, so later changes to the environment variable have no effect.
    static std::atomic<int> ceiling{int(EnvironmentCeiling(ProcessorVectorLevel()))};
    return ceiling;
}

} // namespace

VectorLevel ProcessorVectorLevel() {
    static const VectorLevel level = DetectProcessorLevel();
    return level;
}

VectorLevel ActiveVectorLevel() {
    return VectorLevel(Ceiling().load(std::memory_order_relaxed));
}

bool Avx512VbmiUsable() {
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool processorHasVbmi = __builtin_cpu_supports("avx512vbmi");
    // Only the processor's answer is cached; the ceiling is asked again on each call, so lowering
    // it to Avx2 turns this off too.
    return processorHasVbmi && VectorLevelUsable(VectorLevel::Avx512);
#else
    return false;
#endif
}

void SetVectorLevelCeiling(VectorLevel ceiling) {
    Ceiling().store(int(std::min(ceiling, ProcessorVectorLevel())), std::memory_order_relaxed);
}

const char* VectorLevelName(VectorLevel level) {
    return kNames[std::size_t(level)];
}

std::optional<VectorLevel> ParseVectorLevel(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (name == kNames[i])
            return VectorLevel(int(i));
    return std::nullopt;
}

// The earlier ceiling is saved before the body replaces it; nested scopes must therefore end in
// reverse order.
ScopedVectorLevelCeiling::ScopedVectorLevelCeiling(VectorLevel ceiling) : earlier_(ActiveVectorLevel()) {
    SetVectorLevelCeiling(ceiling);
}

ScopedVectorLevelCeiling::~ScopedVectorLevelCeiling() {
    SetVectorLevelCeiling(earlier_);
}
