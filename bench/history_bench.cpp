// The undo history of an image document against a plain copy of the same bytes: a push (the history's
// copy of the new state) and an undo (the document's copy of the state it goes back to) of 100 and
// 500 MB pictures, beside a fresh allocation with memcpy and OpenCV's cv::Mat::clone. Each side
// allocates and frees its copy every time, as the history does. The first push of an unchanged
// picture copies nothing.

#include "files/document_factory.h"
#include "document/image_document.h"

#include "bench_report.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace {

// 24-bit pictures of about 100 and 500 MB.
int SideFor(int megabytes) {
    return megabytes == 500 ? 12910 : 5774;
}

const PackedDib& Picture(int megabytes) {
    static std::map<int, PackedDib> pictures;
    PackedDib& picture = pictures[megabytes];
    if (!picture) {
        const int side = SideFor(megabytes);
        picture = PackedDib::Create(side, side, 24);
        std::memset(picture.bits(), 0x5a, picture.stride() * std::size_t(side));
    }
    return picture;
}

// A document holding a copy of the picture, its first state recorded.
std::unique_ptr<ImageDocument> OpenedDocument(const PackedDib& picture) {
    auto document = NewImageDocument(FrameKind::Image);
    document->SetImage(std::make_unique<PackedDib>(picture.Clone()));
    document->History().Push(QStringLiteral("open"), document->Image(), HistoryItemKind::ImageSnapshot);
    return document;
}

// Each push replaces the redo state left by the last one: one free and one copy, as the references.
void HistoryPush(benchmark::State& state) {
    const PackedDib& picture = Picture(int(state.range(0)));
    const std::unique_ptr<ImageDocument> document = OpenedDocument(picture);
    DocumentHistory& history = document->History();
    history.Push(QStringLiteral("step"), &picture, HistoryItemKind::ImageSnapshot);
    history.Backward();
    for (auto _ : state) {
        history.Push(QStringLiteral("step"), &picture, HistoryItemKind::ImageSnapshot);
        state.PauseTiming();
        history.Backward();
        state.ResumeTiming();
    }
}

// Each undo or redo gives the document a copy of the state and frees the picture it held.
void HistoryUndo(benchmark::State& state) {
    const PackedDib& picture = Picture(int(state.range(0)));
    const std::unique_ptr<ImageDocument> document = OpenedDocument(picture);
    DocumentHistory& history = document->History();
    history.Push(QStringLiteral("step"), &picture, HistoryItemKind::ImageSnapshot);
    bool back = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(back ? history.Backward() : history.Forward());
        back = !back;
    }
}

void MemcpyCopy(benchmark::State& state) {
    const PackedDib& picture = Picture(int(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[picture.size()]);
        std::memcpy(copy.get(), picture.data(), picture.size());
        benchmark::DoNotOptimize(copy.get());
    }
}

void MatClone(benchmark::State& state) {
    const PackedDib& picture = Picture(int(state.range(0)));
    const cv::Mat source(1, int(picture.size()), CV_8UC1, const_cast<std::uint8_t*>(picture.data()));
    for (auto _ : state) {
        cv::Mat copy = source.clone();
        benchmark::DoNotOptimize(copy.data);
    }
}

// A picture opened and never changed: its first state is the document's own picture.
void HistoryFirstPush(benchmark::State& state) {
    const PackedDib& picture = Picture(int(state.range(0)));
    const std::unique_ptr<ImageDocument> documentMade = NewImageDocument(FrameKind::Image);
    ImageDocument& document = *documentMade;
    document.SetImage(std::make_unique<PackedDib>(picture.Clone()));
    DocumentHistory& history = document.History();
    for (auto _ : state) {
        history.Push(QStringLiteral("open"), document.Image(), HistoryItemKind::ImageSnapshot);
        history.Clear();
    }
}

BENCHMARK(HistoryPush)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HistoryUndo)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MemcpyCopy)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MatClone)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HistoryFirstPush)->Arg(100)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    bench::MedianReporter reporter;
    bench::run_benchmarks(argc, argv, reporter);
    reporter.print_heading("a fresh copy");
    for (const char* size : {"100", "500"}) {
        const std::string s(size);
        reporter.print_ratio("history push " + s + " MB / memcpy", "HistoryPush/" + s, "MemcpyCopy/" + s,
                             1.1);
        reporter.print_ratio("history push " + s + " MB / cv::Mat::clone", "HistoryPush/" + s,
                             "MatClone/" + s, 1.1);
        reporter.print_ratio("history undo " + s + " MB / memcpy", "HistoryUndo/" + s, "MemcpyCopy/" + s,
                             1.1);
        reporter.print_ratio("history undo " + s + " MB / cv::Mat::clone", "HistoryUndo/" + s,
                             "MatClone/" + s, 1.1);
    }
    std::printf("first push of an unchanged 100 MB picture: %.1f us (no copy)\n",
                reporter.median_of("HistoryFirstPush/100"));
    return 0;
}
