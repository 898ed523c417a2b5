// The FFT planner's kept choices as read back from the cache file: a text FFTW refuses leaves no
// choice behind, and plans made from a text it takes still compute the transform.
#include "composite/edf_fftw.h"
#include "composite/edf_fftw_wisdom.h"

#include <fftw3.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr int kWidth = 12;
constexpr int kHeight = 10;

std::string Exported() {
    std::string text;
    fftwf_export_wisdom([](char c, void* out) { static_cast<std::string*>(out)->push_back(c); }, &text);
    return text;
}

// The planner's transform of a fixed picture against the sum that defines it.
bool PlannedTransformIsRight() {
    constexpr int spectralWidth = kWidth / 2 + 1;
    float* data = fftwf_alloc_real(2 * spectralWidth * kHeight);
    fftwf_plan plan =
        fftwf_plan_dft_r2c_2d(kHeight, kWidth, data, reinterpret_cast<fftwf_complex*>(data), FFTW_ESTIMATE);
    if (plan == nullptr) {
        fftwf_free(data);
        return false;
    }
    const auto pixel = [](int x, int y) { return float((x * 5 + y * 3 + x * y) % 17); };
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            data[y * 2 * spectralWidth + x] = pixel(x, y);
    fftwf_execute(plan);
    bool right = true;
    for (int v = 0; v < kHeight; ++v)
        for (int u = 0; u < spectralWidth; ++u) {
            std::complex<double> sum;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    sum += double(pixel(x, y)) *
                           std::polar(1.0, -2 * M_PI * (double(u * x) / kWidth + double(v * y) / kHeight));
            const std::complex<double> got(data[2 * (v * spectralWidth + u)],
                                           data[2 * (v * spectralWidth + u) + 1]);
            right = right && std::abs(got - sum) < 1e-2;
        }
    fftwf_destroy_plan(plan);
    fftwf_free(data);
    return right;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string none = Exported();
    const bool taken = EdfImportFftwWisdom(std::string_view(reinterpret_cast<const char*>(data), size));
    std::lock_guard lock(edf_fftw_planner_mutex());
    if (!taken && Exported() != none)
        __builtin_trap();
    if (taken && !PlannedTransformIsRight())
        __builtin_trap();
    fftwf_forget_wisdom();
    return 0;
}
