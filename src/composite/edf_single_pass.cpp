#include "composite/edf_single_pass.h"

#include "composite/edf_fftw.h"
#include "sdk/pixwork/pxwk_align.h"

#include "image/packed_dib.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

EdfSpectralFilter::EdfSpectralFilter(EdfFlag* runFlag) : runFlag_(runFlag) {}

EdfSpectralFilter::~EdfSpectralFilter() {
    std::lock_guard lock(edf_fftw_planner_mutex());
    if (forward_ != nullptr)
        fftwf_destroy_plan(forward_);
    if (backward_ != nullptr)
        fftwf_destroy_plan(backward_);
}

int EdfSpectralFilter::Setup(int width, int height) {
    if (width < 1 || height < 1)
        return -1;
    width_ = width;
    height_ = height;
    const std::size_t n = std::size_t(width) * height;
    auto alloc = [n] {
        auto* p = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * n));
        if (p != nullptr)
            std::memset(p, 0, sizeof(fftwf_complex) * n);
        return Complex(p);
    };
    {
        Complex in = alloc(), out = alloc();
        if (!in || !out)
            return -1;
        std::lock_guard lock(edf_fftw_planner_mutex());
        forward_ = fftwf_plan_dft_2d(height, width, in.get(), out.get(), FFTW_FORWARD, FFTW_ESTIMATE);
        backward_ = fftwf_plan_dft_2d(height, width, out.get(), in.get(), FFTW_BACKWARD, FFTW_ESTIMATE);
    }
    if (forward_ == nullptr || backward_ == nullptr)
        return -1;
    mask_.reset(new (std::nothrow) float[n]);
    if (!mask_)
        return -1;
    for (int i = 0; i < 3; ++i) {
        spatial_[i] = alloc();
        spectral_[i] = alloc();
        if (!spatial_[i] || !spectral_[i])
            return -1;
    }
    return 0;
}

int EdfSpectralFilter::BuildMask() {
    if (!mask_)
        return -1;
    for (int y = 0; y < height_; ++y) {
        if (Cancelled())
            return -4;
        const float fy = 1.0f - 2.0f * float(y) / float(height_);
        for (int x = 0; x < width_; ++x) {
            const float fx = 1.0f - 2.0f * float(x) / float(width_);
            const float r = std::sqrt(fx * fx + fy * fy) / 1.4142135f;
            const float t = std::clamp(r - cutoff_, 0.0f, 1.0f);
            float m = 1.0f + std::sin(t / transition_ * 1.5707964f - 3.1415927f);
            if (m < 0.0f || t > transition_)
                m = 0.0f;
            mask_[std::size_t(y) * width_ + x] = m;
        }
    }
    return 0;
}

int EdfSpectralFilter::LoadRgb(const std::uint8_t* pixels, std::size_t stride) {
    if (!mask_)
        return -1;
    for (int y = 0; y < height_; ++y) {
        if (Cancelled())
            return -4;
        const std::uint8_t* row = pixels + std::size_t(y) * stride;
        for (int x = 0; x < width_; ++x) {
            const std::size_t i = std::size_t(y) * width_ + x;
            for (int c = 0; c < 3; ++c) {
                spatial_[c].get()[i][0] = float(row[3 * x + 2 - c]); // red, green, blue
                spatial_[c].get()[i][1] = 0.0f;
            }
        }
    }
    return 0;
}

int EdfSpectralFilter::LoadPlanes(const float* red, const float* green, const float* blue) {
    if (!mask_)
        return -1;
    const float* maps[3] = {red, green, blue};
    const std::size_t n = std::size_t(width_) * height_;
    for (int c = 0; c < 3; ++c) {
        if (Cancelled())
            return -4;
        for (std::size_t i = 0; i < n; ++i) {
            spatial_[c].get()[i][0] = maps[c][i];
            spatial_[c].get()[i][1] = 0.0f;
        }
    }
    return Forward();
}

int EdfSpectralFilter::Forward() {
    if (forward_ == nullptr)
        return -1;
    for (int c = 0; c < 3; ++c) {
        if (Cancelled())
            return -4;
        fftwf_execute_dft(forward_, spatial_[c].get(), spectral_[c].get());
    }
    return 0;
}

int EdfSpectralFilter::ApplyMask() {
    if (!mask_)
        return -1;
    const float g = mask_[0] > 0.0009765625f ? 1.0f / mask_[0] : 1.0f;
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < height_; ++y) {
            if (Cancelled())
                return -4;
            for (int x = 0; x < width_; ++x) {
                const std::size_t i = std::size_t(y) * width_ + x;
                const float f = g * mask_[i];
                spectral_[c].get()[i][0] *= f;
                spectral_[c].get()[i][1] *= f;
            }
        }
    return 0;
}

int EdfSpectralFilter::Inverse() {
    if (backward_ == nullptr)
        return -1;
    for (int c = 0; c < 3; ++c) {
        if (Cancelled())
            return -4;
        fftwf_execute_dft(backward_, spectral_[c].get(), spatial_[c].get());
    }
    return 0;
}

int EdfSpectralFilter::StoreRgb(std::uint8_t* pixels, std::size_t stride) {
    if (!mask_)
        return -1;
    const float scale = 1.0f / (float(width_) * float(height_));
    for (int y = 0; y < height_; ++y) {
        if (Cancelled())
            return -4;
        std::uint8_t* row = pixels + std::size_t(y) * stride;
        for (int x = 0; x < width_; ++x) {
            const std::size_t i = std::size_t(y) * width_ + x;
            for (int c = 0; c < 3; ++c) {
                const fftwf_complex& z = spatial_[c].get()[i];
                // The modulus, so that a negative overshoot comes back as its size.
                const double m = std::sqrt(double(z[0]) * z[0] + double(z[1]) * z[1]) * double(scale) + 0.5;
                row[3 * x + 2 - c] = std::uint8_t(std::clamp<std::int64_t>(std::int64_t(m), 0, 255));
            }
        }
    }
    return 0;
}

namespace {
// Highlights above 191 are compressed before sharpening so that the boost does not clip them.
inline int Highlight(int v) {
    return v < 192 ? v : v - (v - 184) / 8;
}
} // namespace

int EdfSpectralFilter::AccumulateColours(const std::uint8_t* pixels, int mode, float* redAverage,
                                         float* redSum, float* greenSum, std::int32_t* weights,
                                         float* blueSum, std::size_t stride, const std::int32_t* activity) {
    if (!mask_)
        return -1;
    for (int y = 0; y < height_; ++y) {
        if (Cancelled())
            return -4;
        const std::uint8_t* row = pixels != nullptr ? pixels + std::size_t(y) * stride : nullptr;
        for (int x = 0; x < width_; ++x) {
            const std::size_t i = std::size_t(y) * width_ + x;
            if (mode == 0) {
                const int a = activity[i];
                redSum[i] += float(Highlight(row[3 * x + 2]) * a);
                greenSum[i] += float(Highlight(row[3 * x + 1]) * a);
                blueSum[i] += float(Highlight(row[3 * x]) * a);
            } else {
                const float w = float(weights[i] != 0 ? weights[i] : 1);
                redAverage[i] = redSum[i] / w;
                greenSum[i] /= w;
                blueSum[i] /= w;
            }
        }
    }
    return 0;
}

namespace {

struct SinglePassState {
    std::vector<std::int32_t> rows[3];
    std::vector<std::int32_t> activity;
    std::vector<std::int32_t> weights;
    std::vector<float> redSum, greenSum, blueSum, redAverage;
    std::vector<std::uint8_t> working;
    std::vector<std::uint8_t> aligned;
};

// One pass of in-place box smoothing of the activity map; false when cancelled.
bool SmoothActivity(std::int32_t* m, int w, int h, std::vector<std::int32_t> (&rows)[3]) {
    if (w >= 3 && h >= 3) {
        auto horizontal = [&](int y, std::vector<std::int32_t>& out) {
            const std::int32_t* r = m + std::size_t(y) * w;
            for (int x = 1; x <= w - 2; ++x)
                out[std::size_t(x)] = r[x - 1] + r[x] + r[x + 1];
        };
        horizontal(0, rows[0]);
        horizontal(1, rows[1]);
        for (int y = 1; y <= h - 2; ++y) {
            if (!edf_flag_set(&EdfRunFlag))
                return false;
            horizontal(y + 1, rows[2]);
            std::int32_t* r = m + std::size_t(y) * w;
            for (int x = 1; x <= w - 2; ++x)
                r[x] = (rows[0][std::size_t(x)] + rows[1][std::size_t(x)] + rows[2][std::size_t(x)]) / 9;
            std::swap(rows[0], rows[1]);
            std::swap(rows[1], rows[2]);
        }
    }
    if (w < 2 || h < 2)
        return edf_flag_set(&EdfRunFlag);
    auto at = [&](int x, int y) -> std::int32_t& { return m[std::size_t(y) * w + x]; };
    auto corner = [&](int x, int y, int nx, int ny) {
        at(x, y) = (at(x, y) + at(nx, y) + at(x, ny) + at(nx, ny)) / 4;
    };
    corner(0, 0, 1, 1);
    corner(w - 1, 0, w - 2, 1);
    for (int edge = 0; edge < 2; ++edge) {
        const int y = edge == 0 ? 0 : h - 1, inner = edge == 0 ? 1 : h - 2;
        for (int x = 1; x <= w - 2; ++x)
            at(x, y) = (at(x - 1, y) + at(x, y) + at(x + 1, y) + at(x - 1, inner) + at(x, inner) +
                        at(x + 1, inner)) /
                       6;
    }
    corner(0, h - 1, 1, h - 2);
    corner(w - 1, h - 1, w - 2, h - 2);
    for (int side = 0; side < 2; ++side) {
        const int x = side == 0 ? 0 : w - 1, inner = side == 0 ? 1 : w - 2;
        for (int y = 1; y <= h - 1; ++y) {
            // Row h lies in the zero rows kept below the map.
            at(x, y) = (at(x, y - 1) + at(x, y) + at(x, y + 1) + at(inner, y - 1) + at(inner, y) +
                        at(inner, y + 1)) /
                       6;
        }
    }
    return edf_flag_set(&EdfRunFlag);
}

} // namespace

bool edf_single_pass(const std::uint8_t* const* frames, std::uint64_t count, int width, int height,
                     std::uint8_t* output, EdfCallback callback, std::uint64_t user, int scale) {
    auto report = [&](std::int32_t code, std::uintptr_t result = 0) {
        if (callback != nullptr)
            callback(result, 0, 0, std::uintptr_t(user), code);
    };
    const std::uint64_t N = 300 * count + 400;
    auto progress = [&](std::uint64_t X) {
        report(std::int32_t(X * std::uint64_t(scale) / N + 100 - scale));
    };
    if (width < 1 || height < 1 || frames == nullptr) {
        report(EDF_ERR_FAILED);
        return false;
    }
    const std::size_t pixels = std::size_t(width) * height;
    const std::size_t stride = dib_stride(width, 24);
    SinglePassState st;
    try {
        for (auto& r : st.rows)
            r.assign(std::size_t(width), 0);
        st.activity.assign(std::size_t(height + 2) * width, 0);
        st.weights.assign(pixels, 0);
        st.redSum.assign(pixels, 0.0f);
        st.greenSum.assign(pixels, 0.0f);
        st.blueSum.assign(pixels, 0.0f);
        st.redAverage.assign(pixels, 0.0f);
        st.working.assign(stride * height, 0);
    } catch (const std::bad_alloc&) {
        report(EDF_ERR_MEMORY);
        return false;
    }
    EdfSpectralFilter filter(&EdfRunFlag);
    if (filter.Setup(width, height) != 0) {
        report(EDF_ERR_MEMORY);
        return false;
    }
    progress(100);
    if (const int rc = filter.BuildMask(); rc < 0) {
        report(rc);
        return false;
    }
    int matched = 0;
    auto fail = [&](int rc) {
        report(rc);
        return false;
    };
    for (std::uint64_t j = 0; j < count; ++j) {
        if (!edf_flag_set(&EdfRunFlag))
            return fail(EDF_ERR_CANCELLED);
        const std::uint8_t* frame = frames[0];
        if (j > 0) {
            try {
                std::vector<std::uint8_t> copy(frames[j], frames[j] + stride * height);
                st.aligned = std::move(copy);
            } catch (const std::bad_alloc&) {
                return fail(EDF_ERR_MEMORY);
            }
            if (pxwk_matcher(st.aligned.data(), frames[0], width, height) < 0)
                continue;
            ++matched;
            frame = st.aligned.data();
        }
        std::memcpy(st.working.data(), frame, stride * height);
        int rc = filter.LoadRgb(st.working.data(), stride);
        if (rc == 0)
            rc = filter.Forward();
        if (rc < 0)
            return fail(rc);
        progress(300 * j + 200);
        rc = filter.ApplyMask();
        if (rc == 0)
            rc = filter.Inverse();
        if (rc < 0)
            return fail(rc);
        progress(300 * j + 300);
        if ((rc = filter.StoreRgb(st.working.data(), stride)) < 0)
            return fail(rc);
        for (int y = 0; y < height; ++y) {
            if (!edf_flag_set(&EdfRunFlag))
                return fail(EDF_ERR_CANCELLED);
            const std::uint8_t* v = frame + std::size_t(y) * stride;
            const std::uint8_t* s = st.working.data() + std::size_t(y) * stride;
            for (int x = 0; x < width; ++x) {
                int sum = 0;
                for (int c = 0; c < 3; ++c) {
                    const int value = v[3 * x + c];
                    const int d = value - s[3 * x + c];
                    const int a = d * (d - value / 64);
                    sum += a < 4 ? 0 : a;
                }
                st.activity[std::size_t(y) * width + x] = sum;
            }
        }
        for (int pass = 0; pass < 5; ++pass)
            if (!SmoothActivity(st.activity.data(), width, height, st.rows))
                return fail(EDF_ERR_CANCELLED);
        for (std::size_t i = 0; i < pixels; ++i) {
            if (st.activity[i] == 0)
                st.activity[i] = 1;
            st.weights[i] += st.activity[i];
        }
        rc = filter.AccumulateColours(frame, 0, st.redAverage.data(), st.redSum.data(), st.greenSum.data(),
                                      st.weights.data(), st.blueSum.data(), stride, st.activity.data());
        if (rc < 0)
            return fail(rc);
        progress(300 * j + 400);
    }
    if (matched < 1)
        return fail(EDF_ERR_FAILED);
    int rc = filter.AccumulateColours(nullptr, 1, st.redAverage.data(), st.redSum.data(), st.greenSum.data(),
                                      st.weights.data(), st.blueSum.data(), stride, nullptr);
    if (rc == 0)
        rc = filter.LoadPlanes(st.redAverage.data(), st.greenSum.data(), st.blueSum.data());
    if (rc == 0)
        rc = filter.ApplyMask();
    if (rc == 0)
        rc = filter.Inverse();
    if (rc == 0)
        rc = filter.StoreRgb(output, stride);
    if (rc < 0)
        return fail(rc);
    report(100);
    return true;
}
