#pragma once
// The focus-stacking job service: one dispatcher thread for the program's lifetime runs at most one
// job at a time. Clients hand a job over with a start function (blocking until the dispatcher is
// idle); progress, the result and failures come back through the job's callback on the dispatcher
// thread, which must never wait for the client's thread.

#include "composite/edf_types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class PackedDib;

// Application start-up: threaded FFT planning, the shared record and the dispatcher thread.
void edf_dispatcher_start();
// Application exit: cancels a running job, ends the thread, ends threaded FFT planning.
void edf_dispatcher_stop();

// Frames in files (wide-character paths owned by the caller until the final code).
void edf_start_files(const wchar_t* const* paths, std::uint64_t count, std::int32_t methodWord,
                     const EdfParams* params, EdfCallback callback, std::uint64_t user);
// Frames in memory: pointers to the first pixel byte of 24-bit bottom-up rows of width x height;
// `output` receives the composite in the same geometry.
void edf_start_buffers(const std::uint8_t* const* bits, std::uint64_t count, int width, int height,
                       std::int32_t methodWord, const EdfParams* params, std::uint8_t* output,
                       EdfCallback callback, std::uint64_t user);
// Stops the running job, if any, and returns once the dispatcher has let go of it.
void edf_cancel();

// The two job runners (dispatcher thread; public so that a job can be run synchronously).
void edf_run_buffer_job(const std::uint8_t** frames, std::uint64_t count, int width, int height,
                        std::uint8_t* output, std::int32_t methodWord, const EdfParams& params,
                        EdfCallback callback, std::uint64_t user);
void edf_run_file_job(const wchar_t** paths, std::uint64_t count, std::int32_t methodWord,
                      const EdfParams& params, EdfCallback callback, std::uint64_t user);

// The frames a memory job can take from a client's list: 24-bit images of the first image's size,
// in order; the indices of the images left out, for the client to report.
struct EdfFrameSelection {
    std::vector<const std::uint8_t*> bits;
    std::vector<std::size_t> skipped;
    int width = 0;
    int height = 0;
};
EdfFrameSelection edf_select_frames(const PackedDib* const* images, std::size_t count);
