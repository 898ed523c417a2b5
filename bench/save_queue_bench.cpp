// The background save queue of a time lapse writing 1920x1080 colour frames as TIFF and PNG with
// one, two and three writers, timed against libtiff and libpng writing the same frames one after
// another with the settings the image-file library uses (TIFF uncompressed in ~1 MiB strips; PNG
// with the sub filter, zlib level 1 and run-length matching). Verdicts:
// - TIFF: a frame through the queue takes no longer than a frame period at 60 frames a second
//   (ours / 16.7 ms <= 1), where the disk itself keeps up (libtiff flushing / camera period < 1);
// - PNG: a frame through the queue with one writer takes at most 1.1x libpng's time alone (writing
//   and flushing the same files), and more writers take less;
// - the queue adds at most 5 % to the library's own road with one writer.
// Our saves flush each file to disk before it takes its name, so that a crash never leaves a
// half-written picture under it; the references are timed twice, as they are (their files stay in
// the page cache) and flushing each file as ours does, and the verdicts set ours against the latter.

#include "bench_report.h"

#include "files/save_job_writer.h"
#include "files/save_queue.h"
#include "sdk/imagefile/fotrix.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <tiffio.h>
#include <zlib.h>

#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kFrames = 12;       // one series per iteration
constexpr double kCameraFps = 60; // the simulated camera's rate at this size

QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

std::string PathOf(const std::string& name) {
    return Folder().path().toStdString() + "/" + name;
}

// Camera-like frames: smooth gradients with a little noise, each frame a little shifted.
const std::vector<std::shared_ptr<const PackedDib>>& Frames() {
    static const std::vector<std::shared_ptr<const PackedDib>> frames = [] {
        std::vector<std::shared_ptr<const PackedDib>> out;
        std::mt19937 rng(1);
        std::uniform_int_distribution<int> noise(-3, 3);
        for (int f = 0; f < kFrames; ++f) {
            PackedDib img = PackedDib::Create(kWidth, kHeight, 24);
            for (int y = 0; y < kHeight; ++y) {
                std::uint8_t* row = img.row(y);
                for (int x = 0; x < kWidth; ++x) {
                    const int base = ((x + f * 7) * 255 / kWidth + y * 255 / kHeight) / 2;
                    for (int c = 0; c < 3; ++c)
                        row[x * 3 + c] = std::uint8_t(std::clamp(base + c * 20 + noise(rng), 0, 255));
                }
            }
            out.push_back(std::make_shared<const PackedDib>(std::move(img)));
        }
        return out;
    }();
    return frames;
}

SaveJob JobFor(int frame, const char* extension) {
    SaveJob job;
    job.image = Frames()[std::size_t(frame)];
    job.path = QString::fromStdString(PathOf("queue" + std::to_string(frame) + "." + extension));
    const int id = Fotrix_FormatOfExtension(QString::fromLatin1(extension).toStdU16String());
    job.fileInfo.FormatId = id;
    SetInfoEncoderOptions(job.fileInfo, iopt_get_default(id));
    return job;
}

// A series through a queue of the given writers (processors chosen to give that many).
void QueueSeries(benchmark::State& state, const char* extension) {
    const int writers = int(state.range(0));
    const int processors = writers == 1 ? 1 : writers == 2 ? 9 : 13;
    SaveQueue queue({[processors] { return processors; },
                     [] { return std::optional<std::uint64_t>(1ull << 40); },
                     [](const SaveJob& job) {
                         if (!WriteSaveJob(job))
                             std::fprintf(stderr, "not written: %s\n", qPrintable(job.path));
                     }});
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f)
            queue.Enqueue(JobFor(f, extension));
        queue.WaitUntilWritten();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_QueueTiff(benchmark::State& state) {
    QueueSeries(state, "tif");
}
void BM_QueuePng(benchmark::State& state) {
    QueueSeries(state, "png");
}

// The pictures top row first as RGB, as both references are handed them.
std::vector<std::uint8_t> RgbRows(const PackedDib& img) {
    std::vector<std::uint8_t> rgb(std::size_t(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) {
        const std::uint8_t* src = img.topRow(y);
        std::uint8_t* dst = rgb.data() + std::size_t(y) * kWidth * 3;
        for (int x = 0; x < kWidth; ++x) {
            dst[x * 3] = src[x * 3 + 2];
            dst[x * 3 + 1] = src[x * 3 + 1];
            dst[x * 3 + 2] = src[x * 3];
        }
    }
    return rgb;
}

// The reference's own conversion is part of its work, as the library's is of ours.
enum class Flush { No, ToDisk };

void WriteTiff(const PackedDib& img, const std::string& path, Flush flush) {
    const std::vector<std::uint8_t> rgb = RgbRows(img);
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (!t)
        return;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    const std::size_t line = std::size_t(kWidth) * 3;
    const std::uint32_t rowsPerStrip = std::uint32_t((1u << 20) / line);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    for (std::uint32_t y = 0, strip = 0; y < std::uint32_t(kHeight); y += rowsPerStrip, ++strip) {
        const std::uint32_t rows = std::min<std::uint32_t>(rowsPerStrip, std::uint32_t(kHeight) - y);
        TIFFWriteEncodedStrip(t, strip, const_cast<std::uint8_t*>(rgb.data() + y * line),
                              tmsize_t(rows * line));
    }
    if (flush == Flush::ToDisk && TIFFFlush(t))
        ::fsync(TIFFFileno(t));
    TIFFClose(t);
}

void WritePng(const PackedDib& img, const std::string& path, Flush flush) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return;
    }
    png_init_io(png, file);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_compression_strategy(png, Z_RLE);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png); // the picture's own byte order, as the library writes it
    for (int y = 0; y < kHeight; ++y)
        png_write_row(png, img.topRow(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    if (flush == Flush::ToDisk && std::fflush(file) == 0)
        ::fsync(::fileno(file));
    std::fclose(file);
}

// The image-file library's own road one frame after another, without the queue: what the queue adds
// to it, and what the library's road (conversion, a work file flushed to disk and renamed) adds
// to the plain codec.
void LibrarySeries(benchmark::State& state, const char* extension) {
    for (auto _ : state)
        for (int f = 0; f < kFrames; ++f)
            if (!WriteSaveJob(JobFor(f, extension)))
                state.SkipWithError("not written");
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_LibraryTiff(benchmark::State& state) {
    LibrarySeries(state, "tif");
}
void BM_LibraryPng(benchmark::State& state) {
    LibrarySeries(state, "png");
}

// Argument 1: each file flushed to disk, as ours are.
void BM_LibtiffAlone(benchmark::State& state) {
    const Flush flush = state.range(0) ? Flush::ToDisk : Flush::No;
    for (auto _ : state)
        for (int f = 0; f < kFrames; ++f)
            WriteTiff(*Frames()[std::size_t(f)], PathOf("ref" + std::to_string(f) + ".tif"), flush);
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_LibpngAlone(benchmark::State& state) {
    const Flush flush = state.range(0) ? Flush::ToDisk : Flush::No;
    for (auto _ : state)
        for (int f = 0; f < kFrames; ++f)
            WritePng(*Frames()[std::size_t(f)], PathOf("ref" + std::to_string(f) + ".png"), flush);
    state.SetItemsProcessed(state.iterations() * kFrames);
}

BENCHMARK(BM_QueueTiff)->DenseRange(1, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibtiffAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibraryTiff)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QueuePng)->DenseRange(1, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibpngAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibraryPng)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    bench::MedianReporter reporter;
    bench::run_benchmarks(argc, argv, reporter);
    reporter.print_heading("reference");
    // Milliseconds of one series; a frame period of the camera for the whole series.
    const double cameraSeries = kFrames * 1000.0 / kCameraFps;
    for (int w = 1; w <= 3; ++w) {
        const std::string n = std::to_string(w);
        bench::print_ratio("TIFF, " + n + " writer(s) / camera period",
                           reporter.median_of("BM_QueueTiff/" + n), cameraSeries, 1.0);
        reporter.print_ratio("TIFF, " + n + " writer(s) / libtiff flushing", "BM_QueueTiff/" + n,
                             "BM_LibtiffAlone/1", 0);
        reporter.print_ratio("TIFF, " + n + " writer(s) / libtiff alone", "BM_QueueTiff/" + n,
                             "BM_LibtiffAlone/0", 0);
        reporter.print_ratio("PNG, " + n + " writer(s) / libpng flushing", "BM_QueuePng/" + n,
                             "BM_LibpngAlone/1", w == 1 ? 1.1 : 1.0);
        reporter.print_ratio("PNG, " + n + " writer(s) / libpng alone", "BM_QueuePng/" + n,
                             "BM_LibpngAlone/0", 0);
    }
    // Whether this disk keeps up with the camera at all when every frame reaches it.
    bench::print_ratio("libtiff flushing / camera period", reporter.median_of("BM_LibtiffAlone/1"),
                       cameraSeries, 0);
    reporter.print_ratio("TIFF, 1 writer / the library's road alone", "BM_QueueTiff/1", "BM_LibraryTiff",
                         1.05);
    reporter.print_ratio("PNG, 1 writer / the library's road alone", "BM_QueuePng/1", "BM_LibraryPng", 1.05);
    reporter.print_ratio("the library's TIFF road / libtiff flushing", "BM_LibraryTiff", "BM_LibtiffAlone/1",
                         0);
    reporter.print_ratio("the library's PNG road / libpng flushing", "BM_LibraryPng", "BM_LibpngAlone/1", 0);
    return 0;
}
