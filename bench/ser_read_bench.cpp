// Reading SER frames at several sizes and every sample format (mono 8- and 16-bit, 16-bit of the other
// byte order, blue-green-red and red-green-blue of 8 and 16 bits): playback (every frame in order into
// the window's one picture, SerFile::ReadFrameInto) and a new picture for each frame (SerFile::ReadFrame,
// the previous picture freed as a window replacing it frees it), against the floor of a plain pread()
// of each frame into one kept buffer. Goal: 1.3x the floor at every size and format. Both sides read
// the same bytes of the same file, whose pages are clean and in the file cache, into memory they keep
// from frame to frame; ours also turns the rows over (the picture keeps its bottom row first), swaps
// the bytes of samples of the other order and turns red-green-blue pixels round.

#include "bench_report.h"

#include "files/ser_file.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Case {
    int width, height;
    int depth;           // significant bits: 8 or 16
    int colourId;        // 0 mono, 100 red-green-blue, 101 blue-green-red
    bool otherByteOrder; // the header's byte-order flag set: every 16-bit sample is swapped
};
// Every sample format at the two common sizes, mono at the smallest and largest too, and red-green-
// blue frames whose rows are short enough to be read through the staging buffer.
constexpr Case kCases[] = {
    {640, 480, 8, 0, false},      {4096, 3000, 8, 0, false},   {640, 480, 16, 0, false},
    {4096, 3000, 16, 0, false},   {640, 480, 8, 100, false},   {320, 240, 8, 100, false},

    {1280, 960, 8, 0, false},     {1280, 960, 16, 0, false},   {1280, 960, 16, 0, true},
    {1280, 960, 8, 101, false},   {1280, 960, 8, 100, false},  {1280, 960, 16, 101, false},
    {1280, 960, 16, 100, false},  {1280, 960, 16, 101, true},  {1280, 960, 16, 100, true},

    {1920, 1080, 8, 0, false},    {1920, 1080, 16, 0, false},  {1920, 1080, 16, 0, true},
    {1920, 1080, 8, 101, false},  {1920, 1080, 8, 100, false}, {1920, 1080, 16, 101, false},
    {1920, 1080, 16, 100, false}, {1920, 1080, 16, 101, true}, {1920, 1080, 16, 100, true},
};

std::string CaseName(const Case& c) {
    const char* kind = c.colourId == 100 ? " RGB " : c.colourId == 101 ? " BGR " : " mono ";
    return std::to_string(c.width) + "x" + std::to_string(c.height) + kind + std::to_string(c.depth) +
           "-bit" + (c.otherByteOrder ? " swapped" : "");
}

std::uint64_t FrameBytes(const Case& c) {
    return std::uint64_t(c.width) * std::uint64_t(c.height) * (c.depth > 8 ? 2 : 1) * (c.colourId ? 3 : 1);
}

// About 100 MB of frames, at least 4.
int FrameCount(const Case& c) {
    return int(std::clamp<std::uint64_t>((std::uint64_t(100) << 20) / FrameBytes(c), 4, 200));
}

const fs::path& WorkDir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("scope-bench-ser-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

const fs::path& FileOf(int index) {
    static std::map<int, fs::path> files;
    fs::path& path = files[index];
    if (!path.empty())
        return path;
    const Case& c = kCases[index];
    path = WorkDir() / ("case" + std::to_string(index) + ".ser");
    std::vector<std::uint8_t> header(178, 0);
    std::memcpy(header.data(), "LUCAM-RECORDER", 14);
    auto put = [&header](std::size_t at, std::uint32_t v) { std::memcpy(header.data() + at, &v, 4); };
    put(18, std::uint32_t(c.colourId));
    put(22, c.otherByteOrder ? 1u : 0u);
    put(26, std::uint32_t(c.width));
    put(30, std::uint32_t(c.height));
    put(34, std::uint32_t(c.depth));
    put(38, std::uint32_t(FrameCount(c)));
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(header.data(), 1, header.size(), f);
    std::vector<std::uint8_t> frame(FrameBytes(c));
    for (int n = 0; n < FrameCount(c); ++n) {
        for (std::size_t i = 0; i < frame.size(); ++i)
            frame[i] = std::uint8_t(i * 7 + std::size_t(n));
        std::fwrite(frame.data(), 1, frame.size(), f);
    }
    // On disk and read once before any side is timed: every side reads clean pages out of the file
    // cache, none competes with their write-back.
    std::fflush(f);
    ::fsync(::fileno(f));
    std::fclose(f);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    for (int n = 0; n < FrameCount(c); ++n)
        benchmark::DoNotOptimize(
            ::pread(fd, frame.data(), frame.size(), off_t(178 + std::uint64_t(n) * frame.size())));
    ::close(fd);
    return path;
}

// What our side does beyond the reference's one read of the frame, as printed beside each verdict:
// the road the frame's bytes took and the vector level of the pass that turned its samples (the
// kernel levels follow SCOPE_VECTOR_LEVEL).
std::string OursDoes(int index) {
    SerFile file;
    PackedDib picture;
    if (file.Open(FileOf(index)) != SerFile::kOpened || !file.ReadFrameInto(0, picture))
        return "does not read";
    const SerFrameReading reading = file.LastReading();
    const Case& c = kCases[index];
    const bool swaps = c.depth > 8 && c.otherByteOrder, turnsPixels = c.colourId == 100;
    std::string what = std::string("read road: ") + SerFrameRoadName(reading.road);
    if (reading.bands > 1)
        what += ", in " + std::to_string(reading.bands) + " bands of rows on as many threads";
    if (swaps || turnsPixels)
        what += std::string("; ") + (swaps ? "bytes swapped" : "") + (swaps && turnsPixels ? " and " : "") +
                (turnsPixels ? "red-green-blue to blue-green-red" : "");
    if (reading.turn != SerRowTurn::None || reading.road != SerFrameRoad::ReadRowsIntoPlace)
        what += std::string(", kernel level ") + VectorLevelName(reading.level);
    return what;
}

void BM_Playback(benchmark::State& state) {
    const int index = int(state.range(0));
    SerFile file;
    if (file.Open(FileOf(index)) != SerFile::kOpened) {
        state.SkipWithError("the SER file does not open");
        return;
    }
    PackedDib picture;
    file.ReadFrameInto(0, picture);
    for (auto _ : state)
        for (int n = 0; n < FrameCount(kCases[index]); ++n)
            if (!file.ReadFrameInto(n == 0 ? 0 : 1, picture))
                state.SkipWithError("a frame does not read");
    state.SetLabel(CaseName(kCases[index]));
}

// Each time the file opened anew and played through once: what a window's first playback of a file
// costs (with frames copied out of a mapping of the file it paid every page's first touch again).
void BM_FirstPlayback(benchmark::State& state) {
    const int index = int(state.range(0));
    PackedDib picture;
    for (auto _ : state) {
        SerFile file;
        if (file.Open(FileOf(index)) != SerFile::kOpened) {
            state.SkipWithError("the SER file does not open");
            return;
        }
        for (int n = 0; n < FrameCount(kCases[index]); ++n)
            if (!file.ReadFrameInto(n == 0 ? 0 : 1, picture))
                state.SkipWithError("a frame does not read");
    }
    state.SetLabel(CaseName(kCases[index]));
}

void BM_NewPicture(benchmark::State& state) {
    const int index = int(state.range(0));
    SerFile file;
    if (file.Open(FileOf(index)) != SerFile::kOpened) {
        state.SkipWithError("the SER file does not open");
        return;
    }
    PackedDib shown = file.ReadFrame(0);
    for (auto _ : state)
        for (int n = 0; n < FrameCount(kCases[index]); ++n) {
            // The window's picture is replaced by the new one, which frees the old.
            shown = file.ReadFrame(n == 0 ? 0 : 1);
            if (!shown)
                state.SkipWithError("a frame does not read");
        }
    state.SetLabel(CaseName(kCases[index]));
}

void BM_PlainRead(benchmark::State& state) {
    const int index = int(state.range(0));
    const Case& c = kCases[index];
    const int fd = ::open(FileOf(index).c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<std::uint8_t> frame(FrameBytes(c));
    for (auto _ : state)
        for (int n = 0; n < FrameCount(c); ++n)
            benchmark::DoNotOptimize(
                ::pread(fd, frame.data(), frame.size(), off_t(178 + std::uint64_t(n) * frame.size())));
    ::close(fd);
    state.SetLabel(CaseName(c));
}

} // namespace

BENCHMARK(BM_Playback)->DenseRange(0, int(std::size(kCases)) - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPlayback)->DenseRange(0, int(std::size(kCases)) - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewPicture)->DenseRange(0, int(std::size(kCases)) - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->DenseRange(0, int(std::size(kCases)) - 1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Every file is written and in the file cache before the first timing.
    for (int i = 0; i < int(std::size(kCases)); ++i)
        FileOf(i);
    // The repetitions of every side taken in a shuffled order, so that a busy spell of a shared
    // machine falls on both sides alike, unless the caller chose.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    if (std::none_of(args.begin(), args.end(),
                     [](const char* a) { return std::strstr(a, "random_interleaving") != nullptr; }))
        args.push_back(interleave.data());
    int count = int(args.size());
    bench::MedianReporter reporter;
    bench::run_benchmarks(count, args.data(), reporter);
    std::printf(
        "\nwhat each row compares: ours, SerFile::ReadFrameInto into the one picture (playback) or\n"
        "SerFile::ReadFrame into a new picture, on the calling thread; the reference, one pread() of\n"
        "the frame's bytes into one kept buffer on one thread. Both read every frame of the same file\n"
        "out of the file cache. Beyond that read ours does:\n");
    for (int i = 0; i < int(std::size(kCases)); ++i)
        std::printf("  %-30s %s\n", CaseName(kCases[i]).c_str(), OursDoes(i).c_str());
    reporter.print_heading("a plain pread() of each frame into one buffer");
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        const std::string arg = "/" + std::to_string(i);
        reporter.print_ratio("SER playback, " + CaseName(kCases[i]), "BM_Playback" + arg,
                             "BM_PlainRead" + arg, 1.3);
        reporter.print_ratio("SER into a new picture, " + CaseName(kCases[i]), "BM_NewPicture" + arg,
                             "BM_PlainRead" + arg, 1.3);
        reporter.print_ratio("SER first playback after opening, " + CaseName(kCases[i]),
                             "BM_FirstPlayback" + arg, "BM_PlainRead" + arg, 0);
    }
    std::error_code ec;
    fs::remove_all(WorkDir(), ec);
    benchmark::Shutdown();
    return 0;
}
