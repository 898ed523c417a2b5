// Histograms, line profiles, the live histogram pane and the surface plot, each beside a reference:
// OpenCV's calcHist of the three channels and of the luminosity (cv::transform), a profile that
// copies the whole image first (as a copy into a drawable per refresh does), for the pane its goal in
// milliseconds, and for the surface's OpenGL frames an immediate-mode drawing that rebuilds, lights
// and sends every vertex on each frame (one glVertex a vertex). The OpenGL frames need a display
// with GLX (run under xvfb-run with QT_QPA_PLATFORM=xcb); the QPainter fallback's frames run anywhere.

#include "bench_report.h"
#include "counting/image_histograms.h"
#include "counting/profile_sampling.h"
#include "counting/profile_walk.h"
#include "counting/surface_model.h"
#include "counting/ui/histogram_ctrl.h"
#include "counting/ui/surface_gl_canvas.h"
#include "counting/ui/surface_gl_renderer.h"
#include "counting/ui/surface_view.h"

#include <QApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLVersionFunctionsFactory>
#include <QPainter>

#include <opencv2/imgproc.hpp>

#include <random>

namespace {

constexpr int kWidth = 6000, kHeight = 4000; // 24 megapixels

// The picture is built on the first call and shared by reference afterwards, so the histogram and
// profile benchmarks read the same pixels. The fixed seed keeps them equal from run to run.
const PackedDib& Picture() {
    static const PackedDib picture = [] {
        PackedDib dib = PackedDib::Create(kWidth, kHeight, 24);
        std::mt19937 random(11);
        for (int y = 0; y < kHeight; ++y) {
            std::uint8_t* row = dib.row(y);
            // x counts bytes, so x / 3 is the pixel's column: the three channels of a pixel share
            // the gradient and differ only in their noise. The gradient reaches (5999 + 3999) / 40
            // = 249, and noise of up to 15 can bring it to 264, which the cast wraps to 8.
            for (int x = 0; x < kWidth * 3; ++x)
                row[x] = std::uint8_t((x / 3 + y) / 40 + (random() & 15));
        }
        return dib;
    }();
    return picture;
}

// Wraps the shared picture's own memory without copying it, so the result must only be read. The
// const_cast is there because cv::Mat takes a non-const pointer; passing the stride makes OpenCV
// step over any padding at the end of a row.
cv::Mat PictureMat() {
    const PackedDib& p = Picture();
    return cv::Mat(kHeight, kWidth, CV_8UC3, const_cast<std::uint8_t*>(p.bits()), p.stride());
}

void OurHistograms(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeImageHistograms(Picture()));
}

void CvCalcHist(benchmark::State& state) {
    const cv::Mat bgr = PictureMat();
    const int size[] = {256};
    // The upper end of an OpenCV range is exclusive, so {0, 256} over 256 bins gives each byte
    // value 0..255 a bin of its own.
    const float range[] = {0, 256};
    const float* ranges[] = {range};
    cv::Mat hist[4], luminosity;
    for (auto _ : state) {
        // One pass over the interleaved picture per channel; c picks the channel to count. With
        // the luminosity pass below this makes four histograms.
        for (int c = 0; c < 3; ++c)
            cv::calcHist(&bgr, 1, &c, cv::Mat(), hist[c], 1, size, ranges);
        // The 1 x 3 matrix folds each pixel into a single channel. OpenCV's order is blue, green,
        // red, so 0.11 weighs blue and 0.36 red. The weights add up to 1, so a grey pixel of 100
        // stays 100 and the result fits the same 256 bins.
        cv::transform(bgr, luminosity, cv::Matx<float, 1, 3>(0.11f, 0.53f, 0.36f));
        const int zero = 0;
        cv::calcHist(&luminosity, 1, &zero, cv::Mat(), hist[3], 1, size, ranges);
        benchmark::DoNotOptimize(hist[3].data);
    }
}

std::vector<QPoint> LongLine() {
    // Both ends lie inside the 6000 x 4000 picture. The line runs 5000 columns across and 3000
    // rows down, so sampling it keeps moving to other rows instead of reading along one.
    return WalkProfilePath({{100, 100}, {5100, 3100}}, false); // 5000 pixels
}

void ProfileRefresh(benchmark::State& state) {
    // The path is walked once before the loop, so only the sampling of the pixels is timed.
    const auto walk = LongLine();
    for (auto _ : state)
        benchmark::DoNotOptimize(SampleProfile(Picture(), walk));
}

void ProfileAfterWholeCopy(benchmark::State& state) {
    const auto walk = LongLine();
    for (auto _ : state) {
        // The clone is made inside the loop on purpose: copying 6000 x 4000 x 3 bytes, about 72
        // MB, for every refresh is the cost this reference stands for.
        const PackedDib copy = Picture().Clone();
        benchmark::DoNotOptimize(SampleProfile(copy, walk));
    }
}

void PaneRepaint(benchmark::State& state) {
    CHistogramCtrl ctrl;
    ctrl.resize(1200, 200);
    // 65536 bins is the size of a 16-bit channel's histogram, far more bins than the 1200 pixels
    // of the pane's width, so many bins fall on each pixel column.
    std::vector<std::uint32_t> counts(65536);
    std::mt19937 random(3);
    for (auto& c : counts)
        c = random() % 5000;
    ctrl.SetChannels(counts, counts, counts);
    // Argument 0 draws the logarithmic scale and 1 the linear one, which is how main labels the
    // two results.
    ctrl.SetLinear(state.range(0) != 0);
    // Draw is called directly on an image of the control's size, so no window has to be shown and
    // no paint event is waited for.
    QImage target(ctrl.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&target);
        ctrl.Draw(painter);
    }
}

const PackedDib& SurfacePicture() {
    static const PackedDib picture = [] {
        PackedDib dib = PackedDib::Create(2592, 1944, 24);
        // The waves stay within 128 - 100 = 28 and 128 + 100 = 228, so the cast never wraps and
        // the surface has no false cliffs. x counts bytes here, so the channels of one pixel
        // differ slightly.
        for (int y = 0; y < 1944; ++y)
            for (int x = 0; x < 2592 * 3; ++x)
                dib.row(y)[x] = std::uint8_t(128 + 100 * std::sin(x / 300.0) * std::cos(y / 200.0));
        return dib;
    }();
    return picture;
}

void SurfaceFrame(benchmark::State& state) {
    C3DSurface surface(SurfacePicture());
    // The first argument is the step for both rows and columns, the second switches the lighting:
    // SurfaceFrame/5/1 takes every fifth row and column, lit.
    surface.settings().rowStep = surface.settings().columnStep = int(state.range(0));
    surface.settings().lighting = state.range(1) != 0;
    QImage target(800, 600, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&target);
        surface.Render(painter, target.size());
    }
}

// An 800 x 600 framebuffer in a compatibility context, made once; null without GLX.
struct GlTarget {
    // Members are destroyed in reverse order, so the framebuffer goes while the context it was
    // made in still exists. Keep the context declared first. The gl pointer is not owned here; the
    // functions belong to the context.
    QOpenGLContext context;
    QOffscreenSurface surface;
    std::unique_ptr<QOpenGLFramebufferObject> framebuffer;
    QOpenGLFunctions_2_1* gl = nullptr;
};

// Made on first use; let go before the application ends (a context outliving it crashes).
std::unique_ptr<GlTarget>& GlHolder() {
    // Handed out by reference so that Gl() can fill the holder and main can empty it.
    static std::unique_ptr<GlTarget> target;
    return target;
}

GlTarget* Gl() {
    // The static flag makes this run once, even when it fails: a null target is remembered and the
    // set-up is not tried again for each benchmark. After main empties the holder, Gl() returns
    // null and does not build a new one.
    static const bool made = [] {
        GlHolder() = []() -> std::unique_ptr<GlTarget> {
            if (!SurfaceGlAvailable())
                return nullptr;
            auto t = std::make_unique<GlTarget>();
            t->context.setFormat(SurfaceGlFormat());
            t->surface.setFormat(SurfaceGlFormat());
            t->surface.create();
            // The context is made current here and left so, because the framebuffer, the function
            // table and the later benchmarks all work on the current context. On failure the
            // unique_ptr frees what was already made.
            if (!t->context.create() || !t->context.makeCurrent(&t->surface))
                return nullptr;
            // The depth attachment is needed by the frames' depth test and depth clear. The
            // framebuffer stays bound from here on, so later drawing lands in it.
            t->framebuffer = std::make_unique<QOpenGLFramebufferObject>(
                QSize(800, 600), QOpenGLFramebufferObject::CombinedDepthStencil);
            t->framebuffer->bind();
            t->gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(&t->context);
            std::printf("OpenGL: %s, %s\n", reinterpret_cast<const char*>(t->gl->glGetString(GL_RENDERER)),
                        reinterpret_cast<const char*>(t->gl->glGetString(GL_VERSION)));
            return t;
        }();
        return true;
    }();
    (void)made;
    return GlHolder().get();
}

GlTarget* GlOrSkip(benchmark::State& state) {
    GlTarget* gl = Gl();
    // SkipWithError only marks the benchmark as failed and does not leave the function, so each
    // caller has to return on null itself.
    if (!gl)
        state.SkipWithError("no OpenGL compatibility context on this display");
    return gl;
}

SurfaceSettings FrameSettings(const SurfaceModel& model, benchmark::State& state) {
    SurfaceSettings s = model.Defaults();
    s.rowStep = s.columnStep = int(state.range(0));
    s.lighting = state.range(1) != 0;
    return s;
}

// Frames of a view being turned: the buffers are made before the clock starts, as the first frame
// after a change of steps makes them. Dense grids are drawn at the viewport's level of detail, or
// (allCells) every cell.
void TurnedGlFrames(benchmark::State& state, bool allCells) {
    GlTarget* gl = GlOrSkip(state);
    if (!gl)
        return;
    const SurfaceModel model(SurfacePicture());
    SurfaceSettings s = FrameSettings(model, state);
    SurfaceGlRenderer renderer;
    renderer.Initialize();
    renderer.SetDetailFollowsViewport(!allCells);
    renderer.Render(model, s, QSize(800, 600));
    // Reports the column step the renderer really used beside the timing, since it can be coarser
    // than the requested one when the detail follows the viewport.
    state.counters["drawn step"] = renderer.DrawnSteps().column;
    // Waits for the first frame's work to end, so that none of it is charged to the first timed
    // frame.
    gl->gl->glFinish();
    for (auto _ : state) {
        // The angle goes up by one each frame and jumps from 80 back to -80, so no two frames in a
        // row show the same view.
        s.turn = s.turn >= 80 ? -80 : s.turn + 1;
        renderer.Render(model, s, QSize(800, 600));
        // OpenGL may queue commands and return at once. Without glFinish the clock would measure
        // the queuing, not the drawing.
        gl->gl->glFinish();
    }
    renderer.Release();
}

void SurfaceGlFrame(benchmark::State& state) {
    TurnedGlFrames(state, false);
}
void SurfaceGlFrameAllCells(benchmark::State& state) {
    TurnedGlFrames(state, true);
}

// The first frame after the steps changed: geometry, colours (lit or not) and their upload.
void SurfaceGlRebuild(benchmark::State& state) {
    GlTarget* gl = GlOrSkip(state);
    if (!gl)
        return;
    const SurfaceModel model(SurfacePicture());
    SurfaceSettings s = FrameSettings(model, state);
    for (auto _ : state) {
        // A new renderer on each pass starts without buffers, so the full build is measured every
        // time.
        SurfaceGlRenderer renderer;
        renderer.Initialize();
        renderer.Render(model, s, QSize(800, 600));
        gl->gl->glFinish();
        // Freeing the buffers is kept out of the time, but it must still happen here, before the
        // renderer goes out of scope.
        state.PauseTiming();
        renderer.Release();
        state.ResumeTiming();
    }
}

// The floor under every frame: clearing the 800 x 600 colour and depth buffers and waiting for the
// rasteriser, with nothing drawn.
void SurfaceGlEmptyFrame(benchmark::State& state) {
    GlTarget* gl = GlOrSkip(state);
    if (!gl)
        return;
    for (auto _ : state) {
        gl->gl->glClearColor(1, 1, 1, 1);
        gl->gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl->gl->glFinish();
    }
}

// The reference: every frame computes the grid's lighting and sends each vertex with its colour.
void SurfaceGlImmediate(benchmark::State& state) {
    GlTarget* gl = GlOrSkip(state);
    if (!gl)
        return;
    QOpenGLFunctions_2_1& f = *gl->gl;
    const SurfaceModel model(SurfacePicture());
    SurfaceSettings s = FrameSettings(model, state);
    for (auto _ : state) {
        s.turn = s.turn >= 80 ? -80 : s.turn + 1;
        f.glClearColor(1, 1, 1, 1);
        f.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const SurfaceViewport v = SurfaceViewportFor(800, 600, model.width(), model.height(), 8192);
        // OpenGL counts the viewport's y from the bottom edge, while v.y counts from the top. In
        // the 600 pixel high target, a viewport at y 20 with height 500 starts at 600 - 20 - 500 =
        // 80.
        f.glViewport(v.x, 600 - v.y - v.height, v.width, v.height);
        f.glMatrixMode(GL_MODELVIEW);
        // The whole transform goes into the modelview matrix. constData gives the column-major
        // layout that glLoadMatrixf expects.
        f.glLoadMatrixf(model.Transform(s).constData());
        f.glEnable(GL_DEPTH_TEST);
        const std::vector<QVector3D> colours = model.GridColours(s);
        const int columns = SurfaceModel::GridPoints(model.width(), s.columnStep);
        const auto vertex = [&](int c, int r) {
            // Colours are stored row by row, one per grid point and not per pixel, so pixel
            // positions are divided by the steps. With steps of 10, column 30 of row 20 is entry 2
            // * columns + 3.
            const QVector3D& colour =
                colours[std::size_t(r / s.rowStep) * std::size_t(columns) + std::size_t(c / s.columnStep)];
            f.glColor3f(colour.x(), colour.y(), colour.z());
            // The pixel's height becomes y, and the row is negated so that later rows lie further
            // along negative z.
            f.glVertex3i(c, model.Height(c, r), -r);
        };
        f.glBegin(GL_QUADS);
        // A cell is drawn only if its far edge is still inside the picture. With a height of 1944
        // and a step of 10 the last row of cells runs from 1930 to 1940, and the remaining rows
        // are left out.
        for (int r = 0; r + s.rowStep < model.height(); r += s.rowStep)
            for (int c = 0; c + s.columnStep < model.width(); c += s.columnStep) {
                // The corners go round the cell in order. Swapping the last two would make the
                // quad cross itself.
                vertex(c, r);
                vertex(c + s.columnStep, r);
                vertex(c + s.columnStep, r + s.rowStep);
                vertex(c, r + s.rowStep);
            }
        f.glEnd();
        f.glFinish();
    }
}

// The function names, with the arguments appended as in SurfaceFrame/10/0, are what main looks the
// results up by, so a renamed function or changed argument has to be changed there too.
BENCHMARK(OurHistograms)->Unit(benchmark::kMillisecond);
BENCHMARK(CvCalcHist)->Unit(benchmark::kMillisecond);
BENCHMARK(ProfileRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(ProfileAfterWholeCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SurfaceFrame)
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({5, 0})
    ->Args({5, 1})
    ->Unit(benchmark::kMillisecond);
// Millions of polygons a frame: one frame a repetition.
BENCHMARK(SurfaceFrame)->Args({2, 0})->Args({1, 0})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SurfaceGlFrame)
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({5, 0})
    ->Args({5, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SurfaceGlEmptyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(SurfaceGlFrameAllCells)->Args({2, 0})->Args({1, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(SurfaceGlImmediate)
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({5, 0})
    ->Args({5, 1})
    ->Unit(benchmark::kMillisecond);
// The dense steps send millions of vertices one call at a time, so they run a single frame per
// repetition.
BENCHMARK(SurfaceGlImmediate)
    ->Args({2, 0})
    ->Args({2, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SurfaceGlRebuild)
    ->Args({10, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The platform is chosen only if the caller has not set one, and before QApplication is made,
    // which reads the variable. Without a DISPLAY the offscreen platform lets the QPainter
    // benchmarks run.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    QApplication app(argc, argv);
    bench::MedianReporter reporter;
    bench::run_benchmarks(argc, argv, reporter);
    reporter.print_heading("reference");
    reporter.print_ratio("histograms 24 MP / cv::calcHist x4", "OurHistograms", "CvCalcHist", 1.0, true);
    reporter.print_ratio("profile 5000 px / after a whole-image copy", "ProfileRefresh",
                         "ProfileAfterWholeCopy", 0);
    // Prints one median in milliseconds against a fixed limit. A goal of 0 means there is none and
    // only the time is printed.
    const auto absolute = [&](const char* what, const std::string& name, double goalMs) {
        const double ms = reporter.median_of(name);
        // A NaN median prints no line at all, so a benchmark without a result does not show up as
        // a missed goal.
        if (std::isnan(ms))
            return;
        if (goalMs > 0)
            std::printf("%-46s %7.2f ms  (goal <= %.0f ms: %s)\n", what, ms, goalMs,
                        ms <= goalMs ? "met" : "not met");
        else
            std::printf("%-46s %7.2f ms\n", what, ms);
    };
    absolute("profile refresh, 5000 px on 24 MP", "ProfileRefresh", 5);
    absolute("pane repaint, 65536 bins x 3, log", "PaneRepaint/0", 5);
    absolute("pane repaint, 65536 bins x 3, linear", "PaneRepaint/1", 5);
    absolute("surface frame, step 10", "SurfaceFrame/10/0", 16);
    absolute("surface frame, step 10, lit", "SurfaceFrame/10/1", 16);
    absolute("surface frame, step 5", "SurfaceFrame/5/0", 0);
    absolute("surface frame, step 2", "SurfaceFrame/2/0", 0);
    absolute("surface frame, step 1", "SurfaceFrame/1/0", 0);
    absolute("OpenGL empty frame (clear, finish)", "SurfaceGlEmptyFrame", 0);
    absolute("OpenGL surface frame, step 10", "SurfaceGlFrame/10/0", 16);
    absolute("OpenGL surface frame, step 10, lit", "SurfaceGlFrame/10/1", 16);
    absolute("OpenGL surface frame, step 5", "SurfaceGlFrame/5/0", 0);
    absolute("OpenGL surface frame, step 5, lit", "SurfaceGlFrame/5/1", 0);
    absolute("OpenGL surface frame, step 2", "SurfaceGlFrame/2/0", 0);
    absolute("OpenGL surface frame, step 2, lit", "SurfaceGlFrame/2/1", 0);
    absolute("OpenGL surface frame, step 1", "SurfaceGlFrame/1/0", 200);
    absolute("OpenGL surface frame, step 1, lit", "SurfaceGlFrame/1/1", 200);
    absolute("OpenGL surface frame, step 2, every cell", "SurfaceGlFrameAllCells/2/0", 0);
    absolute("OpenGL surface frame, step 1, every cell", "SurfaceGlFrameAllCells/1/0", 0);
    absolute("OpenGL rebuild after a change, step 10, lit", "SurfaceGlRebuild/10/1", 0);
    absolute("OpenGL rebuild after a change, step 1", "SurfaceGlRebuild/1/0", 0);
    absolute("OpenGL rebuild after a change, step 1, lit", "SurfaceGlRebuild/1/1", 0);
    // Each suffix picks the same step and lighting on both sides: "10/0" compares
    // SurfaceGlFrame/10/0 with SurfaceGlImmediate/10/0.
    for (const char* args : {"10/0", "10/1", "5/0", "5/1", "2/0", "2/1", "1/0", "1/1"})
        reporter.print_ratio(std::string("OpenGL frame / immediate mode, step ") + args,
                             std::string("SurfaceGlFrame/") + args, std::string("SurfaceGlImmediate/") + args,
                             0.25);
    // Only these two suffixes, as the every-cell frames are registered for steps 2 and 1 without
    // lighting.
    for (const char* args : {"2/0", "1/0"})
        reporter.print_ratio(std::string("OpenGL frame, every cell / immediate mode, step ") + args,
                             std::string("SurfaceGlFrameAllCells/") + args,
                             std::string("SurfaceGlImmediate/") + args, 0.25);
    // Flushed first, so the figures are already out when the OpenGL objects are torn down.
    std::fflush(stdout);
    // Must stay before the end of main: app is a local here, while the holder is a static that
    // would otherwise outlive it.
    GlHolder().reset();
    benchmark::Shutdown();
    return 0;
}
