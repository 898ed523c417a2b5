/*
 * Holds the one planner mutex, constructed on the first call.
 */
#include "composite/edf_fftw.h"

std::mutex& edf_fftw_planner_mutex() {
    static std::mutex m;
    return m;
}
