// FITS, SER and TFT: our readers and writers against the floor of the same work done by the plain
// library calls or raw file access on the same data. Prints each ratio of the medians over five or
// more repetitions at the end (goal: 1.2 or less). Where ours makes a new image per read, the
// floor reads into a new image block of the same size too, so both pay the same to fill fresh memory.

#include "bench_report.h"

#include "files/fits_file.h"
#include "files/ser_file.h"
#include "files/tft_file.h"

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

void PlainCfitsioWrite(const fs::path& path, int compression) {
    fs::remove(path);
    int status = 0;
    fitsfile* f = nullptr;
    long axes[2] = {kFitsWidth, kFitsHeight};
    fits_create_diskfile(&f, path.c_str(), &status);
    if (compression)
        fits_set_compression_type(f, RICE_1, &status);
    fits_create_img(f, USHORT_IMG, 2, axes, &status);
    fits_write_img(f, TUSHORT, 1, LONGLONG(FitsSamples().size()),
                   const_cast<std::uint16_t*>(FitsSamples().data()), &status);
    fits_close_file(f, &status);
}

void BM_FitsWrite_Ours(benchmark::State& state) {
    const fs::path path = WorkDir() / "ours.fits";
    const PackedDib& image = FitsImage(); // made before the clock runs
    FitsWriteOptions options;
    options.compression = int(state.range(0));
    // Both sides write a new file, as the plain write removes its old one first. Replacing an existing
    // file costs ours more: the new file is renamed over the old, and ext4 starts writing the new
    // data out on such a rename so that a crash cannot leave an empty file in the old one's place.
    for (auto _ : state) {
        fs::remove(path);
        benchmark::DoNotOptimize(WriteFitsMono(path, image, {}, options));
    }
}
void BM_FitsWrite_Cfitsio(benchmark::State& state) {
    const fs::path path = WorkDir() / "plain.fits";
    FitsSamples(); // made before the clock runs
    for (auto _ : state)
        PlainCfitsioWrite(path, int(state.range(0)));
}
void BM_FitsRead_Ours(benchmark::State& state) {
    const fs::path path = WorkDir() / (state.range(0) ? "read_rice.fits" : "read.fits");
    PlainCfitsioWrite(path, int(state.range(0)));
    // Only a read that gives the grey back in all three channels counts (FITS row 1 at the bottom).
    const PackedDib check = ReadFitsFile(path);
    if (!check || check.bitCount() != 48 ||
        reinterpret_cast<const std::uint16_t*>(check.row(0))[2] != FitsSamples()[0]) {
        state.SkipWithError("the FITS file does not read back");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadFitsFile(path));
}
// A grey FITS image opens as a 48-bit picture with the grey in all three channels (the picture the
// rest of the system takes), so the floor is cfitsio alone reading into one reused sample buffer,
// then one OpenCV grey-to-BGR conversion into a fresh picture of the same allocator as ours.
void BM_FitsRead_Cfitsio(benchmark::State& state) {
    const fs::path path = WorkDir() / (state.range(0) ? "read_rice.fits" : "read.fits");
    PlainCfitsioWrite(path, int(state.range(0)));
    std::vector<std::uint16_t> samples(FitsSamples().size());
    for (auto _ : state) {
        PackedDib image = PackedDib::Create(kFitsWidth, kFitsHeight, 48);
        int status = 0, hdu = 0;
        fitsfile* f = nullptr;
        fits_open_diskfile(&f, path.c_str(), READONLY, &status);
        if (state.range(0))
            fits_movabs_hdu(f, 2, &hdu, &status);
        unsigned short blank = 0;
        int any = 0;
        fits_read_img(f, TUSHORT, 1, LONGLONG(samples.size()), &blank, samples.data(), &any, &status);
        fits_close_file(f, &status);
        const cv::Mat grey(kFitsHeight, kFitsWidth, CV_16UC1, samples.data());
        cv::Mat picture(kFitsHeight, kFitsWidth, CV_16UC3, image.bits(), image.stride());
        cv::cvtColor(grey, picture, cv::COLOR_GRAY2BGR);
        benchmark::DoNotOptimize(image.bits());
    }
}

// SER: 200 frames of 1280 x 960 mono 8-bit, read in order.
constexpr int kSerWidth = 1280, kSerHeight = 960, kSerFrames = 200;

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

void BM_SerFrames_Ours(benchmark::State& state) {
    SerFile file;
    file.Open(SerPath());
    // Only a read that gives the frame back counts: its top row's last sample in all three channels.
    const PackedDib check = file.ReadFrame(0);
    const std::uint8_t last = std::uint8_t((kSerWidth - 1) * 7);
    if (!check || check.bitCount() != 24 || check.topRow(0)[3 * (kSerWidth - 1) + 1] != last) {
        state.SkipWithError("the SER file does not read back");
        return;
    }
    for (auto _ : state)
        for (int n = 0; n < kSerFrames; ++n)
            benchmark::DoNotOptimize(file.ReadFrame(n == 0 ? 0 : 1));
    state.counters["fps"] =
        benchmark::Counter(double(kSerFrames), benchmark::Counter::kIsIterationInvariantRate);
}
// A SER window shows each frame as a 24-bit picture (a mono frame's grey in all three channels), the
// picture the rest of the system takes. So the floor is the least work that makes that picture: a
// plain pread of the frame into one reused buffer, then one OpenCV grey-to-BGR conversion into a
// fresh 24-bit picture of the same allocator as ours (the floor leaves the rows upside down).
void BM_SerFrames_RawRead(benchmark::State& state) {
    const int fd = ::open(SerPath().c_str(), O_RDONLY);
    const std::size_t frameBytes = std::size_t(kSerWidth) * kSerHeight;
    std::vector<std::uint8_t> samples(frameBytes);
    for (auto _ : state)
        for (int n = 0; n < kSerFrames; ++n) {
            PackedDib frame = PackedDib::Create(kSerWidth, kSerHeight, 24);
            benchmark::DoNotOptimize(
                ::pread(fd, samples.data(), frameBytes, off_t(178 + std::size_t(n) * frameBytes)));
            const cv::Mat grey(kSerHeight, kSerWidth, CV_8UC1, samples.data());
            cv::Mat picture(kSerHeight, kSerWidth, CV_8UC3, frame.bits(), frame.stride());
            cv::cvtColor(grey, picture, cv::COLOR_GRAY2BGR);
            benchmark::DoNotOptimize(frame.bits());
        }
    ::close(fd);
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
void BM_TftSave_Floor(benchmark::State& state) {
    const fs::path path = WorkDir() / "floor.tft";
    const std::vector<std::uint8_t> bytes = TftBytes();
    std::vector<char> packed(bytes.size() + bytes.size() / 50 + 1024);
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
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
BENCHMARK(BM_FitsRead_Ours)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FitsRead_Cfitsio)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SerFrames_Ours)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SerFrames_RawRead)->Unit(benchmark::kMillisecond)->Iterations(3);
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
    reporter.print_ratio("FITS write, 20 MP 16-bit", "BM_FitsWrite_Ours/0", "BM_FitsWrite_Cfitsio/0", kGoal);
    reporter.print_ratio("FITS write, RICE", "BM_FitsWrite_Ours/2", "BM_FitsWrite_Cfitsio/2", kGoal);
    reporter.print_ratio("FITS read, 20 MP 16-bit", "BM_FitsRead_Ours/0", "BM_FitsRead_Cfitsio/0", kGoal);
    reporter.print_ratio("FITS read, RICE", "BM_FitsRead_Ours/2", "BM_FitsRead_Cfitsio/2", kGoal);
    reporter.print_ratio("SER sequential frames", "BM_SerFrames_Ours", "BM_SerFrames_RawRead", kGoal);
    reporter.print_ratio("TFT save plain vs raw write", "BM_TftSave_Ours/0", "BM_TftSave_Floor/0", kGoal);
    reporter.print_ratio("TFT save lossless vs bzip2 alone", "BM_TftSave_Ours/1", "BM_TftSave_Floor/1",
                         kGoal);
    reporter.print_ratio("TFT load plain vs raw read", "BM_TftLoad_Ours/0", "BM_TftLoad_Floor/0", kGoal);
    reporter.print_ratio("TFT load lossless vs bzip2 alone", "BM_TftLoad_Ours/1", "BM_TftLoad_Floor/1",
                         kGoal);
    std::error_code ec;
    fs::remove_all(WorkDir(), ec);
    benchmark::Shutdown();
    return 0;
}
