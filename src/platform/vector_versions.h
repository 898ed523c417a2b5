#pragma once
// A loop written once and built for several vector levels; each call runs the widest version usable
// now (vector_level.h), so SCOPE_VECTOR_LEVEL and the tests' ceilings reach it, which the loader's
// target clones could not (they were picked from the processor alone, before main).
//
//   SCOPE_VECTOR_VERSIONS_AVX2(void, add_rows, (int* __restrict a, const int* b, int n), (a, b, n)) {
//       for (int i = 0; i < n; ++i)
//           a[i] += b[i];
//   }
//
// defines add_rows(), which runs the body compiled for AVX2 where that level is usable and the
// body compiled for the baseline otherwise; SCOPE_VECTOR_VERSIONS_AVX512 adds a version above
// them for x86-64-v4. The body is inlined whole into each version, so each is compiled for its
// level as a clone was. The macro names the widest level measured worth using for that loop; each
// use says which measurement decided it.

#include "platform/vector_level.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define SCOPE_TARGET_AVX2 [[gnu::target("avx2")]]
// x86-64-v4 spelled as features: an "arch=" target would not take the always-inline bodies.
#define SCOPE_TARGET_AVX512                                                                                  \
    [[gnu::target("avx512f,avx512bw,avx512cd,avx512dq,avx512vl,avx2,fma,bmi,bmi2,lzcnt,movbe,f16c")]]
#else
#define SCOPE_TARGET_AVX2
#define SCOPE_TARGET_AVX512
#endif

#define SCOPE_VECTOR_VERSION(ret, name, params, args, level, target)                                         \
    target static ret name##_##level params {                                                                \
        return name##_body args;                                                                             \
    }

#define SCOPE_VECTOR_VERSIONS_AVX2(ret, name, params, args)                                                  \
    [[gnu::always_inline]] static inline ret name##_body params;                                             \
    SCOPE_VECTOR_VERSION(ret, name, params, args, avx2, SCOPE_TARGET_AVX2)                                   \
    SCOPE_VECTOR_VERSION(ret, name, params, args, baseline, )                                                \
    ret name params {                                                                                        \
        return VectorLevelUsable(VectorLevel::Avx2) ? name##_avx2 args : name##_baseline args;               \
    }                                                                                                        \
    static inline ret name##_body params

#define SCOPE_VECTOR_VERSIONS_AVX512(ret, name, params, args)                                                \
    [[gnu::always_inline]] static inline ret name##_body params;                                             \
    SCOPE_VECTOR_VERSION(ret, name, params, args, avx512, SCOPE_TARGET_AVX512)                               \
    SCOPE_VECTOR_VERSION(ret, name, params, args, avx2, SCOPE_TARGET_AVX2)                                   \
    SCOPE_VECTOR_VERSION(ret, name, params, args, baseline, )                                                \
    ret name params {                                                                                        \
        if (VectorLevelUsable(VectorLevel::Avx512))                                                          \
            return name##_avx512 args;                                                                       \
        return VectorLevelUsable(VectorLevel::Avx2) ? name##_avx2 args : name##_baseline args;               \
    }                                                                                                        \
    static inline ret name##_body params
