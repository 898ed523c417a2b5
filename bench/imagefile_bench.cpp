// Open and save of 20-megapixel 24- and 48-bit TIFF, PNG and JPEG files through the image-file
// library, timed against OpenCV's imread/imwrite of the same files in the same run. The goal is
// a ratio (ours / OpenCV) of at most 1 for every case, of the medians over five or more repetitions.
// OpenCV's matrices are allocated as our images are, so that opening a file costs both sides the
// same to fill fresh memory. Our saves flush the new file to disk before it takes its name (a crash
// never leaves half a picture under it), so OpenCV's written file is flushed to disk as well.

#include "bench_report.h"

#include "sdk/imagefile/fotrix.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgcodecs.hpp>

#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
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
    }
    bench::MedianReporter reporter;
    bench::run_benchmarks(argc, argv, reporter);
    reporter.print_heading("OpenCV");
    for (const Case& c : kCases)
        for (const char* op : {"open", "save"}) {
            const std::string key = std::string(op) + "/" + CaseName(c);
            reporter.print_ratio(key, "ours_" + key, "opencv_" + key, 1.0);
        }
    benchmark::Shutdown();
    return 0;
}
