#include "sdk/camera/sim_scene.h"

#include <opencv2/core/hal/hal.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <map>
#include <random>
#include <tuple>
#include <vector>

namespace {

// Adds a shape to a periodic canvas: it is drawn into a small layer around each place it shows
// (once, and again shifted by the tile size wherever it crosses an edge) and summed in, so the tile
// repeats without seams and overlapping shapes accumulate.
template <typename Draw> void AddWrapped(cv::Mat& canvas, cv::Point2f centre, float reach, Draw draw) {
    const int n = canvas.cols;
    const int r = int(std::ceil(reach)) + 2;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const cv::Point2f c(centre.x + float(dx * n), centre.y + float(dy * n));
            const cv::Rect box =
                cv::Rect(int(c.x) - r, int(c.y) - r, 2 * r + 1, 2 * r + 1) & cv::Rect(0, 0, n, n);
            if (box.empty())
                continue;
            cv::Mat layer(box.size(), canvas.type(), cv::Scalar::all(0));
            draw(layer, c - cv::Point2f(float(box.x), float(box.y)));
            canvas(box) += layer;
        }
    }
}

// Brightfield absorption: the canvas holds optical density per channel; light = exp(-density).
void AddDensityEllipse(cv::Mat& density, cv::Point2f c, cv::Size2f axes, float angle, cv::Scalar od) {
    AddWrapped(density, c, std::max(axes.width, axes.height), [&](cv::Mat& m, cv::Point2f at) {
        cv::ellipse(m, cv::RotatedRect(at, axes * 2.0f, angle), od, cv::FILLED, cv::LINE_AA);
    });
}

// Gaussian blur of a periodic tile. Large blurs run on a reduced copy: a wide blur carries no
// detail that the reduction would lose, and it keeps a focus change quick.
cv::Mat BlurPeriodic(const cv::Mat& src, double sigma) {
    const int factor = std::max(1, int(sigma / 2));
    cv::Mat small = src;
    if (factor > 1)
        cv::resize(src, small, cv::Size(src.cols / factor, src.rows / factor), 0, 0, cv::INTER_AREA);
    const double s = sigma / factor;
    const int pad = int(std::ceil(3 * s)) + 1;
    cv::Mat padded, blurred;
    cv::copyMakeBorder(small, padded, pad, pad, pad, pad, cv::BORDER_WRAP);
    cv::GaussianBlur(padded, blurred, cv::Size(0, 0), s, s, cv::BORDER_REFLECT);
    cv::Mat out = blurred(cv::Rect(pad, pad, small.cols, small.rows)).clone();
    if (factor > 1)
        cv::resize(out, out, src.size(), 0, 0, cv::INTER_LINEAR);
    return out;
}

// An n x n canvas (CV_32FC3) of one value, filled in row bands on all cores: its first touch of
// fresh memory is most of what it costs.
cv::Mat FilledCanvas(int n, cv::Scalar value) {
    cv::Mat canvas(n, n, CV_32FC3);
    cv::parallel_for_(cv::Range(0, n),
                      [&](const cv::Range& rows) { canvas.rowRange(rows.start, rows.end).setTo(value); });
    return canvas;
}

// Stores linear radiance (CV_32FC3) as the 16-bit tile, times a per-channel gain, clipped to full
// radiance; with `absorbs` the canvas holds optical density and the light is exp(-density). One
// pass in row bands on all cores: the tile is the largest piece of a camera's first frame.
void StoreTile(const cv::Mat& canvas, cv::Scalar gain, bool absorbs, cv::Mat& tile) {
    tile.create(canvas.size(), CV_16UC3);
    const float scale[3] = {float(gain[0] * 65535.0), float(gain[1] * 65535.0), float(gain[2] * 65535.0)};
    cv::parallel_for_(cv::Range(0, canvas.rows), [&](const cv::Range& rows) {
        const int samples = canvas.cols * 3;
        std::vector<float> light(std::size_t(samples), 0.0f);
        for (int y = rows.start; y < rows.end; ++y) {
            const float* in = canvas.ptr<float>(y);
            if (absorbs) {
                for (int i = 0; i < samples; ++i)
                    light[std::size_t(i)] = -in[i];
                cv::hal::exp32f(light.data(), light.data(), samples);
                in = light.data();
            }
            auto* out = tile.ptr<std::uint16_t>(y);
            for (int i = 0; i < samples; i += 3)
                for (int c = 0; c < 3; ++c)
                    out[i + c] = cv::saturate_cast<std::uint16_t>(in[i + c] * scale[c]);
        }
    });
}

// A star: its flux spread by the seeing, a Gaussian of the given sigma, added around its pixel with
// the tile's wrap. The same as blurring a canvas of point stars, at the cost of the stars alone.
void AddSeeingStar(cv::Mat& sky, cv::Point at, const cv::Vec3f& flux, const cv::Mat& profile) {
    const int n = sky.cols;
    const int half = profile.rows / 2;
    for (int i = 0; i < profile.rows; ++i) {
        cv::Vec3f* row = sky.ptr<cv::Vec3f>(((at.y + i - half) % n + n) % n);
        const float wy = profile.at<float>(i);
        for (int j = 0; j < profile.rows; ++j)
            row[((at.x + j - half) % n + n) % n] += flux * (wy * profile.at<float>(j));
    }
}

} // namespace

SimScene::SimScene(SimSceneKind kind, int tileSize, std::uint32_t seed) : kind_(kind) {
    // Painting a tile is the largest part of a camera's first frame and the same seed always paints
    // the same tile, so each one is painted once per process and shared (no one writes to it).
    static std::mutex paintedMutex;
    static std::map<std::tuple<SimSceneKind, int, std::uint32_t>, cv::Mat> painted;
    std::lock_guard lock(paintedMutex);
    cv::Mat& tile = painted[{kind, tileSize, seed}];
    if (tile.empty()) {
        if (kind == SimSceneKind::MicroscopeSlide)
            PaintSlide(seed);
        else
            PaintStars(seed);
        if (tileSize > 0 && tileSize != tile_.cols)
            cv::resize(tile_, tile_, cv::Size(tileSize, tileSize), 0, 0, cv::INTER_AREA);
        tile = tile_;
    }
    tile_ = tile;
}

void SimScene::PaintSlide(std::uint32_t seed) {
    const int n = 2048;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    // Each cell adds its own density; overlapping cells darken as real stacked tissue does.
    cv::Mat density = FilledCanvas(n, cv::Scalar(0.02, 0.03, 0.02));
    for (int i = 0; i < 260; ++i) {
        const cv::Point2f c(u(rng) * n, u(rng) * n);
        const float r = 22 + 30 * u(rng);
        const cv::Size2f axes(r, r * (0.6f + 0.4f * u(rng)));
        const float angle = 180 * u(rng);
        // Eosin-like cytoplasm absorbs green and a little blue (BGR order).
        AddDensityEllipse(density, c, axes, angle, cv::Scalar(0.10, 0.35, 0.04));
        // Haematoxylin-like nucleus absorbs red and green strongly.
        const cv::Point2f nc(c.x + (u(rng) - 0.5f) * r * 0.4f, c.y + (u(rng) - 0.5f) * r * 0.4f);
        const float nr = r * (0.28f + 0.12f * u(rng));
        AddDensityEllipse(density, nc, {nr, nr * (0.75f + 0.25f * u(rng))}, 180 * u(rng),
                          cv::Scalar(0.35, 0.9, 0.8));
        // Chromatin granules inside the nucleus give fine structure to focus on.
        for (int g = 0; g < 12; ++g) {
            const float gr = 1.2f + 1.5f * u(rng);
            const cv::Point2f gc(nc.x + (u(rng) - 0.5f) * nr * 1.4f, nc.y + (u(rng) - 0.5f) * nr * 1.4f);
            AddDensityEllipse(density, gc, {gr, gr}, 0, cv::Scalar(0.25, 0.5, 0.45));
        }
    }
    // Thin fibres crossing the field.
    for (int i = 0; i < 40; ++i) {
        cv::Point2f a(u(rng) * n, u(rng) * n);
        const float len = 150 + 400 * u(rng);
        const float th = 6.2832f * u(rng);
        for (int s = 0; s < 24; ++s) {
            const cv::Point2f b(a.x + std::cos(th + 0.3f * (u(rng) - 0.5f)) * len / 24,
                                a.y + std::sin(th + 0.3f * (u(rng) - 0.5f)) * len / 24);
            AddWrapped(density, a, len / 24 + 4, [&](cv::Mat& m, cv::Point2f at) {
                cv::line(m, at, at + (b - a), cv::Scalar(0.06, 0.22, 0.10), 2, cv::LINE_AA);
            });
            a = b;
        }
    }
    // Halogen illumination is warm: red strongest, blue weakest, so white balance matters.
    StoreTile(density, cv::Scalar(0.62, 0.80, 0.95), true, tile_);
}

void SimScene::PaintStars(std::uint32_t seed) {
    const int n = 2048;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    cv::Mat sky = FilledCanvas(n, cv::Scalar(0.004, 0.004, 0.005));
    // A faint nebula: a few broad, soft clouds.
    for (int i = 0; i < 6; ++i) {
        const cv::Point2f c(u(rng) * n, u(rng) * n);
        const int radius = 120 + int(150 * u(rng));
        AddWrapped(sky, c, float(radius), [&](cv::Mat& m, cv::Point2f at) {
            cv::circle(m, at, radius, cv::Scalar(0.010, 0.006, 0.016), cv::FILLED, cv::LINE_AA);
        });
    }
    sky = BlurPeriodic(sky, 60); // soft clouds
    // Stars with a power-law brightness distribution and a seeing-sized profile (sigma 1.3 pixels,
    // the kernel size OpenCV's Gaussian blur takes for it).
    const cv::Mat seeing = cv::getGaussianKernel(11, 1.3, CV_32F);
    for (int i = 0; i < 1800; ++i) {
        const cv::Point2f c(u(rng) * n, u(rng) * n);
        const float flux = 20 * 0.02f * std::pow(1.0f - u(rng), -1.6f);
        const float t = u(rng); // colour: cool blue to warm red
        const cv::Vec3f colour(flux * (1.2f - 0.5f * t), flux, flux * (0.7f + 0.6f * t));
        AddSeeingStar(sky, cv::Point(int(c.x) % n, int(c.y) % n), colour, seeing);
    }
    StoreTile(sky, cv::Scalar::all(1.0), false, tile_);
}

const cv::Mat& SimScene::BlurredTile(double sigma) {
    if (sigma < 0.3)
        return tile_;
    sigma = std::round(sigma * 4) / 4; // a focus change re-blurs only when it shows
    if (sigma != blurredSigma_) {
        blurred_ = BlurPeriodic(tile_, sigma);
        blurredSigma_ = sigma;
    }
    return blurred_;
}

cv::Mat SimScene::Render(int x, int y, int width, int height, double defocusSigma) {
    std::lock_guard lock(blurMutex_);
    const cv::Mat& src = BlurredTile(defocusSigma);
    const int n = src.cols;
    cv::Mat out(height, width, CV_16UC3);
    // Copy in row and column runs that each stay inside one repetition of the tile.
    for (int oy = 0; oy < height;) {
        const int sy = ((y + oy) % n + n) % n;
        const int rows = std::min(height - oy, n - sy);
        for (int ox = 0; ox < width;) {
            const int sx = ((x + ox) % n + n) % n;
            const int cols = std::min(width - ox, n - sx);
            src(cv::Rect(sx, sy, cols, rows)).copyTo(out(cv::Rect(ox, oy, cols, rows)));
            ox += cols;
        }
        oy += rows;
    }
    return out;
}
