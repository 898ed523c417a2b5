// Open and save of 20-megapixel 24- and 48-bit TIFF, PNG and JPEG files through the image-file
// library, timed against OpenCV's imread/imwrite of the same files in the same run. The goal is
// a ratio (ours / OpenCV) of at most 1 for every case, of the medians over five or more repetitions,
// each side allocating as it normally does. Our saves replace the file safely (written beside it,
// flushed to disk, renamed over it: a crash never leaves half a picture under its name), so OpenCV's
// written file is flushed to disk as well. TIFF saves are also set against libtiff writing the same
// file (the same strips, compression and predictor) through its strip call, alone and with fsync and
// rename (goal 1.2x against the latter); TIFF opens against libtiff decoding every strip into one
// buffer (goal 1.2x).

#include "bench_report.h"

#include "sdk/imagefile/fotrix.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgcodecs.hpp>

#include <QTemporaryDir>

#include <opencv2/imgproc.hpp>
#include <tiffio.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>

namespace {

constexpr int kWidth = 5472, kHeight = 3648; // 19.96 megapixels

QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

std::string PathOf(const std::string& name) {
    return Folder().path().toStdString() + "/" + name;
}

// A camera-like picture: smooth gradients with a little noise, so that compression behaves as on
// real frames.
PackedDib MakePicture(int bits) {
    PackedDib img = PackedDib::Create(kWidth, kHeight, bits);
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> noise(-3, 3);
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = img.row(y);
        for (int x = 0; x < kWidth; ++x) {
            const int base = (x * 255 / kWidth + y * 255 / kHeight) / 2;
            for (int c = 0; c < 3; ++c) {
                const int v = std::clamp(base + c * 20 + noise(rng), 0, 255);
                if (bits == 24)
                    row[x * 3 + c] = std::uint8_t(v);
                else
                    reinterpret_cast<std::uint16_t*>(row)[x * 3 + c] = std::uint16_t(v * 257 + noise(rng));
            }
        }
    }
    return img;
}

cv::Mat ToMat(const PackedDib& img) {
    cv::Mat m(img.height(), img.width(), img.bitCount() == 24 ? CV_8UC3 : CV_16UC3);
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(m.ptr(y), img.topRow(y), m.cols * m.elemSize());
    return m;
}

struct Case {
    std::string ext;
    int bits;
};
const Case kCases[] = {{"tif", 24}, {"tif", 48}, {"png", 24}, {"png", 48}, {"jpg", 24}};

const PackedDib& Picture(int bits) {
    static std::map<int, PackedDib> cache;
    auto it = cache.find(bits);
    if (it == cache.end())
        it = cache.emplace(bits, MakePicture(bits)).first;
    return it->second;
}
const cv::Mat& PictureMat(int bits) {
    static std::map<int, cv::Mat> cache;
    auto it = cache.find(bits);
    if (it == cache.end())
        it = cache.emplace(bits, ToMat(Picture(bits))).first;
    return it->second;
}

std::string CaseName(const Case& c) {
    return c.ext + "_" + std::to_string(c.bits);
}

// The file both readers open: written once by OpenCV.
std::string ReferenceFile(const Case& c) {
    const std::string path = PathOf("reference_" + CaseName(c) + "." + c.ext);
    static std::map<std::string, bool> written;
    if (!written[path]) {
        cv::imwrite(path, PictureMat(c.bits));
        written[path] = true;
    }
    return path;
}

void OursSave(benchmark::State& state, Case c) {
    const PackedDib& img = Picture(c.bits);
    ImageFileInfo info{};
    info.FormatId = Fotrix_FormatOfExtension(std::u16string(c.ext.begin(), c.ext.end()));
    EncoderOptionRecord options = iopt_get_default(info.FormatId);
    // The same files as OpenCV writes by default: JPEG quality 95, TIFF in LZW with the horizontal
    // predictor.
    if (c.ext == "jpg")
        options[fotrix_options::kJpegQuality] = 95;
    if (c.ext == "tif") {
        options[fotrix_options::kTiffCompression] = 2;
        options[fotrix_options::kTiffPredictor] = 1;
    }
    SetInfoEncoderOptions(info, options);
    const std::string path = PathOf("ours_" + CaseName(c) + "." + c.ext);
    Fotrix_Save(path, img, &info); // every save replaces a file that exists
    for (auto _ : state)
        if (!Fotrix_Save(path, img, &info))
            state.SkipWithError("save failed");
}

bool FlushToDisk(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool flushed = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    return flushed;
}

void OpenCvSave(benchmark::State& state, Case c) {
    const cv::Mat& m = PictureMat(c.bits);
    const std::string path = PathOf("cv_" + CaseName(c) + "." + c.ext);
    for (auto _ : state)
        if (!cv::imwrite(path, m) || !FlushToDisk(path))
            state.SkipWithError("imwrite failed");
}

// libtiff writing the file ours writes: red-green-blue rows, LZW with the horizontal predictor,
// strips of about 1 MiB, each handed to its strip call.
bool LibtiffWrite(const std::string& path, const cv::Mat& rgb) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (!t)
        return false;
    const std::size_t lineBytes = std::size_t(rgb.cols) * rgb.elemSize();
    const auto rowsPerStrip = std::uint32_t(
        std::max<std::size_t>(1, std::min<std::size_t>(std::size_t(rgb.rows), (1u << 20) / lineBytes)));
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, std::uint32_t(rgb.cols));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, std::uint32_t(rgb.rows));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, std::uint16_t(rgb.elemSize1() * 8));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(3));
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    // The predictor works in the buffer it is given, so each strip goes through one reused copy.
    std::vector<std::uint8_t> strip(lineBytes * rowsPerStrip);
    bool ok = true;
    for (std::uint32_t first = 0, index = 0; ok && first < std::uint32_t(rgb.rows);
         first += rowsPerStrip, ++index) {
        const std::uint32_t rows = std::min(rowsPerStrip, std::uint32_t(rgb.rows) - first);
        std::memcpy(strip.data(), rgb.ptr(int(first)), lineBytes * rows);
        ok = TIFFWriteEncodedStrip(t, index, strip.data(), tmsize_t(lineBytes * rows)) >= 0;
    }
    TIFFClose(t);
    return ok;
}

const cv::Mat& PictureRgb(int bits) {
    static std::map<int, cv::Mat> cache;
    auto it = cache.find(bits);
    if (it == cache.end()) {
        cv::Mat rgb;
        cv::cvtColor(PictureMat(bits), rgb, cv::COLOR_BGR2RGB);
        it = cache.emplace(bits, rgb).first;
    }
    return it->second;
}

// safe: written beside the file, flushed and renamed over it, as ours does.
void LibtiffSave(benchmark::State& state, Case c, bool safe) {
    const cv::Mat& rgb = PictureRgb(c.bits);
    const std::string path = PathOf("libtiff_" + CaseName(c) + (safe ? "_safe." : ".") + c.ext);
    const std::string work = path + ".new";
    LibtiffWrite(path, rgb); // every save replaces a file that exists
    for (auto _ : state) {
        const bool written =
            safe ? LibtiffWrite(work, rgb) && FlushToDisk(work) && ::rename(work.c_str(), path.c_str()) == 0
                 : LibtiffWrite(path, rgb);
        if (!written)
            state.SkipWithError("libtiff failed");
    }
}

void OursOpen(benchmark::State& state, Case c) {
    const std::string path = ReferenceFile(c);
    for (auto _ : state) {
        ImageFileInfo info{};
        PackedDib img = Fotrix_Open(path, &info);
        if (!img)
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(img.data());
    }
}

// libtiff as it is normally called to read a picture: open, every strip decoded into one buffer of
// the whole picture (allocated as a C program does), close.
void LibtiffOpen(benchmark::State& state, Case c) {
    const std::string path = ReferenceFile(c);
    for (auto _ : state) {
        TIFF* t = TIFFOpen(path.c_str(), "r");
        if (!t) {
            state.SkipWithError("libtiff cannot open the file");
            return;
        }
        const tmsize_t stripSize = TIFFStripSize(t);
        const std::uint32_t strips = TIFFNumberOfStrips(t);
        auto* pixels = static_cast<std::uint8_t*>(_TIFFmalloc(stripSize * tmsize_t(strips)));
        tmsize_t at = 0;
        for (std::uint32_t s = 0; s < strips; ++s) {
            const tmsize_t got = TIFFReadEncodedStrip(t, s, pixels + at, stripSize);
            if (got < 0)
                state.SkipWithError("libtiff cannot read a strip");
            at += std::max<tmsize_t>(got, 0);
        }
        benchmark::DoNotOptimize(pixels);
        _TIFFfree(pixels);
        TIFFClose(t);
    }
}

void OpenCvOpen(benchmark::State& state, Case c) {
    const std::string path = ReferenceFile(c);
    for (auto _ : state) {
        cv::Mat m = cv::imread(path, cv::IMREAD_UNCHANGED);
        if (m.empty())
            state.SkipWithError("imread failed");
        benchmark::DoNotOptimize(m.data);
    }
}

} // namespace

int main(int argc, char** argv) {
    for (const Case& c : kCases) {
        const std::string name = CaseName(c);
        benchmark::RegisterBenchmark(("ours_open/" + name).c_str(), OursOpen, c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("opencv_open/" + name).c_str(), OpenCvOpen, c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("ours_save/" + name).c_str(), OursSave, c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("opencv_save/" + name).c_str(), OpenCvSave, c)
            ->Unit(benchmark::kMillisecond);
        if (c.ext != "tif")
            continue;
        benchmark::RegisterBenchmark(("libtiff_open/" + name).c_str(), LibtiffOpen, c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("libtiff_save/" + name).c_str(), LibtiffSave, c, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("libtiff_safe_save/" + name).c_str(), LibtiffSave, c, true)
            ->Unit(benchmark::kMillisecond);
    }
    bench::MedianReporter reporter;
    bench::run_benchmarks(argc, argv, reporter);
    reporter.print_heading("OpenCV");
    for (const Case& c : kCases)
        for (const char* op : {"open", "save"}) {
            const std::string key = std::string(op) + "/" + CaseName(c);
            reporter.print_ratio(key, "ours_" + key, "opencv_" + key, 1.0);
            if (c.ext == "tif" && std::string(op) == "open")
                reporter.print_ratio("  vs libtiff", "ours_" + key, "libtiff_" + key, 1.2);
            if (c.ext != "tif" || std::string(op) != "save")
                continue;
            reporter.print_ratio("  vs libtiff", "ours_" + key, "libtiff_" + key, 0);
            reporter.print_ratio("  vs libtiff + fsync + rename", "ours_" + key, "libtiff_safe_" + key, 1.2);
        }
    benchmark::Shutdown();
    return 0;
}
