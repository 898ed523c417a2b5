/*
 * Maps exposures to slider positions and back, and writes exposures as text. Both conversions
 * derive the same range from the limits through ExposureSlider, so a position is meaningful only
 * with the limits it was made from. The two text functions split the time alike and switch forms
 * at the same thresholds, which keeps the long text usable as a width measure for the compact one.
 */
#include "camera/exposure_scale.h"

#include <cmath>

namespace {

constexpr double kOneThird = 0.3333333333333333;

// Toward zero through a signed 64-bit value, keeping its low 32 bits.
std::uint32_t Truncate(double value) {
    return std::uint32_t(std::uint64_t(std::int64_t(value)));
}

struct ExposureParts {
    unsigned h, m, s, ms, us;
};

ExposureParts Split(std::uint32_t e) {
    // A 32-bit count of microseconds ends below 72 minutes, so the hours are 0 or 1.
    const std::uint32_t rest = e % 3600000000u;
    return {e / 3600000000u, rest / 60000000u, (rest % 60000000u) / 1000000u, (rest % 1000000u) / 1000u,
            rest % 1000u};
}

// Minutes and seconds, each left out when zero (minutes always written after hours are not).
QString MinutesSeconds(unsigned m, unsigned s, bool withMinutes) {
    QString text;
    if (withMinutes && m)
        text += QStringLiteral("%1m").arg(m);
    if (s)
        text += QStringLiteral("%1s").arg(s);
    return text;
}

// The millisecond part with its microseconds: "5.250", "0.001" or "5"; false when nothing is written.
bool Milliseconds(QString& text, unsigned ms, unsigned us) {
    if (us) {
        text += QStringLiteral("%1.%2").arg(ms).arg(us, 3, 10, QLatin1Char('0'));
        return true;
    }
    if (ms) {
        text += QString::number(ms);
        return true;
    }
    return false;
}

// The text has a point only when the microseconds are not zero, so trimming stops at a nonzero
// digit. Without a point, "500" keeps its zeros.
QString TrimFraction(QString text) {
    if (text.contains(QLatin1Char('.')))
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
    return text;
}

} // namespace

ExposureSliderRange ExposureSlider(std::uint32_t minimumUs, std::uint32_t maximumUs) {
    ExposureSliderRange range;
    range.maximum = Truncate(double(maximumUs) / 1000);
    if (range.fixed())
        return range;
    const double spread = double(minimumUs) * double(maximumUs) * double(maximumUs);
    // This is the inverse of the cube at the minimum, moved up to the next whole position. Limits
    // of 100 and 1000000 give 46.4 + 1, cut to 47, where the cube yields about 103 microseconds,
    // still above the minimum.
    range.minimum = Truncate(std::pow(spread, kOneThird) / 1000 + 1);
    if (range.minimum > range.maximum) // equal limits: one position
        range.minimum = range.maximum;
    return range;
}

std::uint32_t ExposureToSlider(std::uint32_t exposureUs, std::uint32_t minimumUs, std::uint32_t maximumUs) {
    const ExposureSliderRange range = ExposureSlider(minimumUs, maximumUs);
    if (range.fixed())
        return 0;
    // With a range maximum of 1000, an exposure of 200000 gives 0.2^(1/3) * 1000, cut to 584. The
    // divisor drops the maximum's part below a millisecond, so the ratio can exceed 1 and the
    // clamp below is needed.
    const std::uint32_t p =
        Truncate(std::pow(double(exposureUs) / (double(range.maximum) * 1000.0), kOneThird) * range.maximum);
    return p < range.minimum ? range.minimum : p > range.maximum ? range.maximum : p;
}

std::uint32_t SliderToExposure(std::uint32_t position, std::uint32_t minimumUs, std::uint32_t maximumUs) {
    const ExposureSliderRange range = ExposureSlider(minimumUs, maximumUs);
    if (range.fixed())
        return maximumUs;
    if (position == range.minimum)
        return minimumUs;
    if (position == range.maximum)
        return maximumUs;
    const double r = double(position) / range.maximum;
    // Position 500 of 1000 gives 0.5 cubed of one second, 125000 microseconds. Truncation in both
    // directions means a round trip can drift: 200000 goes to 584 and returns as 199176.
    const std::uint32_t e = Truncate((((r * r) * range.maximum) * 1000) * r);
    return e < minimumUs ? minimumUs : e > maximumUs ? maximumUs : e;
}

QString FormatExposureCompact(std::uint32_t exposureUs) {
    const ExposureParts p = Split(exposureUs);
    QString text;
    if (p.h > 0) {
        text = QStringLiteral("%1h").arg(p.h) + MinutesSeconds(p.m, p.s, true);
        if (!Milliseconds(text, p.ms, p.us))
            return text;
    } else if (p.m == 0 || (p.m == 1 && !p.s && !p.ms && !p.us)) {
        const unsigned total = p.m * 60000 + p.s * 1000 + p.ms;
        text = p.us ? QStringLiteral("%1.%2").arg(total).arg(p.us, 3, 10, QLatin1Char('0'))
                    : QString::number(total);
    } else {
        text = QStringLiteral("%1m").arg(p.m) + MinutesSeconds(p.m, p.s, false);
        if (!Milliseconds(text, p.ms, p.us))
            return text;
    }
    return TrimFraction(text) + QStringLiteral("ms");
}

QString FormatExposureLong(std::uint32_t exposureUs) {
    const ExposureParts p = Split(exposureUs);
    auto z = [](unsigned v, int width) { return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')); };
    // 3661002003 microseconds give "1h01m01s002.003ms".
    if (p.h > 0)
        return QStringLiteral("%1h%2m%3s%4.%5ms").arg(p.h).arg(z(p.m, 2), z(p.s, 2), z(p.ms, 3), z(p.us, 3));
    if (p.m >= 2 || (p.m == 1 && (p.s || p.ms || p.us)))
        return QStringLiteral("%1m%2s%3.%4ms").arg(p.m).arg(z(p.s, 2), z(p.ms, 3), z(p.us, 3));
    const unsigned total = p.m * 60000 + p.s * 1000 + p.ms;
    return QStringLiteral("%1.%2ms").arg(total).arg(z(p.us, 3));
}
