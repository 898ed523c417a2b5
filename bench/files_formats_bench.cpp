// FITS, SER and TFT: our readers and writers against the floor of the reference library (cfitsio,
// read(), OpenCV) doing the same job as it is normally called, with its own allocation, and nothing
// more. Prints each ratio of the medians over five or more repetitions at the end (goal: 1.2 or less;
// SER playback 1.5). Writers replace an existing file on both sides; ours writes beside it, flushes
// and renames, so its goal is set against cfitsio plus fsync and rename, and the plain ratio is shown;
// the TFT floor writes beside the file, flushes and renames too.

#include "bench_report.h"

#include "files/fits_file.h"
#include "files/ser_file.h"
#include "files/tft_file.h"
#include "view/ui/view_display.h"

#include <benchmark/benchmark.h>
#include <bzlib.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path& WorkDir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("scope-bench-files-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

constexpr int kFitsWidth = 5472, kFitsHeight = 3648; // 20 megapixels

// A sky-like 16-bit frame: smooth background, a few stars, sensor noise (so RICE has real work).
const PackedDib& FitsImage() {
    static const PackedDib image = [] {
        PackedDib d = PackedDib::Create(kFitsWidth, kFitsHeight, 16);
        std::mt19937 rng(7);
        std::normal_distribution<float> noise(0, 12);
        for (int y = 0; y < kFitsHeight; ++y) {
            auto* row = reinterpret_cast<std::uint16_t*>(d.row(y));
            for (int x = 0; x < kFitsWidth; ++x)
                row[x] =
                    std::uint16_t(std::clamp(800.0f + 0.05f * float(x + y) + noise(rng), 0.0f, 65535.0f));
        }
        return d;
    }();
    return image;
}

const std::vector<std::uint16_t>& FitsSamples() {
    static const std::vector<std::uint16_t> samples = [] {
        const PackedDib& d = FitsImage();
        std::vector<std::uint16_t> s(std::size_t(kFitsWidth) * kFitsHeight);
        for (int y = 0; y < kFitsHeight; ++y)
            std::memcpy(s.data() + std::size_t(y) * kFitsWidth, d.row(y), kFitsWidth * 2);
        return s;
    }();
    return samples;
}

// The reference library as it is normally called to write a file: cfitsio's "!" prefix replaces an
// existing file.
void PlainCfitsioWrite(const fs::path& path, int compression) {
    int status = 0;
    fitsfile* f = nullptr;
    long axes[2] = {kFitsWidth, kFitsHeight};
    fits_create_file(&f, ("!" + path.string()).c_str(), &status);
    if (compression)
        fits_set_compression_type(f, RICE_1, &status);
    fits_create_img(f, USHORT_IMG, 2, axes, &status);
    fits_write_img(f, TUSHORT, 1, LONGLONG(FitsSamples().size()),
                   const_cast<std::uint16_t*>(FitsSamples().data()), &status);
    fits_close_file(f, &status);
}

// The same, made safe the usual way: written beside the file, flushed to the disk, renamed over it.
void CfitsioWriteFsyncRename(const fs::path& path, int compression) {
    const fs::path work = path.string() + ".new";
    PlainCfitsioWrite(work, compression);
    const int fd = ::open(work.c_str(), O_RDONLY | O_CLOEXEC);
    ::fsync(fd);
    ::close(fd);
    fs::rename(work, path);
}

// Every writer replaces a file that exists, as a user saving over a file does.
void BM_FitsWrite_Ours(benchmark::State& state) {
    const fs::path path = WorkDir() / "ours.fits";
    const PackedDib& image = FitsImage(); // made before the clock runs
    FitsWriteOptions options;
    options.compression = int(state.range(0));
    WriteFitsMono(path, image, {}, options);
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteFitsMono(path, image, {}, options));
}
void BM_FitsWrite_Cfitsio(benchmark::State& state) {
    const fs::path path = WorkDir() / "plain.fits";
    FitsSamples(); // made before the clock runs
    PlainCfitsioWrite(path, int(state.range(0)));
    for (auto _ : state)
        PlainCfitsioWrite(path, int(state.range(0)));
}
void BM_FitsWrite_CfitsioFsyncRename(benchmark::State& state) {
    const fs::path path = WorkDir() / "safe.fits";
    FitsSamples(); // made before the clock runs
    PlainCfitsioWrite(path, int(state.range(0)));
    for (auto _ : state)
        CfitsioWriteFsyncRename(path, int(state.range(0)));
}
void BM_FitsRead_Ours(benchmark::State& state) {
    const fs::path path = WorkDir() / (state.range(0) ? "read_rice.fits" : "read.fits");
    PlainCfitsioWrite(path, int(state.range(0)));
    const PackedDib check = ReadFitsFile(path);
    if (!check || check.width() != kFitsWidth || check.height() != kFitsHeight) {
        state.SkipWithError("the FITS file does not read back");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadFitsFile(path));
}
// cfitsio as it is normally called to read an image: open, read every sample into a buffer, close.
// Whatever ours does beyond that (checks, the picture it makes) is ours' cost.
void BM_FitsRead_Cfitsio(benchmark::State& state) {
    const fs::path path = WorkDir() / (state.range(0) ? "read_rice.fits" : "read.fits");
    PlainCfitsioWrite(path, int(state.range(0)));
    for (auto _ : state) {
        std::vector<std::uint16_t> samples(FitsSamples().size());
        int status = 0, hdu = 0;
        fitsfile* f = nullptr;
        fits_open_diskfile(&f, path.c_str(), READONLY, &status);
        if (state.range(0))
            fits_movabs_hdu(f, 2, &hdu, &status);
        unsigned short blank = 0;
        int any = 0;
        fits_read_img(f, TUSHORT, 1, LONGLONG(samples.size()), &blank, samples.data(), &any, &status);
        fits_close_file(f, &status);
        benchmark::DoNotOptimize(samples.data());
    }
}

// A 12-megapixel colour picture of 16-bit samples: three planes (red, green, blue) written by
// cfitsio, read by ours into a 48-bit picture and by cfitsio into one buffer of every sample.
constexpr int kColourWidth = 4000, kColourHeight = 3000;

const fs::path& ColourFitsPath() {
    static const fs::path path = [] {
        const fs::path p = WorkDir() / "colour.fits";
        std::vector<std::uint16_t> samples(std::size_t(kColourWidth) * kColourHeight * 3);
        std::mt19937 rng(11);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = std::uint16_t(1000 + (i % 5003) * 7 + (rng() & 63));
        int status = 0;
        fitsfile* f = nullptr;
        long axes[3] = {kColourWidth, kColourHeight, 3};
        fits_create_file(&f, ("!" + p.string()).c_str(), &status);
        fits_create_img(f, USHORT_IMG, 3, axes, &status);
        fits_write_img(f, TUSHORT, 1, LONGLONG(samples.size()), samples.data(), &status);
        fits_close_file(f, &status);
        return p;
    }();
    return path;
}

void BM_FitsColourRead_Ours(benchmark::State& state) {
    const PackedDib check = ReadFitsFile(ColourFitsPath());
    if (!check || check.width() != kColourWidth || check.bitCount() != 48) {
        state.SkipWithError("the colour FITS file does not read back");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadFitsFile(ColourFitsPath()));
}
void BM_FitsColourRead_Cfitsio(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::uint16_t> samples(std::size_t(kColourWidth) * kColourHeight * 3);
        int status = 0, any = 0;
        fitsfile* f = nullptr;
        fits_open_diskfile(&f, ColourFitsPath().c_str(), READONLY, &status);
        unsigned short blank = 0;
        fits_read_img(f, TUSHORT, 1, LONGLONG(samples.size()), &blank, samples.data(), &any, &status);
        fits_close_file(f, &status);
        benchmark::DoNotOptimize(samples.data());
    }
}

// SER playback: 200 frames of 640 x 480 mono 8-bit, each read in order and made ready for the screen.
constexpr int kSerWidth = 640, kSerHeight = 480, kSerFrames = 200;

const fs::path& SerPath() {
    static const fs::path path = [] {
        fs::path p = WorkDir() / "video.ser";
        std::vector<std::uint8_t> header(178, 0);
        std::memcpy(header.data(), "LUCAM-RECORDER", 14);
        auto put = [&header](std::size_t at, std::uint32_t v) { std::memcpy(header.data() + at, &v, 4); };
        put(26, kSerWidth);
        put(30, kSerHeight);
        put(34, 8);
        put(38, kSerFrames);
        std::FILE* f = std::fopen(p.c_str(), "wb");
        std::fwrite(header.data(), 1, header.size(), f);
        std::vector<std::uint8_t> frame(std::size_t(kSerWidth) * kSerHeight);
        for (int n = 0; n < kSerFrames; ++n) {
            for (std::size_t i = 0; i < frame.size(); ++i)
                frame[i] = std::uint8_t(i * 7 + std::size_t(n));
            std::fwrite(frame.data(), 1, frame.size(), f);
        }
        std::fclose(f);
        return p;
    }();
    return path;
}

// Ours: the reader's frame into one grey picture, then the screen picture of it as a SER window at
// actual size paints it (the view's stretch of the visible part into its reused buffer).
void BM_SerPlayback_Ours(benchmark::State& state) {
    SerFile file;
    file.Open(SerPath());
    PackedDib frame;
    const QRect whole(0, 0, kSerWidth, kSerHeight);
    // Only a read that gives the frame back counts: its top row's last sample, shown grey.
    const std::uint32_t last = std::uint8_t((kSerWidth - 1) * 7);
    if (!file.ReadFrameInto(0, frame) || frame.bitCount() != 8) {
        state.SkipWithError("the SER file does not read back");
        return;
    }
    if (const QImage shown = StretchRegion(frame, {1, 1}, whole);
        shown.isNull() || reinterpret_cast<const std::uint32_t*>(shown.constScanLine(0))[kSerWidth - 1] !=
                              (0xFF000000u | last * 0x010101u)) {
        state.SkipWithError("the SER frame does not show");
        return;
    }
    for (auto _ : state)
        for (int n = 0; n < kSerFrames; ++n) {
            file.ReadFrameInto(n == 0 ? 0 : 1, frame);
            // Let go before the next frame, as the painter does, so the buffer is written over.
            const QImage shown = StretchRegion(frame, {1, 1}, whole);
            benchmark::DoNotOptimize(shown.constBits());
        }
    state.counters["fps"] =
        benchmark::Counter(double(kSerFrames), benchmark::Counter::kIsIterationInvariantRate);
}
// The floor: a plain sequential read() of each frame into one buffer, then OpenCV's grey-to-BGRA
// conversion into one picture, each as normally called.
void BM_SerPlayback_ReadAndConvert(benchmark::State& state) {
    const std::size_t frameBytes = std::size_t(kSerWidth) * kSerHeight;
    std::vector<std::uint8_t> samples(frameBytes);
    cv::Mat shown;
    for (auto _ : state) {
        const int fd = ::open(SerPath().c_str(), O_RDONLY | O_CLOEXEC);
        ::lseek(fd, 178, SEEK_SET);
        for (int n = 0; n < kSerFrames; ++n) {
            benchmark::DoNotOptimize(::read(fd, samples.data(), frameBytes));
            cv::cvtColor(cv::Mat(kSerHeight, kSerWidth, CV_8UC1, samples.data()), shown, cv::COLOR_GRAY2BGRA);
            benchmark::DoNotOptimize(shown.data);
        }
        ::close(fd);
    }
    state.counters["fps"] =
        benchmark::Counter(double(kSerFrames), benchmark::Counter::kIsIterationInvariantRate);
}

// TFT: a 1600 x 1200 24-bit micrograph-like picture.
const PackedDib& TftImage() {
    static const PackedDib image = [] {
        PackedDib d = PackedDib::Create(1600, 1200, 24);
        std::mt19937 rng(3);
        std::uniform_int_distribution<int> noise(-6, 6);
        for (int y = 0; y < 1200; ++y)
            for (int x = 0; x < 1600 * 3; ++x)
                d.row(y)[x] = std::uint8_t(std::clamp(128 + ((x / 3 + y) % 97) + noise(rng), 0, 255));
        return d;
    }();
    return image;
}

std::vector<std::uint8_t> TftBytes() {
    const PackedDib& d = TftImage();
    return std::vector<std::uint8_t>(d.data(), d.data() + d.size());
}

void BM_TftSave_Ours(benchmark::State& state) {
    const fs::path path = WorkDir() / "ours.tft";
    const PackedDib& image = TftImage(); // made before the clock runs
    for (auto _ : state)
        benchmark::DoNotOptimize(
            WriteTftFile(image, path, TftWriteOptions{.compress = int(state.range(0))}, nullptr));
}
// The same bytes written beside the file, flushed and renamed over it, as ours saves.
void BM_TftSave_Floor(benchmark::State& state) {
    const fs::path path = WorkDir() / "floor.tft";
    const fs::path work = path.string() + ".new";
    const std::vector<std::uint8_t> bytes = TftBytes();
    std::vector<char> packed(bytes.size() + bytes.size() / 50 + 1024);
    for (auto _ : state) {
        std::FILE* f = std::fopen(work.c_str(), "wb");
        if (state.range(0) == kTftLossless) {
            unsigned int size = unsigned(packed.size());
            BZ2_bzBuffToBuffCompress(packed.data(), &size,
                                     reinterpret_cast<char*>(const_cast<std::uint8_t*>(bytes.data())),
                                     unsigned(bytes.size()), 9, 0, 30);
            std::fwrite(packed.data(), 1, size, f);
        } else {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
        }
        std::fflush(f);
        ::fsync(::fileno(f));
        std::fclose(f);
        fs::rename(work, path);
    }
}
void BM_TftLoad_Ours(benchmark::State& state) {
    const fs::path path = WorkDir() / "load.tft";
    WriteTftFile(TftImage(), path, TftWriteOptions{.compress = int(state.range(0))}, nullptr);
    // Only a load that gives the picture back counts.
    const PackedDib check = ReadTftFile(path);
    if (!check || check.width() != TftImage().width() ||
        std::memcmp(check.bits(), TftImage().bits(), TftImage().size() - sizeof(BITMAPINFOHEADER)) != 0) {
        state.SkipWithError("the TFT file does not load back");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadTftFile(path));
}
void BM_TftLoad_Floor(benchmark::State& state) {
    const fs::path path = WorkDir() / "load.tft";
    WriteTftFile(TftImage(), path, TftWriteOptions{.compress = int(state.range(0))}, nullptr);
    std::vector<char> packed(fs::file_size(path));
    for (auto _ : state) {
        PackedDib image = PackedDib::Allocate(std::max(packed.size(), TftImage().size() + 64));
        auto* plain = reinterpret_cast<char*>(image.data());
        const bool lossless = state.range(0) == kTftLossless;
        std::FILE* f = std::fopen(path.c_str(), "rb");
        const std::size_t got = std::fread(lossless ? packed.data() : plain, 1, packed.size(), f);
        std::fclose(f);
        if (lossless) {
            unsigned int size = unsigned(image.size());
            BZ2_bzBuffToBuffDecompress(plain, &size, packed.data(), unsigned(got), 0, 0);
        }
        benchmark::DoNotOptimize(plain);
    }
}

BENCHMARK(BM_FitsWrite_Ours)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FitsWrite_Cfitsio)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FitsWrite_CfitsioFsyncRename)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FitsRead_Ours)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FitsRead_Cfitsio)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FitsColourRead_Ours)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FitsColourRead_Cfitsio)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SerPlayback_Ours)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SerPlayback_ReadAndConvert)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TftSave_Ours)->Arg(kTftPlain)->Arg(kTftLossless)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TftSave_Floor)->Arg(kTftPlain)->Arg(kTftLossless)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TftLoad_Ours)->Arg(kTftPlain)->Arg(kTftLossless)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TftLoad_Floor)->Arg(kTftPlain)->Arg(kTftLossless)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QApplication::setApplicationName(QStringLiteral("scope-bench"));
    bench::MedianReporter reporter;
    bench::run_benchmarks(argc, argv, reporter);
    reporter.print_heading("floor");
    constexpr double kGoal = 1.2;
    reporter.print_ratio("FITS write, 20 MP 16-bit vs cfitsio", "BM_FitsWrite_Ours/0",
                         "BM_FitsWrite_Cfitsio/0", 0);
    reporter.print_ratio("  vs cfitsio + fsync + rename", "BM_FitsWrite_Ours/0",
                         "BM_FitsWrite_CfitsioFsyncRename/0", kGoal);
    reporter.print_ratio("FITS write, RICE vs cfitsio", "BM_FitsWrite_Ours/2", "BM_FitsWrite_Cfitsio/2", 0);
    reporter.print_ratio("  vs cfitsio + fsync + rename", "BM_FitsWrite_Ours/2",
                         "BM_FitsWrite_CfitsioFsyncRename/2", kGoal);
    reporter.print_ratio("FITS read, 20 MP 16-bit", "BM_FitsRead_Ours/0", "BM_FitsRead_Cfitsio/0", kGoal);
    reporter.print_ratio("FITS read, RICE", "BM_FitsRead_Ours/2", "BM_FitsRead_Cfitsio/2", kGoal);
    reporter.print_ratio("FITS read, 12 MP 16-bit colour", "BM_FitsColourRead_Ours",
                         "BM_FitsColourRead_Cfitsio", kGoal);
    reporter.print_ratio("SER playback, 640x480 8-bit", "BM_SerPlayback_Ours",
                         "BM_SerPlayback_ReadAndConvert", 1.5);
    if (const double ms = reporter.median_of("BM_SerPlayback_Ours"); ms > 0)
        std::printf("%-46s %7.0f frames/s  (goal >= 1000: %s)\n", "SER playback, ours",
                    kSerFrames * 1000.0 / ms, kSerFrames * 1000.0 / ms >= 1000 ? "met" : "not met");
    reporter.print_ratio("TFT save plain vs raw write + fsync + rename", "BM_TftSave_Ours/0",
                         "BM_TftSave_Floor/0", kGoal);
    reporter.print_ratio("TFT save lossless vs bzip2 + fsync + rename", "BM_TftSave_Ours/1",
                         "BM_TftSave_Floor/1", kGoal);
    reporter.print_ratio("TFT load plain vs raw read", "BM_TftLoad_Ours/0", "BM_TftLoad_Floor/0", kGoal);
    reporter.print_ratio("TFT load lossless vs bzip2 alone", "BM_TftLoad_Ours/1", "BM_TftLoad_Floor/1",
                         kGoal);
    std::error_code ec;
    fs::remove_all(WorkDir(), ec);
    benchmark::Shutdown();
    return 0;
}
