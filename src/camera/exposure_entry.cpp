/*
 * Turns typed exposure and gain text into integers within the caller's limits, and times back into
 * text. The parsers share one shape: the decimal field helpers judge the text, times are brought
 * to microseconds, and the range is tested last. Callers must look at the result first, because a
 * refused entry may still carry a number.
 */
#include "camera/exposure_entry.h"

#include "camera/decimal_field.h"

#include <cmath>

namespace {

constexpr std::uint32_t kUsPerMs = 1000;
constexpr std::uint32_t kUsPerSecond = 1000000;
constexpr std::uint32_t kUsPerMinute = 60000000;
constexpr std::uint32_t kUsPerHour = 3600000000u;

// The value is 64 bits wide so that a clock total beyond 32 bits is compared before it is
// narrowed.
bool InRange(std::uint64_t value, std::uint32_t minimum, std::uint32_t maximum) {
    return value >= minimum && value <= maximum;
}

// The number times 1000 toward zero, wrapped to 32 bits as an integer conversion does; none when the
// number is beyond any 64-bit integer.
bool ThousandfoldTo32(double number, std::uint32_t* out) {
    const double scaled = std::trunc(number * kUsPerMs);
    // Written as a negated range so that NaN, which strtod can return for "nan", fails too.
    // Converting a double outside the 64-bit range would be undefined.
    if (!(scaled > -9.2e18 && scaled < 9.2e18))
        return false;
    *out = std::uint32_t(std::int64_t(scaled));
    return true;
}

} // namespace

ExposureEntry ParseMilliseconds(const QString& text, std::uint32_t minimum, std::uint32_t maximum) {
    const DecimalField field = ParseDecimalField(text);
    if (field.kind == DecimalField::Empty)
        return {EntryResult::Empty, 0};
    if (field.kind == DecimalField::Invalid)
        return {EntryResult::Invalid, 0};
    std::uint32_t us = 0;
    // "-1" becomes -1000 and wraps to 4294966296, which is then tested like any other time.
    if (!ThousandfoldTo32(field.number, &us) || !InRange(us, minimum, maximum))
        return {EntryResult::OutOfRange, us};
    return {EntryResult::Accepted, us};
}

QString MillisecondsText(std::uint32_t us) {
    return QString::asprintf("%.3f", us / 1000.0);
}

ExposureClockFields SplitExposureClock(std::uint32_t us) {
    const std::uint32_t inHour = us % kUsPerHour;
    return {inHour / kUsPerMinute, (inHour % kUsPerMinute) / kUsPerSecond, (inHour % kUsPerSecond) / kUsPerMs,
            inHour % kUsPerMs};
}

std::uint32_t ClockMinutesLimit(std::uint32_t maximum) {
    return (maximum % kUsPerHour) / kUsPerMinute;
}

ClockEntry ParseExposureClock(const std::array<QString, 4>& fields, std::uint32_t minimum,
                              std::uint32_t maximum) {
    // Read in the order the dialog reads them: microseconds, milliseconds, minutes, seconds.
    const UnsignedField micro = ParseUnsignedField(fields[3], 0xFFFFFFFFull);
    if (!micro.valid)
        return {EntryResult::Invalid, 3, 0};
    double numbers[3] = {0, 0, 0}; // minutes, seconds, milliseconds
    // The order decides which field is reported when several are invalid. Fractions count: 1.5
    // minutes adds 90000000 microseconds.
    for (int index : {2, 0, 1}) {
        const DecimalField field = ParseDecimalField(fields[std::size_t(index)]);
        if (field.kind == DecimalField::Invalid)
            return {EntryResult::Invalid, index, 0};
        numbers[index] = field.kind == DecimalField::Number ? field.number : 0;
    }
    const double total =
        numbers[0] * kUsPerMinute + numbers[1] * kUsPerSecond + numbers[2] * kUsPerMs + double(micro.value);
    // The upper bound lies just below 2^64, so the conversion is defined, and NaN fails the first
    // comparison. The sum is tested as a whole, not field by field.
    if (!(total >= 0 && total < 1.8e19) || !InRange(std::uint64_t(total), minimum, maximum))
        return {EntryResult::OutOfRange, -1, 0};
    return {EntryResult::Accepted, -1, std::uint32_t(std::uint64_t(total))};
}

ExposureEntry CheckWholeMilliseconds(std::uint32_t value, std::uint32_t minimum, std::uint32_t maximum) {
    if (!InRange(value, minimum, maximum))
        return {EntryResult::OutOfRange, value};
    return {EntryResult::Accepted, value};
}

QString CompactMillisecondsText(std::uint32_t us) {
    // Whole milliseconds leave here, so the trimming below meets a nonzero decimal and stops
    // before the point.
    if (us % kUsPerMs == 0)
        return QString::number(us / kUsPerMs);
    QString text = QString::asprintf("%u.%03u", us / kUsPerMs, us % kUsPerMs);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

GainEntry ParseGain(const QString& text, std::uint16_t minimum, std::uint16_t maximum) {
    // The cap makes the narrowing to 16 bits lossless. An entry of 70000 is therefore Invalid, not
    // OutOfRange.
    const UnsignedField field = ParseUnsignedField(text, 0xFFFF);
    if (!field.valid)
        return {EntryResult::Invalid, 0};
    const auto gain = std::uint16_t(field.value);
    if (gain < minimum || gain > maximum)
        return {EntryResult::OutOfRange, gain};
    return {EntryResult::Accepted, gain};
}
