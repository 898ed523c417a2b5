// What a user of the simulated camera sees: frames per second from the simulated camera to the painted
// live view, at each model's full resolution, in RAW and RGB at 8 and 16 bits, on one and on two
// cores. Each frame is rendered by the camera, turned into the display picture (as the capture thread
// does) and painted fitted into the view (as the live view does). The floor beside it is the least any
// simulation of the same frame costs: cv::randn into a frame of the same size and type, plus a memcpy
// of it. Goal: at least 30 fps at 2592x1944 on one core, and at most 1.5 times the floor.
#include "platform/win32_types.h"
#include "sdk/camera/sim_camera.h"
#include "sdk/capture/frame_convert.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <opencv2/core.hpp>

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int kRepetitions = 5;
constexpr double kSecondsPerRepetition = 0.5;
constexpr double kGoalFps = 30;
constexpr double kGoalRatio = 1.5;
constexpr QSize kViewport(1280, 720);

struct Format {
    const char* name;
    int pixelFormatId; // 8 RGB, 0 RAW8, 2 RAW at the model's depth
    int bitDepth;      // 0 eight bits, 1 the model's full depth
};
constexpr Format kFormats[] = {{"RGB24", 8, 0}, {"RGB48", 8, 1}, {"RAW8", 0, 0}, {"RAW16", 2, 1}};

struct Model {
    CameraModel model;
    SimSceneKind scene;
};

// Keeps the process on `count` of the cores it was started with.
bool LimitToCores(int count) {
    static cpu_set_t allowed;
    static const bool known = sched_getaffinity(0, sizeof allowed, &allowed) == 0;
    if (!known)
        return false;
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    int taken = 0;
    for (int c = 0; c < CPU_SETSIZE && taken < count; ++c)
        if (CPU_ISSET(c, &allowed)) {
            CPU_SET(c, &chosen);
            ++taken;
        }
    cv::setNumThreads(count);
    return taken == count && sched_setaffinity(0, sizeof chosen, &chosen) == 0;
}

QSize ShownSize(int w, int h) {
    const double zoom = std::min(double(kViewport.width()) / w, double(kViewport.height()) / h);
    return {int(w * zoom + 0.5), int(h * zoom + 0.5)};
}

// Runs the body repeatedly for the repetition's time; returns runs per second.
double RunsPerSecond(const std::function<void()>& body) {
    body(); // warm: the camera's first frame prepares what later frames reuse
    int runs = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const auto end = t0 + std::chrono::duration<double>(kSecondsPerRepetition);
    do {
        body();
        ++runs;
    } while (std::chrono::steady_clock::now() < end);
    return runs / std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Figures {
    double fps, floorFps;
};

Figures Measure(const Model& m, const Format& f) {
    SimulatedCamera camera(m.model, m.scene);
    camera.exposure().PutAutoExposure(0);
    camera.PutOption(CameraOption::PixelFormatId, f.pixelFormatId);
    camera.PutOption(CameraOption::BitDepth, f.bitDepth);
    const Resolution full = m.model.resolutions.front();
    const QSize shown = ShownSize(full.width, full.height);
    QImage picture, viewport(kViewport, QImage::Format_RGB32);
    const auto liveFrame = [&] {
        const auto frame = camera.RenderFrame();
        FrameToDisplayPicture(*frame, shown, picture);
        QPainter painter(&viewport);
        painter.drawImage(QPoint(0, 0), picture);
    };

    const auto sample = camera.RenderFrame();
    const cv::Mat like = FrameMat(*sample);
    cv::Mat noise(like.size(), like.type()), copy(like.size(), like.type());
    const auto floorFrame = [&] {
        cv::randn(noise, 128, 10);
        std::memcpy(copy.data, noise.data, noise.total() * noise.elemSize());
    };

    std::vector<double> fps, floorFps;
    for (int r = 0; r < kRepetitions; ++r) {
        fps.push_back(RunsPerSecond(liveFrame));
        floorFps.push_back(RunsPerSecond(floorFrame));
    }
    return {Median(fps), Median(floorFps)};
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const Model models[] = {{SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide},
                            {SimulatedCamera::AstronomyModel(), SimSceneKind::StarField}};
    std::printf("simulated camera to painted view; medians of %d repetitions of %.1f s\n", kRepetitions,
                kSecondsPerRepetition);
    std::printf("%-11s %-6s %5s %9s %9s %7s  %s\n", "frame", "format", "cores", "fps", "floor fps", "ratio",
                "goal");
    bool allMet = true;
    for (int cores : {1, 2}) {
        if (!LimitToCores(cores))
            std::printf("could not limit the process to %d core(s)\n", cores);
        for (const Model& m : models) {
            for (const Format& f : kFormats) {
                const Resolution full = m.model.resolutions.front();
                const Figures fig = Measure(m, f);
                const double ratio = fig.floorFps / fig.fps; // time per frame over the floor's
                const bool goalFrame = cores == 1 && full.width == 2592;
                const bool met = ratio <= kGoalRatio && (!goalFrame || fig.fps >= kGoalFps);
                allMet = allMet && met;
                std::printf("%5dx%-5d %-6s %5d %9.1f %9.1f %7.2f  %s\n", full.width, full.height, f.name,
                            cores, fig.fps, fig.floorFps, ratio, met ? "met" : "not met");
            }
        }
    }
    std::printf("goal: ratio (time per frame / floor's) at most %.1f everywhere, and at least %.0f fps at "
                "2592x1944 on one core: %s\n\n",
                kGoalRatio, kGoalFps, allMet ? "met" : "not met");
    return 0;
}
