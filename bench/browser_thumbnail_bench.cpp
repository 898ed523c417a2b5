// The folder browser's thumbnails: a cold folder of camera JPEGs to all-loaded against vipsthumbnail
// (libvips-tools; one thread and its default threads) making thumbnails of the same files, and
// against OpenCV decoding and area-resizing them; a warm pass (from the thumbnail cache) against reading
// the cache files alone; the resampler against cv::resize INTER_AREA; and the longest wait of the
// UI thread on the browse lock while a cold pass runs.
//
// SCOPE_BENCH_THUMB_FILES sets the number of 20-megapixel JPEGs of the cold pass (default 24; the
// full-size check uses 1000). The warm pass runs over 1000 small JPEGs, whose cache files are made
// before the clock: without a decode, the size of the images does not matter there.

#include "bench_report.h"
#include "files/browser/browse_model.h"
#include "files/browser/thumbnail_cache.h"
#include "files/browser/thumbnail_making.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <atomic>
#include <ctime>
#include <thread>

namespace {

constexpr int kWidth = 5472;
constexpr int kHeight = 3648;

struct Folder {
    QTemporaryDir dir;
    QString images;
    QStringList files;

    Folder(int count, int width, int height, const char* name) {
        images = dir.path() + "/" + name;
        QDir().mkpath(images);
        // A camera-like picture: smooth shading with detail, so that the JPEG has real content.
        cv::Mat picture(height, width, CV_8UC3);
        cv::randu(picture, cv::Scalar::all(0), cv::Scalar::all(255));
        cv::GaussianBlur(picture, picture, cv::Size(0, 0), 3);
        for (int i = 0; i < count; ++i) {
            const QString path = images + QStringLiteral("/IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
            cv::imwrite(path.toStdString(), picture, {cv::IMWRITE_JPEG_QUALITY, 92});
            files << path;
        }
    }
};

Folder& TheFolder() {
    static Folder folder(qEnvironmentVariableIsSet("SCOPE_BENCH_THUMB_FILES")
                             ? qEnvironmentVariableIntValue("SCOPE_BENCH_THUMB_FILES")
                             : 24,
                         kWidth, kHeight, "camera");
    return folder;
}

Folder& WarmFolder() {
    static Folder folder(1000, 640, 480, "small");
    return folder;
}

std::unique_ptr<BrowseModel> MakeModel(const QString& cacheFolder, const Folder& folder = TheFolder()) {
    BrowseModelOptions options;
    options.browsable = [](const QString& ext) { return ext.compare("jpg", Qt::CaseInsensitive) == 0; };
    options.cache = std::make_shared<ThumbnailCache>(cacheFolder, [](const QString&) { return true; });
    auto model = std::make_unique<BrowseModel>(options);
    model->Start();
    model->SetFolder(folder.images);
    return model;
}

QString CacheFolder() {
    return TheFolder().dir.path() + "/cache";
}

void OursCold(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        QDir(CacheFolder()).removeRecursively();
        auto model = MakeModel(CacheFolder());
        state.ResumeTiming();
        model->Rebuild(BrowseSortKey::Name, false);
        if (!model->WaitAllLoaded(600000))
            state.SkipWithError("not loaded");
    }
}

// The thumbnail making alone, on the calling thread: what the idle-priority worker does per file,
// without waiting for free cores on a loaded machine.
void OursMakeThumbnails(benchmark::State& state) {
    for (auto _ : state)
        for (const QString& file : TheFolder().files) {
            const LoadedThumbnails t = LoadThumbnail(file, false, {});
            benchmark::DoNotOptimize(t.small.pixels.data());
        }
}

void OpenCvCold(benchmark::State& state) {
    for (auto _ : state)
        for (const QString& file : TheFolder().files) {
            const cv::Mat image = cv::imread(file.toStdString(), cv::IMREAD_COLOR);
            cv::Mat large, small;
            cv::resize(image, large, cv::Size(96, 64), 0, 0, cv::INTER_AREA);
            cv::resize(image, small, cv::Size(32, 21), 0, 0, cv::INTER_AREA);
            benchmark::DoNotOptimize(small.data);
        }
}

// vipsthumbnail over the same files, writing its 96-pixel thumbnails into a scratch folder; threads
// 0 leaves its default. Skipped where libvips-tools is not installed.
void VipsCold(benchmark::State& state) {
    const QString program = QStandardPaths::findExecutable("vipsthumbnail");
    if (program.isEmpty()) {
        state.SkipWithError("vipsthumbnail is not installed (libvips-tools)");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir out;
        QProcess vips;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (state.range(0) > 0)
            environment.insert("VIPS_CONCURRENCY", QString::number(state.range(0)));
        vips.setProcessEnvironment(environment);
        QStringList arguments{"--size", "96x96", "-o", out.path() + "/%s.jpg"};
        arguments << TheFolder().files;
        state.ResumeTiming();
        vips.start(program, arguments);
        if (!vips.waitForFinished(-1) || vips.exitCode() != 0)
            state.SkipWithError("vipsthumbnail failed");
    }
}

QString WarmCacheFolder() {
    return WarmFolder().dir.path() + "/cache";
}

// Listing the folder and loading every item from its cache file; the worker is started before.
void OursWarm(benchmark::State& state) {
    {
        auto model = MakeModel(WarmCacheFolder(), WarmFolder());
        model->Rebuild(BrowseSortKey::Name, false);
        model->WaitAllLoaded(600000);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto model = MakeModel(WarmCacheFolder(), WarmFolder());
        state.ResumeTiming();
        model->Rebuild(BrowseSortKey::Name, false);
        if (!model->WaitAllLoaded(600000) || model->DecodeCount() != 0)
            state.SkipWithError("the warm pass decoded");
        state.PauseTiming();
        state.counters["items"] = double(model->Items().size());
        model.reset();
        state.ResumeTiming();
    }
}

void ReadCacheFiles(benchmark::State& state) {
    QStringList files;
    for (QDirIterator it(WarmCacheFolder(), QDir::Files | QDir::Hidden | QDir::AllDirs | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        if (const QString path = it.next(); QFileInfo(path).isFile())
            files << path;
    state.counters["files"] = double(files.size());
    for (auto _ : state)
        for (const QString& path : files) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            const QByteArray bytes = file.readAll();
            benchmark::DoNotOptimize(bytes.constData());
        }
}

cv::Mat& Picture24Mp() {
    static cv::Mat picture = [] {
        cv::Mat m(4000, 6000, CV_8UC3);
        cv::randu(m, cv::Scalar::all(0), cv::Scalar::all(255));
        return m;
    }();
    return picture;
}

void OursResample(benchmark::State& state) {
    const cv::Mat& src = Picture24Mp();
    std::vector<std::uint8_t> out(Thumbnail::RowBytes(96) * 64);
    for (auto _ : state) {
        ResampleRgb24(out.data(), 96, 64, src.data, src.cols, src.rows, src.step);
        benchmark::DoNotOptimize(out.data());
    }
}

void OpenCvResample(benchmark::State& state) {
    const cv::Mat& src = Picture24Mp();
    cv::Mat out;
    for (auto _ : state) {
        cv::resize(src, out, cv::Size(96, 64), 0, 0, cv::INTER_AREA);
        benchmark::DoNotOptimize(out.data);
    }
}

// The UI thread takes the browse lock every millisecond while a cold pass runs; the longest wait.
double LongestLockWaitMillis() {
    QTemporaryDir cache;
    auto model = MakeModel(cache.path());
    model->Rebuild(BrowseSortKey::Name, false);
    double longest = 0;
    while (!model->AllLoaded()) {
        const auto t0 = std::chrono::steady_clock::now();
        { std::lock_guard guard(model->BrowseLock()); }
        longest = std::max(
            longest,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return longest;
}

double ProcessCpuMillis() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The warm pass by the CPU time of the whole process (the idle-priority worker waits for free cores
// on a loaded machine, which the wall time would count), against reading the cache files.
void PrintWarmCpuRatio() {
    std::vector<double> ours, reference;
    QStringList files;
    for (QDirIterator it(WarmCacheFolder(), QDir::Files | QDir::Hidden | QDir::AllDirs | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        if (const QString path = it.next(); QFileInfo(path).isFile())
            files << path;
    for (int r = 0; r < bench::kMinRepetitions; ++r) {
        auto model = MakeModel(WarmCacheFolder(), WarmFolder());
        const double t0 = ProcessCpuMillis();
        model->Rebuild(BrowseSortKey::Name, false);
        model->WaitAllLoaded(600000);
        ours.push_back(ProcessCpuMillis() - t0);
        const double t1 = ProcessCpuMillis();
        for (const QString& path : files) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            const QByteArray bytes = file.readAll();
            benchmark::DoNotOptimize(bytes.constData());
        }
        reference.push_back(ProcessCpuMillis() - t1);
    }
    bench::print_ratio("  by process CPU time", bench::median(ours), bench::median(reference), 2.0);
}

} // namespace

int main(int argc, char** argv) {
    TheFolder();
    std::printf("%lld small images in %s\n", (long long)WarmFolder().files.size(),
                qPrintable(WarmFolder().images));
    benchmark::RegisterBenchmark("ours_cold_folder", OursCold)->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("ours_make_thumbnails", OursMakeThumbnails)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("opencv_cold_folder", OpenCvCold)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("vips_cold_folder_1_thread", VipsCold)
        ->Arg(1)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("vips_cold_folder_default", VipsCold)
        ->Arg(0)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("ours_warm_folder", OursWarm)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("read_cache_files", ReadCacheFiles)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ours_resample_24mp", OursResample)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("opencv_resample_24mp", OpenCvResample)->Unit(benchmark::kMillisecond);
    bench::MedianReporter reporter;
    bench::run_benchmarks(argc, argv, reporter);
    reporter.print_heading("reference");
    reporter.print_ratio("cold folder vs vipsthumbnail, one thread", "ours_cold_folder",
                         "vips_cold_folder_1_thread/1", 1.0);
    reporter.print_ratio("cold folder vs vipsthumbnail, its default threads", "ours_cold_folder",
                         "vips_cold_folder_default/0", 0);
    reporter.print_ratio("thumbnail making vs vipsthumbnail, one thread", "ours_make_thumbnails",
                         "vips_cold_folder_1_thread/1", 1.0);
    reporter.print_ratio("cold folder vs OpenCV imread + INTER_AREA", "ours_cold_folder",
                         "opencv_cold_folder", 1.0);
    reporter.print_ratio("warm folder vs reading the cache files", "ours_warm_folder", "read_cache_files",
                         2.0);
    if (!std::isnan(reporter.median_of("ours_warm_folder")))
        PrintWarmCpuRatio();
    reporter.print_ratio("ResampleRgb24 24 MP vs cv::resize INTER_AREA", "ours_resample_24mp",
                         "opencv_resample_24mp", 1.0);
    const double wait = LongestLockWaitMillis();
    std::printf("%-46s %7.2f ms  (goal < 5 ms: %s)\n", "longest UI wait on the browse lock, cold", wait,
                wait < 5 ? "met" : "not met");
    benchmark::Shutdown();
    return 0;
}
