#pragma once
// FFTW's planner is not thread-safe; every plan made or destroyed by focus stacking goes through
// this lock so that a test thread and the dispatcher never plan at the same time.

#include <mutex>

std::mutex& edf_fftw_planner_mutex();
