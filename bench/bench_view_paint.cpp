// Image-view repaint and display-copy build against their floors: a plain QPainter::drawImage of a
// pre-scaled picture of the same size, and OpenCV's area resize to the same size (into a destination
// it keeps, allocated as our images are). Ratios are of the medians over five or more repetitions.

#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include "widget_bench_main.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

// About 20 million pixels: a row of 24-bit samples takes 5472 * 3 = 16416 bytes, so such an image
// is near 60 MB and a 48-bit one near 120 MB.
constexpr int kWidth = 5472, kHeight = 3648; // 20 megapixels
const QSize kWindow(1280, 960);

// Fills the whole buffer, any row padding included, with noise from a fixed seed, so each run
// paints the same pixels.
std::unique_ptr<PackedDib> MakeImage(int bits) {
    auto dib = std::make_unique<PackedDib>(PackedDib::Create(kWidth, kHeight, bits));
    std::mt19937 rng(7);
    const std::size_t bytes = dib->stride() * std::size_t(kHeight);
    auto* p = dib->bits();
    for (std::size_t i = 0; i < bytes; i += 4) {
        const std::uint32_t v = rng();
        // The last copy is cut to what is left: with 10 bytes, the step at i = 8 writes 2, not 4.
        std::memcpy(p + i, &v, std::min<std::size_t>(4, bytes - i));
    }
    return dib;
}

struct Window {
    std::unique_ptr<CScopeFrame> frame;
    CScopeView* view = nullptr;
    QImage target;

    explicit Window(int bits) {
        frame = std::make_unique<CScopeFrame>(FrameKind::Image, 130);
        // The unique_ptr owns the frame; if closing also deleted it, it would be freed twice.
        frame->setAttribute(Qt::WA_DeleteOnClose, false);
        frame->resize(kWindow);
        frame->show();
        // Lets the events queued by show() run, so the viewport has its laid-out size before
        // target copies it.
        QApplication::processEvents();
        view = frame->View();
        view->AttachImage(MakeImage(bits), {}, 1, 1);
        target = QImage(view->viewport()->size(), QImage::Format_RGB32);
    }
    void Fit() {
        view->Zooming().FitZoom(-3);
        QApplication::processEvents();
    }
    // render() paints at once into target, so the cost falls inside the caller's timed loop
    // instead of in a later paint event.
    void Paint() { view->viewport()->render(&target); }
};

std::map<int, std::unique_ptr<Window>>& Windows() {
    static std::map<int, std::unique_ptr<Window>> windows;
    return windows;
}

// Benchmarks of one depth share a window, and its zoom and scroll position carry over from one to
// the next. Each therefore sets its own zoom before measuring.
Window& WindowFor(int bits) {
    auto& w = Windows()[bits];
    if (!w)
        w = std::make_unique<Window>(bits);
    return *w;
}

void RepaintAtFit(benchmark::State& state, int bits) {
    Window& w = WindowFor(bits);
    w.Fit();
    w.Paint(); // builds the display copy once
    for (auto _ : state)
        w.Paint();
}

void RepaintAtActualSize(benchmark::State& state, int bits) {
    Window& w = WindowFor(bits);
    w.view->Zooming().SetZoom(1, 1);
    // A scroll bar clamps values to its current range, hence zoom first, scroll second.
    w.view->horizontalScrollBar()->setValue(1000);
    w.view->verticalScrollBar()->setValue(1000);
    w.Paint();
    for (auto _ : state)
        w.Paint();
}

// The floor: one drawImage of a picture already scaled to the shown size (clipped to the window).
void FloorDrawImage(benchmark::State& state, bool fit) {
    Window& w = WindowFor(24);
    if (fit)
        w.Fit();
    else
        w.view->Zooming().SetZoom(1, 1);
    // At 1:1 the image rectangle is far larger than the window, so only the visible part counts.
    const QRect shown = w.view->GetImageRect().intersected(QRect(QPoint(0, 0), w.view->ClientSize()));
    QImage prescaled(shown.size(), QImage::Format_RGB32);
    prescaled.fill(Qt::darkGray);
    for (auto _ : state) {
        // A new painter for each pass puts its begin and end into the floor's time too.
        QPainter p(&w.target);
        p.drawImage(shown.topLeft(), prescaled);
    }
}

// A zoom change: the display copy is dropped and rebuilt by the next paint.
void ZoomChange(benchmark::State& state, int bits) {
    Window& w = WindowFor(bits);
    w.Fit();
    for (auto _ : state) {
        w.view->RedrawImage();
        w.Paint();
    }
}

void CvResizeArea(benchmark::State& state) {
    Window& w = WindowFor(24);
    w.Fit();
    const QSize shown = w.view->GetImageRect().size();
    const PackedDib& dib = *w.view->Document().Image();
    // Wraps the window's pixels without copying; the cast is needed because cv::Mat takes a
    // mutable pointer, and resize only reads src. Passing the stride lets it step over row
    // padding.
    const cv::Mat src(kHeight, kWidth, CV_8UC3, const_cast<std::uint8_t*>(dib.bits()), dib.stride());
    cv::Mat dst;
    for (auto _ : state)
        cv::resize(src, dst, cv::Size(shown.width(), shown.height()), 0, 0, cv::INTER_AREA);
}

// The names formed here, such as "RepaintAtFit/rgb24", are the keys main looks up; a mismatch
// silently drops that verdict. Both sides of a ratio need the same unit, as medians are kept in
// the benchmark's own.
BENCHMARK_CAPTURE(RepaintAtFit, rgb24, 24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RepaintAtFit, rgb48, 48)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FloorDrawImage, fit, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RepaintAtActualSize, rgb24, 24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RepaintAtActualSize, rgb48, 48)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FloorDrawImage, actual, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ZoomChange, rgb24, 24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ZoomChange, rgb48, 48)->Unit(benchmark::kMillisecond);
BENCHMARK(CvResizeArea)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWidgetBenchmarks(argc, argv, "floor", [](bench::MedianReporter& reporter) {
        struct Row {
            const char* what;
            const char* ours;
            const char* floor;
            double goal;
        };
        // With a goal of 1.5, a 2 ms floor and a 2.8 ms repaint print 1.40, met; 3.2 ms gives
        // 1.60, not met.
        const Row rows[] = {
            {"repaint at fit, 24-bit / drawImage", "RepaintAtFit/rgb24", "FloorDrawImage/fit", 1.5},
            {"repaint at fit, 48-bit / drawImage", "RepaintAtFit/rgb48", "FloorDrawImage/fit", 1.5},
            {"repaint at 1:1, 24-bit / drawImage", "RepaintAtActualSize/rgb24", "FloorDrawImage/actual", 0},
            {"repaint at 1:1, 48-bit / drawImage", "RepaintAtActualSize/rgb48", "FloorDrawImage/actual", 0},
            {"zoom change, 24-bit / cv::resize AREA", "ZoomChange/rgb24", "CvResizeArea", 1.3},
            {"zoom change, 48-bit / cv::resize AREA", "ZoomChange/rgb48", "CvResizeArea", 0},
        };
        for (const Row& row : rows)
            reporter.print_ratio(row.what, row.ours, row.floor, row.goal);
        // The map is a function-local static, which would otherwise live until after main returns.
        Windows().clear(); // the windows go before the application object
    });
}
