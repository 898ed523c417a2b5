// Mouse moves over a large picture: a rubber band dragged over an 8000 x 8000 picture shown at 1/4
// (one move and the repaint it asks for) and the split line of a count result window (one move and
// the repaint of the band it changed, an overlay over the kept display copy), beside a full rebuild
// of the display copy by OpenCV's area resize, which a move must never cost.

#include "counting/ui/count_session.h"
#include "counting/ui/count_split_overlay.h"
#include "document/image_window.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include "widget_bench_main.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <memory>

namespace {

// At 1/4 the picture is 2000 x 2000 on screen, larger than the window both ways.
constexpr int kSide = 8000;
const QSize kWindow(1280, 960);

// The frame is owned here and view is borrowed from it, so view must not be used once frame is
// gone.
struct Window {
    std::unique_ptr<CScopeFrame> frame;
    CScopeView* view = nullptr;
    QImage target;

    Window() {
        frame = std::make_unique<CScopeFrame>(FrameKind::Image, 130);
        // The unique_ptr deletes the frame; a close that deleted it too would free it twice.
        frame->setAttribute(Qt::WA_DeleteOnClose, false);
        frame->resize(kWindow);
        frame->show();
        QApplication::processEvents();
        view = frame->View();
        auto dib = std::make_unique<PackedDib>(PackedDib::Create(kSide, kSide, 24));
        // Each row gets one grey value, its padding included: row 37 gives 259 & 0xff = 3.
        for (int y = 0; y < kSide; ++y)
            std::memset(dib->row(y), (y * 7) & 0xff, dib->stride());
        view->AttachImage(std::move(dib), {}, 4, 1); // 1/4
        QApplication::processEvents();
        // Sized after the pending events have run, so that it matches the viewport as laid out.
        target = QImage(view->viewport()->size(), QImage::Format_RGB32);
        view->viewport()->render(&target); // the display copy is built once
        view->OnCommand(cmd::ID_MODE_RECT_SELECT);
    }
    // Qt reports no button for a move and the held ones in buttons. sendEvent returns after the
    // handler has run, so its cost falls inside the timed loop.
    void Send(QEvent::Type type, QPoint client, Qt::MouseButtons buttons) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(client), QPointF(view->viewport()->mapToGlobal(client)), button,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &event);
    }
};

std::unique_ptr<Window>& WindowSlot() {
    static std::unique_ptr<Window> w;
    return w;
}

// Built on first use, because widgets need the QApplication that RunWidgetBenchmarks creates;
// later calls share the same window and picture.
Window& TheWindow() {
    if (!WindowSlot())
        WindowSlot() = std::make_unique<Window>();
    return *WindowSlot();
}

void RubberBandMove(benchmark::State& state) {
    Window& w = TheWindow();
    // The picture's top left in viewport coordinates, with the scrolling taken off.
    const QPoint origin = w.view->GetImageRect().topLeft() - w.view->ScrollPosition();
    w.Send(QEvent::MouseButtonPress, origin + QPoint(50, 50), Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        // The corner runs over x 300 to 699 and y 200 to 499, so the band from (50, 50) is never
        // empty.
        w.Send(QEvent::MouseMove, origin + QPoint(300 + step % 400, 200 + step % 300), Qt::LeftButton);
        w.view->viewport()->render(&w.target);
        ++step;
    }
    // Ends the drag, as the library may call this function again with another iteration count.
    w.Send(QEvent::MouseButtonRelease, origin + QPoint(300, 200), Qt::NoButton);
}

void SplitLineMove(benchmark::State& state) {
    Window& w = TheWindow();
    CountSession session;
    session.splitMode = true;
    w.view->SetOverlay(ViewOverlay::CountingMarks,
                       std::make_shared<CountSplitOverlay>(session, [](ImageWindow&) {}));
    const QPoint origin = w.view->GetImageRect().topLeft() - w.view->ScrollPosition();
    w.Send(QEvent::MouseButtonPress, origin + QPoint(50, 50), Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        // x grows by one each move and y every second one. Step 1000 jumps back from x 1059 to 60,
        // which makes one long segment.
        w.Send(QEvent::MouseMove, origin + QPoint(60 + step % 1000, 60 + (step / 2) % 800), Qt::LeftButton);
        const auto& stroke = session.stroke;
        // With fewer than two points there is no segment, and size() - 2 would wrap around.
        if (stroke.size() >= 2) {
            const QRect band = CountSplitOverlay::SegmentBand(w.view->AsImageWindow(),
                                                              stroke[stroke.size() - 2], stroke.back());
            // The offset puts the band where a full render would, leaving the rest of target as it
            // was.
            w.view->viewport()->render(&w.target, band.topLeft(), QRegion(band));
        }
        ++step;
        // At 4001 points the oldest 2000 go and 2001 stay; the newest are kept, so the next
        // segment still joins on.
        if (stroke.size() > 4000) // a long stroke, as a user draws one
            session.stroke.erase(session.stroke.begin(), session.stroke.begin() + 2000);
    }
    w.Send(QEvent::MouseButtonRelease, origin + QPoint(300, 200), Qt::NoButton);
    // The session ends with this function but the window lives on, so the overlay must come off
    // first.
    w.view->SetOverlay(ViewOverlay::CountingMarks, nullptr);
}

void DisplayCopyRebuild(benchmark::State& state) {
    Window& w = TheWindow();
    const PackedDib& dib = *w.view->Document().Image();
    // Wraps the document's pixels without copying; the cast is only for the constructor, as resize
    // just reads src.
    const cv::Mat src(kSide, kSide, CV_8UC3, const_cast<std::uint8_t*>(dib.bits()), dib.stride());
    cv::Mat dst;
    for (auto _ : state)
        cv::resize(src, dst, cv::Size(kSide / 4, kSide / 4), 0, 0, cv::INTER_AREA);
}

// Wall time is used because cv::resize may share its work among threads.
BENCHMARK(RubberBandMove)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SplitLineMove)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DisplayCopyRebuild)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The goals are only printed: the exit code is 0 whatever the medians are.
int main(int argc, char** argv) {
    return bench::RunWidgetBenchmarks(
        argc, argv, "a display-copy rebuild", [](bench::MedianReporter& reporter) {
            reporter.print_ratio("rubber-band move at 1/4 / cv::resize AREA", "RubberBandMove",
                                 "DisplayCopyRebuild", 0);
            std::printf("rubber-band move and repaint: %.2f ms (goal under 2 ms)\n",
                        reporter.median_of("RubberBandMove"));
            reporter.print_ratio("split-line move at 1/4 / cv::resize AREA", "SplitLineMove",
                                 "DisplayCopyRebuild", 0);
            std::printf("split-line move and band repaint: %.2f ms (goal under 2 ms)\n",
                        reporter.median_of("SplitLineMove"));
            WindowSlot().reset(); // the window goes before the application object
        });
}
