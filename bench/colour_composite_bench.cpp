// Colour composite: four 12 MP channels (two grey, two 24-bit), dyed, shifted and levelled, composed
// as the dialog does on every change, against OpenCV composing the same picture (cv::LUT,
// cv::multiply by the dye, saturating cv::add on the shifted areas) and against cv::merge /
// cv::addWeighted of the same channels.

#include "bench_report.h"
#include "composite/colour/colour_composition.h"

#include <opencv2/core.hpp>

#include <memory>

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

// Element k of channels and of mats holds the same pixels, so both benchmarks compose one picture;
// a channel added to one vector needs its twin in the other.
struct Scene {
    std::vector<CompositeChannel> channels;
    std::vector<cv::Mat> mats; // top-down, as OpenCV holds them
    CompositeGlobals globals;
};

const Scene& TheScene() {
    // Built once on the first call. Each benchmark calls this before its loop, so filling the
    // channels stays out of the timing.
    static const Scene scene = [] {
        Scene s;
        const COLORREF dyes[4] = {RGB(0, 0, 255), RGB(0, 255, 0), RGB(255, 0, 0), RGB(255, 128, 0)};
        const int bits[4] = {8, 8, 24, 24};
        cv::RNG rng(7);
        for (int k = 0; k < 4; ++k) {
            PackedDib image = PackedDib::Create(kWidth, kHeight, bits[k]);
            cv::Mat m(kHeight, kWidth, bits[k] == 8 ? CV_8UC1 : CV_8UC3);
            rng.fill(m, cv::RNG::UNIFORM, 0, 256);
            // Copied row by row, because the two images may differ in row padding; a row is 4000
            // bytes for a grey channel and 12000 for a 24-bit one.
            for (int y = 0; y < kHeight; ++y)
                std::memcpy(image.topRow(y), m.ptr(y), m.cols * m.elemSize());
            CompositeChannel c;
            c.image = std::make_shared<const PackedDib>(std::move(image));
            c.dye = dyes[k];
            // The offsets run (-2, 2), (-1, 1), (0, 0), (1, -1), so three of the four channels
            // overlap the frame only in part.
            c.offsetX = k - 2;
            c.offsetY = 2 - k;
            c.levels = {50 + 5 * k, 55, 50};
            c.listed = true;
            s.channels.push_back(std::move(c));
            s.mats.push_back(m);
        }
        s.globals.levels = {52, 50, 50};
        return s;
    }();
    return scene;
}

void OurCompose(benchmark::State& state) {
    const Scene& s = TheScene();
    // Made outside the loop, as is the OpenCV composite below, so neither side is timed for
    // allocating its result.
    PackedDib composite = CreateCompositeImage(kWidth, kHeight);
    double calibration = 0;
    for (auto _ : state) {
        ComposeChannels(composite, s.channels, s.globals, calibration);
        benchmark::DoNotOptimize(composite.data());
    }
}

cv::Mat Table(const ChannelLevels& levels) {
    const LevelTable t = BuildLevelTable(levels);
    // The Mat header only points into t, which dies on return, so the clone is what gives the
    // caller its own 256 entries.
    return cv::Mat(1, 256, CV_8U, const_cast<std::uint8_t*>(t.data())).clone();
}

void OpenCvCompose(benchmark::State& state) {
    const Scene& s = TheScene();
    cv::Mat composite(kHeight, kWidth, CV_8UC3);
    for (auto _ : state) {
        // The channels are summed into the composite, so it must start from black on each
        // iteration.
        composite.setTo(0);
        for (std::size_t k = 0; k < s.mats.size(); ++k) {
            const CompositeChannel& c = s.channels[k];
            cv::Mat levelled, colour, dyed;
            cv::LUT(s.mats[k], Table(c.levels), levelled);
            // A grey channel needs three planes before the multiply can give each plane its own
            // part of the dye.
            if (levelled.channels() == 1)
                cv::merge(std::vector<cv::Mat>{levelled, levelled, levelled}, colour);
            else
                colour = levelled;
            // The dye is given in blue, green, red order to match the Mat. Dividing by 255 keeps
            // the level under a full dye part, while 128 turns 200 into about 100.
            cv::multiply(colour, cv::Scalar(GetBValue(c.dye), GetGValue(c.dye), GetRValue(c.dye)), dyed,
                         1.0 / 255);
            const int dx = c.offsetX, dy = c.offsetY;
            // The part of the composite that the shifted channel covers. A positive dx moves the
            // channel right and a positive dy moves it up: (1, -1) gives a 3999 x 2999 area at (1,
            // 1), read from (0, 0), and (-2, 2) one of 3998 x 2998 at (0, 0), read from (2, 2).
            const cv::Rect into(std::max(dx, 0), std::max(-dy, 0), kWidth - std::abs(dx),
                                kHeight - std::abs(dy));
            const cv::Rect from(into.x - dx, into.y + dy, into.width, into.height);
            cv::Mat area = composite(into);
            // area is a view into composite, so the sum lands there directly, and it stops at 255.
            cv::add(area, dyed(from), area);
        }
        // The global levels apply to the finished sum, so this has to follow the last channel.
        cv::LUT(composite, Table(s.globals.levels), composite);
        benchmark::DoNotOptimize(composite.data);
    }
}

// A lighter reference without levels, dyes or shifts. The second grey channel is merged in twice
// to fill the three planes, which makes the types match for addWeighted.
void OpenCvMergeAddWeighted(benchmark::State& state) {
    const Scene& s = TheScene();
    cv::Mat merged, blended;
    for (auto _ : state) {
        cv::merge(std::vector<cv::Mat>{s.mats[0], s.mats[1], s.mats[1]}, merged);
        cv::addWeighted(merged, 1.0, s.mats[2], 1.0, 0, blended);
        cv::addWeighted(blended, 1.0, s.mats[3], 0.5, 0, blended);
        benchmark::DoNotOptimize(blended.data);
    }
}

} // namespace

// Wall time is used because the CPU time of the main thread would miss work done on other threads,
// such as OpenCV's.
BENCHMARK(OurCompose)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenCvCompose)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenCvMergeAddWeighted)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    bench::MedianReporter reporter;
    bench::run_benchmarks(argc, argv, reporter);
    reporter.print_heading("OpenCV");
    reporter.print_ratio("compose 4 x 12 MP / the same in OpenCV", "OurCompose", "OpenCvCompose", 1.0);
    reporter.print_ratio("compose 4 x 12 MP / cv::merge + cv::addWeighted", "OurCompose",
                         "OpenCvMergeAddWeighted", 0);
    const double ms = reporter.median_of("OurCompose");
    // A NaN median would compare as false and print "not met", so the line is left out.
    if (!std::isnan(ms))
        std::printf("%-46s %7.2f ms  (goal <= 100 ms: %s)\n", "compose 4 x 12 MP", ms,
                    ms <= 100 ? "met" : "not met");
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
