// The two job runners of the service (edf_service.h): they turn the job's method word and
// parameter record into named options, run the engine's steps or the single pass, and report the
// result through the job's callback.

#include "composite/edf_service.h"

#include "composite/edf_alignment_memory.h"
#include "composite/edf_engine.h"
#include "composite/edf_fftw_wisdom.h"
#include "composite/edf_frame_files.h"
#include "composite/edf_options.h"
#include "composite/edf_registration_check.h"
#include "composite/edf_single_pass.h"
#include "sdk/pixwork/pxwk_align.h"

#include "image/packed_dib.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Progress of the engine's steps: the fusion passes from 20 (30 after alignment) to 95.
constexpr std::int32_t kProgressLoaded = 20;
constexpr std::int32_t kProgressAligned = 30;
constexpr std::int32_t kProgressPassesEnd = 95;
constexpr std::int32_t kProgressComposed = 100;

bool Running() {
    return edf_flag_set(&EdfRunFlag);
}

class StepsRunner {
public:
    StepsRunner(EdfEngine& engine, const EdfOptions& options, const EdfReporter& report)
        : engine_(engine), options_(options), report_(report) {}

    // Steps shared by both runners after loading; false when the job has ended (code reported).
    bool Run();

private:
    bool Cancelled() const {
        if (Running())
            return false;
        report_(0, EDF_ERR_CANCELLED);
        return true;
    }
    // The fusion passes and the compose; false when cancelled during the passes (reported).
    bool FuseAndCompose(std::uint64_t base);

    EdfEngine& engine_;
    const EdfOptions& options_;
    const EdfReporter& report_;
};

bool StepsRunner::FuseAndCompose(std::uint64_t base) {
    bool cancelled = false;
    engine_.FuseAndCompose(options_, [&](int pass, int passes) {
        cancelled = Cancelled();
        if (!cancelled)
            report_(0, std::int32_t(base + (kProgressPassesEnd - base) * std::uint64_t(pass) /
                                               std::uint64_t(passes)));
        return !cancelled;
    });
    return !cancelled;
}

bool StepsRunner::Run() {
    if (Cancelled())
        return false;
    report_(0, kProgressLoaded);
    std::uint64_t base = kProgressLoaded;
    if (options_.align.mode != EdfAlignNone) {
        engine_.AlignFrames(options_.align);
        if (Cancelled())
            return false;
        report_(0, kProgressAligned);
        base = kProgressAligned;
        // The pair threads' arenas would lie under the check's own working pictures (a four-frame
        // 512 x 512 job peaked 5 MB higher in the check than in the alignment).
        EdfReturnAlignmentMemory();
    }
    // Frames that do not lie on each other would give every edge twice: a failure, not a result.
    if (const EdfRegistrationVerdict v = engine_.CheckRegistration(); v.refused()) {
        EdfReportNotAligned(report_, v);
        return false;
    }
    EdfReturnAlignmentMemory();
    if (!FuseAndCompose(base))
        return false;
    return !Cancelled();
}

std::uint8_t* OutputPixels(void* block) {
    auto* header = static_cast<BITMAPINFOHEADER*>(block);
    return static_cast<std::uint8_t*>(block) + header->biSize;
}

// Single pass: the composite takes the geometry of the frame of most entropy when asked, else of
// the first frame; frames keep their order, so that each is checked against its neighbour. It
// always aligns its frames, also when the mode the other methods last saved is none.
EdfSinglePassOptions SinglePassOptionsOf(const EdfOptions& options, const std::uint8_t* const* frames,
                                         std::uint64_t count, int width, int height) {
    EdfSinglePassOptions s;
    s.align = options.align;
    s.align.mode = edf_job_align_mode(SinglePass, options.align.mode);
    if (options.chooseReferenceFrame && count > 0)
        s.reference = std::max(0, pxwk_entropy(frames, count, width, height));
    return s;
}

// The frames of a single-pass file job, opened at once: all are needed together.
struct OpenedFiles {
    std::vector<PackedDib> images;
    std::vector<const std::uint8_t*> pixels;
    int width = 0;
    int height = 0;
    BITMAPINFOHEADER header{};
};

bool OpenSinglePassFiles(const wchar_t** paths, std::uint64_t count, const EdfReporter& report,
                         OpenedFiles& files) {
    files.images.resize(count);
    EdfFramesAhead ahead(paths, count);
    for (std::uint64_t k = 0; k < count; ++k) {
        PackedDib& image = files.images[k];
        image = edf_check_rgb24_frame(ahead.Take(k), std::uintptr_t(k), report);
        if (!image)
            return false;
        if (k == 0) {
            files.width = image.width();
            files.height = image.height();
            std::memcpy(&files.header, image.header(), sizeof files.header);
        } else if (image.width() != files.width || image.height() != files.height) {
            // Frames of another size are left out with a report instead of ending the job.
            report(std::uintptr_t(k), EDF_CODE_FRAME_SKIPPED);
            image = PackedDib();
            continue;
        }
        files.pixels.push_back(image.bits());
        if (!Running()) {
            report(0, EDF_ERR_CANCELLED);
            return false;
        }
        report(0, std::int32_t(10 * (k + 1) / count));
    }
    return true;
}

void RunSinglePassFiles(const wchar_t** paths, std::uint64_t count, const EdfOptions& options,
                        const EdfReporter& report) {
    OpenedFiles files;
    if (!OpenSinglePassFiles(paths, count, report, files))
        return;
    void* block = report.RequestOutput(files.width, files.height);
    if (block == nullptr) {
        report(0, EDF_ERR_MEMORY);
        return;
    }
    std::memcpy(block, &files.header, sizeof files.header);
    const EdfSinglePassOptions singlePass =
        SinglePassOptionsOf(options, files.pixels.data(), files.pixels.size(), files.width, files.height);
    if (edf_single_pass(files.pixels.data(), files.pixels.size(), files.width, files.height,
                        OutputPixels(block), report.callback, report.user, 90, singlePass))
        report(reinterpret_cast<std::uintptr_t>(block), EDF_CODE_DONE, std::uint32_t(files.width),
               files.height);
}

void RunSinglePassBuffers(const std::uint8_t** frames, std::uint64_t count, int width, int height,
                          std::uint8_t* output, const EdfOptions& options, const EdfReporter& report) {
    const EdfSinglePassOptions singlePass = SinglePassOptionsOf(options, frames, count, width, height);
    if (edf_single_pass(frames, count, width, height, output, report.callback, report.user, 100, singlePass))
        report(reinterpret_cast<std::uintptr_t>(output), EDF_CODE_DONE, std::uint32_t(width), height);
}

// The engine's frame count from the job's: an engine refuses what it cannot take with a report.
int EngineFrameCount(std::uint64_t count) {
    return int(std::min<std::uint64_t>(count, 1u << 30));
}

void RunBufferJob(const std::uint8_t** frames, std::uint64_t count, int width, int height,
                  std::uint8_t* output, std::int32_t methodWord, const EdfParams& params,
                  EdfCallback callback, std::uint64_t user) {
    const EdfOptions options = edf_options_from_record(methodWord, params);
    const EdfReporter report{callback, user};
    if (options.method == SinglePass) {
        RunSinglePassBuffers(frames, count, width, height, output, options, report);
        return;
    }
    auto engine = std::make_unique<EdfEngine>(options.method == DepthStack, &EdfRunFlag, callback, user);
    engine->LeaveResultToCompose();
    if (!engine->LoadFrameBuffers(frames, EngineFrameCount(count), width, height))
        return;
    if (!StepsRunner(*engine, options, report).Run())
        return;
    report(0, kProgressComposed);
    if (engine->memoryFailed() || !engine->WriteResult(output)) {
        report(0, EDF_ERR_MEMORY);
        return;
    }
    report(reinterpret_cast<std::uintptr_t>(output), EDF_CODE_DONE, std::uint32_t(width), height);
}

void RunFileJob(const wchar_t** paths, std::uint64_t count, std::int32_t methodWord, const EdfParams& params,
                EdfCallback callback, std::uint64_t user) {
    const EdfOptions options = edf_options_from_record(methodWord, params);
    const EdfReporter report{callback, user};
    if (count == 0) {
        report(0, EDF_ERR_FAILED);
        return;
    }
    if (options.method == SinglePass) {
        RunSinglePassFiles(paths, count, options, report);
        return;
    }
    auto engine = std::make_unique<EdfEngine>(options.method == DepthStack, &EdfRunFlag, callback, user);
    engine->LeaveResultToCompose();
    if (!engine->LoadFrameFiles(paths, EngineFrameCount(count)))
        return;
    if (!StepsRunner(*engine, options, report).Run())
        return;
    report(0, kProgressComposed);
    if (engine->memoryFailed()) {
        report(0, EDF_ERR_MEMORY);
        return;
    }
    const int w = engine->width(), h = engine->height();
    void* block = report.RequestOutput(w, h);
    if (block == nullptr) {
        report(0, EDF_ERR_MEMORY);
        return;
    }
    std::memcpy(block, &engine->firstHeader(), sizeof(BITMAPINFOHEADER));
    if (!engine->WriteResult(OutputPixels(block))) {
        // The block was handed out by the callback; without a result it goes back unused.
        report(0, EDF_ERR_MEMORY);
        return;
    }
    report(reinterpret_cast<std::uintptr_t>(block), EDF_CODE_DONE, std::uint32_t(w), h);
}

} // namespace

// The planner's new choices are kept after every job, ended or not: the program may not end cleanly.
void edf_run_buffer_job(const std::uint8_t** frames, std::uint64_t count, int width, int height,
                        std::uint8_t* output, std::int32_t methodWord, const EdfParams& params,
                        EdfCallback callback, std::uint64_t user) {
    RunBufferJob(frames, count, width, height, output, methodWord, params, callback, user);
    EdfWriteFftwWisdom();
}

void edf_run_file_job(const wchar_t** paths, std::uint64_t count, std::int32_t methodWord,
                      const EdfParams& params, EdfCallback callback, std::uint64_t user) {
    RunFileJob(paths, count, methodWord, params, callback, user);
    EdfWriteFftwWisdom();
}

EdfFrameSelection edf_select_frames(const PackedDib* const* images, std::size_t count) {
    EdfFrameSelection sel;
    for (std::size_t i = 0; i < count; ++i) {
        const PackedDib* image = images[i];
        const bool rgb = image != nullptr && !image->empty() && image->bitCount() == 24;
        if (rgb && sel.bits.empty()) {
            sel.width = image->width();
            sel.height = image->height();
        }
        if (!rgb || image->width() != sel.width || image->height() != sel.height) {
            sel.skipped.push_back(i);
            continue;
        }
        sel.bits.push_back(image->bits());
    }
    return sel;
}
