#pragma once
// Row loops marked EDF_VECTOR_CLONES are built twice, for AVX2 (eight 32-bit lanes, with the
// multiplies, absolute values and compares the baseline lacks) and for the baseline; the loader
// picks the one the processor runs. Both give the same values: the loops are integer arithmetic, or
// floating point without contraction (the library is built with -ffp-contract=off).

// Not under ThreadSanitizer: it instruments the loader's clone resolvers, which run before it starts.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(__SANITIZE_THREAD__)
#define EDF_VECTOR_CLONES [[gnu::target_clones("avx2", "default")]]
#else
#define EDF_VECTOR_CLONES
#endif
