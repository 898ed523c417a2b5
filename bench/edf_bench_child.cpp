// The stacking side of edf_bench: one file job of the focus-stacking engine, from frame files to a
// written result file, in a process of its own so that its peak memory is the job's. It links the
// engine and the file codecs only (not the OpenCV image codecs the bench itself uses).
// Usage: edf_bench_child method align output frames...; align 0 stacks the frames as they are
// (the same work as enfuse's), 1 aligns them first as a user's job does by default. Exit 0 with
// the file written, 2 when the job failed, 3 when the file could not be written.

#include "composite/edf_fftw_wisdom.h"
#include "composite/edf_frame_files.h"
#include "composite/edf_options.h"
#include "composite/edf_service.h"
#include "composite/edf_types.h"
#include "image/packed_dib.h"
#include "sdk/imagefile/fotrix.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

PackedDib OpenFrame(const wchar_t* path) {
    ImageFileInfo info{};
    return Fotrix_Open(fs::path(path), &info);
}

struct ChildState {
    PackedDib output;
    std::int32_t final = 1;
};

void* ChildCallback(std::uintptr_t result, std::uint32_t w, std::int32_t h, std::uintptr_t user,
                    std::int32_t code) {
    auto* s = reinterpret_cast<ChildState*>(user);
    if (code == EDF_CODE_NEED_OUTPUT) {
        s->output = PackedDib::Create(int(w), h, 24);
        return s->output.header();
    }
    // Done is code 0 with the result; a bare 0 is progress.
    if ((code == EDF_CODE_DONE && result != 0) || code < 0)
        s->final = code;
    return nullptr;
}

int StackChild(int argc, char** argv) {
    const int method = std::atoi(argv[1]);
    const bool align = std::atoi(argv[2]) != 0;
    const fs::path output = argv[3];
    std::vector<std::wstring> names;
    for (int i = 4; i < argc; ++i)
        names.push_back(fs::path(argv[i]).wstring());
    std::vector<const wchar_t*> paths;
    for (const std::wstring& n : names)
        paths.push_back(n.c_str());
    edf_set_frame_opener(&OpenFrame);
    // As the program does, the FFT planner's choices are kept between runs when given a file.
    if (const char* wisdom = std::getenv("EDF_BENCH_WISDOM"))
        edf_set_fftw_wisdom_file(wisdom);
    edf_dispatcher_start();
    ChildState state;
    EdfOptions options;
    options.method = EdfMethod(method);
    if (!align)
        options.align.mode = EdfAlignNone;
    // A user's single pass starts from the frame of most entropy unless told otherwise.
    options.chooseReferenceFrame = align;
    if (method == DepthStack)
        options.depth = {3, 2, 300, 800, 3};
    EdfRunFlag.store(1);
    edf_run_file_job(paths.data(), paths.size(), edf_method_word(options), edf_record_from_options(options),
                     &ChildCallback, reinterpret_cast<std::uintptr_t>(&state));
    edf_dispatcher_stop();
    if (state.final != EDF_CODE_DONE || !state.output) {
        std::fprintf(stderr, "job ended with code %d\n", state.final);
        return 2;
    }
    ImageFileInfo info{};
    info.FormatId = Fotrix_GetExtFmt(output);
    return Fotrix_Save(output, state.output, &info) ? 0 : 3;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: edf_bench_child method align output frames...\n");
        return 1;
    }
    return StackChild(argc, argv);
}
