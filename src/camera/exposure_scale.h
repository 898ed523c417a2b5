#pragma once
// The exposure slider scale and the exposure texts every exposure control shares. Exposures span
// tens of microseconds to many minutes, so slider positions count milliseconds of the maximum on a
// cube-root scale: the last position is the maximum, intermediate ones follow the cube of the
// slider fraction.

#include <QString>

#include <cstdint>

// The slider range for an exposure limit pair (microseconds). A maximum under one millisecond has
// no millisecond positions: the slider is fixed at 0 and stands for the maximum.
struct ExposureSliderRange {
    std::uint32_t minimum = 0;
    std::uint32_t maximum = 0;
    bool fixed() const { return maximum == 0; }
};
ExposureSliderRange ExposureSlider(std::uint32_t minimumUs, std::uint32_t maximumUs);

std::uint32_t ExposureToSlider(std::uint32_t exposureUs, std::uint32_t minimumUs, std::uint32_t maximumUs);
// The ends of the slider give the limits exactly.
std::uint32_t SliderToExposure(std::uint32_t position, std::uint32_t minimumUs, std::uint32_t maximumUs);

// "1.5ms", "1m1s", "1h": milliseconds up to one minute, then minutes and hours.
QString FormatExposureCompact(std::uint32_t exposureUs);
// The same parts at fixed widths, to size a control for the widest text.
QString FormatExposureLong(std::uint32_t exposureUs);
