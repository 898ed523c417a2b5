#include "composite/edf_alignment_memory.h"

#include "composite/edf_phase_correlation.h"

#include <malloc.h>

void EdfReturnAlignmentMemory() {
    EdfReleasePhaseTransforms();
    malloc_trim(0);
}
