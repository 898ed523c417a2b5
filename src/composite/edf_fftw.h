#pragma once
// FFTW's planner is not thread-safe; every plan made or destroyed by focus stacking goes through
// this lock so that a test thread and the dispatcher never plan at the same time.

#include <fftw3.h>

#include <mutex>

std::mutex& edf_fftw_planner_mutex();

// Plans made in its lifetime are single-threaded, whatever the process's planner thread count: for
// transforms the engine's own threads run side by side. Made under the planner lock.
class EdfSingleThreadedPlanning {
public:
    EdfSingleThreadedPlanning() : threads_(fftwf_planner_nthreads()) {
        if (threads_ > 1)
            fftwf_plan_with_nthreads(1);
    }
    ~EdfSingleThreadedPlanning() {
        if (threads_ > 1)
            fftwf_plan_with_nthreads(threads_);
    }
    EdfSingleThreadedPlanning(const EdfSingleThreadedPlanning&) = delete;
    EdfSingleThreadedPlanning& operator=(const EdfSingleThreadedPlanning&) = delete;

private:
    int threads_;
};
