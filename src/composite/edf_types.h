#pragma once
// Shared vocabulary of focus stacking: the job record's numbers, the parameter record, the report
// function with its codes and the cooperative cancel flag. The named form of the parameter record
// is EdfOptions (edf_options.h).

#include <atomic>
#include <cstdint>

constexpr int EDF_MAX_FRAMES = 512;
// The engine's buffer table holds frame count + 64 entries of 548.
constexpr int EDF_ENGINE_MAX_FRAMES = 484;

enum EdfCommand : std::int32_t {
    EDF_CMD_QUIT = 0,
    EDF_CMD_NONE = 1,
    EDF_CMD_BUFFERS = 256,
    EDF_CMD_FILES = 257,
};

enum EdfMethod : std::int32_t { Maximum = 0, Weighted = 1, SinglePass = 2, DepthStack = 3 };

enum EdfAlignMode : std::int32_t { EdfAlignNone = 0, EdfAlignShiftScale = 1, EdfAlignShiftScaleRotate = 2 };

// Method word: bits 0-7 the method, bits 8-11 the align mode.
constexpr std::int32_t edf_method_word(int method, int alignMode) {
    return (alignMode << 8) | method;
}
constexpr int edf_method_of(std::int32_t word) {
    return word & 0xFF;
}
constexpr int edf_align_of(std::int32_t word) {
    return (word >> 8) & 0xF;
}

// The parameter record of the job interface: six integers whose meaning depends on the method
// (see EdfOptions for their names); p5 is the largest rotation in tenths of a degree. Clients build
// and keep it as it is, so its layout never changes.
struct EdfParams {
    std::int32_t p[6] = {100, 100, 100, 0, 0, 10};
};
static_assert(sizeof(EdfParams) == 24);

enum EdfStatus : std::int32_t {
    EDF_CODE_DONE = 0,
    EDF_CODE_NEED_OUTPUT = 1000,
    EDF_CODE_FRAME_LOADED = 1001,
    // Not final: a file of another size than the first was left out; result = its index.
    EDF_CODE_FRAME_SKIPPED = 1002,
    // Not final: a frame that could be laid on none of the others was left out and the rest stacked;
    // result = its index among the frames the job took.
    EDF_CODE_FRAME_LEFT_OUT = 1003,
    EDF_ERR_FAILED = -1,
    EDF_ERR_MEMORY = -3,
    EDF_ERR_CANCELLED = -4,
    EDF_ERR_OPEN = -8,
    EDF_ERR_SIZE = -9,
    EDF_ERR_NOT_RGB24 = -10,
    // More frames than a job or the engine can take ("ids_maxedf" with the limit).
    EDF_ERR_TOO_MANY = -11,
    // The frames do not lie on each other (alignment off or failed): the result would show every
    // edge more than once. result = the index of the first frame refused against its neighbour,
    // width = why (EdfRegistrationFault, edf_registration_check.h), height = its measure.
    EDF_ERR_NOT_ALIGNED = -12,
};

// (result, width, height, user value, code) -> pointer used only for EDF_CODE_NEED_OUTPUT.
using EdfCallback = void* (*)(std::uintptr_t result, std::uint32_t width, std::int32_t height,
                              std::uintptr_t user, std::int32_t code);

// The client's callback with its user value; without a callback nothing is reported.
struct EdfReporter {
    EdfCallback callback = nullptr;
    std::uint64_t user = 0;

    void operator()(std::uintptr_t result, std::int32_t code, std::uint32_t width = 0,
                    std::int32_t height = 0) const {
        if (callback != nullptr)
            callback(result, width, height, std::uintptr_t(user), code);
    }
    // Asks the client for an output block (header and pixels) of width x height; null without one.
    void* RequestOutput(int width, int height) const {
        return callback != nullptr
                   ? callback(0, std::uint32_t(width), height, std::uintptr_t(user), EDF_CODE_NEED_OUTPUT)
                   : nullptr;
    }
};

using EdfFlag = std::atomic<std::int32_t>;
// Set to 1 by a start request, cleared by cancel and stop; polled by every loop of a running job.
extern EdfFlag EdfRunFlag;

inline bool edf_flag_set(const EdfFlag* flag) {
    return flag->load(std::memory_order_relaxed) != 0;
}
