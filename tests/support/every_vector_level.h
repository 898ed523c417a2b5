#pragma once
// Runs a check once at every vector level this processor has, each under a ceiling so that the
// kernels picked at run time take that level's version, and prints the levels it skipped because
// the processor lacks them (a processor that has them runs them).

#include "platform/vector_level.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

template <typename Check> void ForEveryVectorLevel(Check&& check) {
    std::string skipped;
    for (int i = int(VectorLevel::Baseline); i <= int(VectorLevel::Avx512); ++i) {
        const VectorLevel level = VectorLevel(i);
        if (level > ProcessorVectorLevel()) {
            skipped += std::string(skipped.empty() ? "" : ", ") + VectorLevelName(level);
            continue;
        }
        const ScopedVectorLevelCeiling ceiling(level);
        SCOPED_TRACE(std::string("vector level ") + VectorLevelName(level));
        check(level);
    }
    if (!skipped.empty()) {
        std::printf("[ SKIPPED  ] vector levels %s: this processor lacks them\n", skipped.c_str());
        ::testing::Test::RecordProperty("skipped_vector_levels", skipped);
    }
}
