/*
 * Builds synthetic pictures, runs the stacking code on them and records what it reports. Texture,
 * SharpPattern and FocusStack make inputs with known content, and ToMat and FromMat carry pixels
 * between OpenCV and the packed bitmaps the stacking code takes. RunEngine drives the engine step
 * by step, while the StackFrames overloads narrow down to one that runs a whole buffer job with a
 * Recorder as its callback. A Recorder's lists are guarded by its mutex, so that one thread can
 * wait while another reports.
 */
#include "edf_scenes.h"

#include "composite/edf_service.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <random>

namespace edftest {

cv::Vec3b Texture(double u, double v) {
    const double a = std::sin(u * 0.21 + v * 0.05) + std::sin(v * 0.17 - u * 0.07 + 1.3) +
                     0.6 * std::sin((u + v) * 0.31 + 0.4) + 0.5 * std::cos(u * 0.43 - v * 0.29);
    const double b = std::cos(u * 0.13 - v * 0.23 + 0.7) + 0.7 * std::sin(u * 0.37 + v * 0.41);
    const double c = std::sin(u * 0.09 + v * 0.33 + 2.1) + 0.5 * std::cos((u - v) * 0.27);
    // The sums can pass these bounds: a reaches at most 3.1 and c 1.5, so the first channel could
    // come to 128 + 93 + 30 = 251 and is cut to 235.
    auto clampByte = [](double x) { return std::uint8_t(std::lround(std::clamp(x, 20.0, 235.0))); };
    return {clampByte(128 + 30 * a + 20 * c), clampByte(128 + 28 * a + 25 * b),
            clampByte(128 + 35 * b + 15 * a)};
}

PackedDib Render(int width, int height, const std::function<cv::Point2d(double, double)>& map) {
    PackedDib dib = PackedDib::Create(width, height, 24);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = dib.row(y);
        for (int x = 0; x < width; ++x) {
            const cv::Point2d p = map(x, y);
            const cv::Vec3b c = Texture(p.x, p.y);
            row[3 * x] = c[0];
            row[3 * x + 1] = c[1];
            row[3 * x + 2] = c[2];
        }
    }
    return dib;
}

cv::Mat SharpPattern(int width, int height, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> dist(40, 215);
    cv::Mat m(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int v = dist(rng);
            m.at<cv::Vec3b>(y, x) =
                cv::Vec3b(std::uint8_t(v), std::uint8_t((v * 3 + 40) % 200 + 30), std::uint8_t(255 - v));
        }
    cv::GaussianBlur(m, m, cv::Size(0, 0), 0.7);
    return m;
}

std::vector<PackedDib> FocusStack(const cv::Mat& sharp, const cv::Mat& depth, int count,
                                  double blurPerFrame) {
    const int levels = 12;
    std::vector<cv::Mat> blurred(levels);
    // Twelve precomputed blurs cover sigma 0 to blurPerFrame * count, so no pixel needs a kernel
    // of its own. Both factors must be above zero, because step is a divisor below.
    const double step = blurPerFrame * count / (levels - 1);
    for (int l = 0; l < levels; ++l) {
        const double sigma = l * step;
        // Level 0 has sigma 0, from which GaussianBlur cannot derive a kernel size, so near-zero
        // levels are plain copies.
        blurred[l] = sigma < 0.05 ? sharp.clone() : cv::Mat();
        if (blurred[l].empty())
            cv::GaussianBlur(sharp, blurred[l], cv::Size(0, 0), sigma);
        blurred[l].convertTo(blurred[l], CV_32FC3);
    }
    std::vector<PackedDib> frames;
    for (int i = 0; i < count; ++i) {
        cv::Mat out(sharp.size(), CV_8UC3);
        for (int y = 0; y < sharp.rows; ++y)
            for (int x = 0; x < sharp.cols; ++x) {
                const double sigma = std::abs(depth.at<float>(y, x) - i) * blurPerFrame;
                // The cap keeps l at 10 or less, so l + 1 stays inside the table. With count 3 and
                // blurPerFrame 1, step is 3/11; a sigma of 1 gives pos 3.67, hence a third of
                // level 3 and two thirds of level 4.
                const double pos = std::min(sigma / step, double(levels - 1) - 1e-9);
                const int l = int(pos);
                const double f = pos - l;
                const cv::Vec3f v =
                    blurred[l].at<cv::Vec3f>(y, x) * (1 - f) + blurred[l + 1].at<cv::Vec3f>(y, x) * f;
                out.at<cv::Vec3b>(y, x) =
                    cv::Vec3b(cv::saturate_cast<std::uint8_t>(v[0]), cv::saturate_cast<std::uint8_t>(v[1]),
                              cv::saturate_cast<std::uint8_t>(v[2]));
            }
        frames.push_back(FromMat(out));
    }
    return frames;
}

cv::Mat ToMat(const PackedDib& dib) {
    cv::Mat m(dib.height(), dib.width(), CV_8UC3);
    // Copied row by row, because bitmap rows are padded to four bytes and a fresh Mat's are not:
    // 67 pixels take 204 bytes in one and 201 in the other.
    for (int y = 0; y < dib.height(); ++y)
        std::memcpy(m.ptr(y), dib.row(y), std::size_t(dib.width()) * 3);
    return m;
}

PackedDib FromMat(const cv::Mat& bgr) {
    PackedDib dib = PackedDib::Create(bgr.cols, bgr.rows, 24);
    for (int y = 0; y < bgr.rows; ++y)
        std::memcpy(dib.row(y), bgr.ptr(y), std::size_t(bgr.cols) * 3);
    return dib;
}

double Sharpness(const cv::Mat& bgr, const cv::Rect& r) {
    cv::Mat grey, lap;
    cv::cvtColor(bgr(r), grey, cv::COLOR_BGR2GRAY);
    // A signed floating-point result keeps the negative responses, which an 8-bit one would cut to
    // zero and so distort the variance.
    cv::Laplacian(grey, lap, CV_64F);
    cv::Scalar mean, dev;
    cv::meanStdDev(lap, mean, dev);
    return dev[0] * dev[0];
}

void* Recorder::Callback(std::uintptr_t result, std::uint32_t w, std::int32_t h, std::uintptr_t user,
                         std::int32_t code) {
    auto* self = reinterpret_cast<Recorder*>(user);
    std::lock_guard lock(self->mutex);
    // The waiter cannot recheck until this lock is released, so it sees the report added below
    // even though the notice goes out first.
    self->changed.notify_all();
    if (code == EDF_CODE_NEED_OUTPUT) {
        // A 40-byte header plus padded rows. The address stays good as blocks grows, since moving
        // an inner vector keeps its storage.
        self->blocks.emplace_back(40 + dib_stride(w, 24) * std::size_t(h));
        return self->blocks.back().data();
    }
    self->codes.push_back(code);
    self->results.push_back(result);
    self->details.emplace_back(w, h);
    return nullptr;
}

void Recorder::WaitFinal() {
    std::unique_lock lock(mutex);
    // Repeats the count of finals() instead of calling it, which would lock the mutex this thread
    // already holds. A final report is a negative code, or DONE with a non-zero result.
    auto count = [this] {
        int n = 0;
        for (std::size_t i = 0; i < codes.size(); ++i)
            if (codes[i] < 0 || (codes[i] == EDF_CODE_DONE && results[i] != 0))
                ++n;
        return n;
    };
    changed.wait(lock, [&] { return count() > 0; });
}

int Recorder::finals() {
    std::lock_guard lock(mutex);
    int n = 0;
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (codes[i] < 0 || (codes[i] == EDF_CODE_DONE && results[i] != 0))
            ++n;
    return n;
}

PackedDib RunEngine(const std::vector<PackedDib>& frames, int method, int align, const EdfParams& params,
                    int workers, std::unique_ptr<EdfEngine>* keep,
                    const std::function<void(EdfEngine&)>& afterCompose) {
    // Static, so that the address given to the engine still holds when `keep` hands the engine to
    // the caller, beyond this call.
    static EdfFlag flag{1};
    flag.store(1);
    auto engine = std::make_unique<EdfEngine>(method == DepthStack, &flag, nullptr, 0);
    engine->ForceWorkerCount(workers);
    std::vector<const std::uint8_t*> bits;
    for (const PackedDib& f : frames)
        bits.push_back(f.bits());
    const int w = frames[0].width(), h = frames[0].height();
    if (!engine->LoadFrameBuffers(bits.data(), int(bits.size()), w, h))
        return {};
    if (align != 0)
        engine->AlignFrames(align, params.p[5]);
    engine->PreparePyramids();
    // DepthStack shares the maximum selection with Maximum and parts from it only at the compose
    // step.
    for (int i = 0; i < engine->frameCount(); ++i) {
        if (method == Weighted)
            engine->AccumulateFrameWeighted(i);
        else
            engine->SelectFrameMaximum(i);
    }
    const std::int32_t* p = params.p;
    if (method == Weighted)
        engine->ComposeWeighted(p[0], p[1], p[2]);
    else if (method == DepthStack)
        engine->ComposeDepthStack(p[0], p[1], p[2], p[3], p[4]);
    else
        engine->ComposeMaximum(p[0], p[1], p[2]);
    if (afterCompose)
        afterCompose(*engine);
    PackedDib out = PackedDib::Create(w, h, 24);
    engine->WriteResult(out.bits());
    if (keep != nullptr)
        *keep = std::move(engine);
    return out;
}

BufferJobResult StackFrames(const std::vector<cv::Mat>& frames, std::int32_t methodWord,
                            const EdfParams& record) {
    std::vector<PackedDib> dibs;
    std::vector<const std::uint8_t*> bits;
    for (const cv::Mat& f : frames)
        dibs.push_back(FromMat(f));
    for (const PackedDib& d : dibs)
        bits.push_back(d.bits());
    PackedDib out = PackedDib::Create(dibs[0].width(), dibs[0].height(), 24);
    Recorder rec;
    EdfRunFlag.store(1);
    edf_run_buffer_job(bits.data(), bits.size(), out.width(), out.height(), out.bits(), methodWord, record,
                       &Recorder::Callback, reinterpret_cast<std::uintptr_t>(&rec));
    EdfRunFlag.store(0);
    BufferJobResult r;
    // Anything but exactly one final report leaves the code at its initial 1, so a missing or
    // doubled ending shows up in the caller's check.
    if (rec.finals() == 1) {
        r.code = rec.codes.back();
        r.result = rec.results.back();
        r.fault = rec.details.back().first;
    }
    for (std::size_t i = 0; i < rec.codes.size(); ++i)
        if (rec.codes[i] == EDF_CODE_FRAME_LEFT_OUT)
            r.leftOut.push_back(rec.results[i]);
    if (r.code == EDF_CODE_DONE)
        r.image = ToMat(out);
    return r;
}

BufferJobResult StackFrames(const std::vector<cv::Mat>& frames, const EdfOptions& options) {
    return StackFrames(frames, edf_method_word(options), edf_record_from_options(options));
}

BufferJobResult StackFrames(const std::vector<cv::Mat>& frames, EdfMethod method, bool align) {
    EdfOptions options;
    options.method = method;
    if (!align)
        options.align.mode = EdfAlignNone;
    if (method == DepthStack)
        options.depth = {3, 2, 300, 800, 3};
    return StackFrames(frames, options);
}

// Points are turned and scaled about the centre, then shifted, so the centre itself moves by just
// (dx, dy). For 101 x 101, scale 1, 90 degrees and no shift, (60, 50) maps to (50, 60).
cv::Matx23d SimilarityMap(cv::Size size, double scale, double degrees, double dx, double dy) {
    const double cx = (size.width - 1) / 2.0, cy = (size.height - 1) / 2.0;
    const double t = degrees * std::numbers::pi / 180.0;
    const double a = scale * std::cos(t), b = scale * std::sin(t);
    return {a, -b, cx - a * cx + b * cy + dx, b, a, cy - b * cx - a * cy + dy};
}

} // namespace edftest
