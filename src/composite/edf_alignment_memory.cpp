/*
 * Releases the transforms before trimming, so that malloc_trim can return their freed pages.
 */
#include "composite/edf_alignment_memory.h"

#include "composite/edf_phase_correlation.h"
#include "composite/edf_working_memory.h"

#include <malloc.h>

void EdfReturnAlignmentMemory() {
    EdfReleasePhaseTransforms();
    EdfWorkingMemoryGiveBack();
    malloc_trim(0);
}
