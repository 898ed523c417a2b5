#pragma once
// The checks and texts of the typed exposure time and gain: a time in milliseconds with three
// decimals, a time in minutes, seconds, milliseconds and microseconds (within one hour), whole
// milliseconds, milliseconds shown without trailing zeros, and a whole gain. Every accepted value
// lies within the caller's minimum..maximum.

#include <QString>

#include <array>
#include <cstdint>

enum class EntryResult { Accepted, Empty, Invalid, OutOfRange };

struct ExposureEntry {
    EntryResult result = EntryResult::Empty;
    std::uint32_t us = 0; // the accepted time
};

// Milliseconds typed as a decimal number; the time is the number times 1000 toward zero, taken as
// 32 bits (a negative entry becomes a very large time).
ExposureEntry ParseMilliseconds(const QString& text, std::uint32_t minimum, std::uint32_t maximum);

// "%.3f" of microseconds as milliseconds.
QString MillisecondsText(std::uint32_t us);

// The four fields of the time within one hour: minutes, seconds, milliseconds, microseconds.
struct ExposureClockFields {
    std::uint32_t minutes = 0, seconds = 0, milliseconds = 0, microseconds = 0;
};
ExposureClockFields SplitExposureClock(std::uint32_t us);
// The largest minutes the clock entry offers: the maximum's minutes within its hour.
std::uint32_t ClockMinutesLimit(std::uint32_t maximum);

struct ClockEntry {
    EntryResult result = EntryResult::Empty;
    int invalidField = -1; // 0 minutes, 1 seconds, 2 milliseconds, 3 microseconds
    std::uint32_t us = 0;
};
// Minutes, seconds and milliseconds as decimal numbers, microseconds as a whole number; empty fields
// count 0.
ClockEntry ParseExposureClock(const std::array<QString, 4>& fields, std::uint32_t minimum,
                              std::uint32_t maximum);

// Whole milliseconds within the range.
ExposureEntry CheckWholeMilliseconds(std::uint32_t value, std::uint32_t minimum, std::uint32_t maximum);

// Microseconds as milliseconds without trailing zeros: 1500 shows "1.5", 2000 "2".
QString CompactMillisecondsText(std::uint32_t us);

struct GainEntry {
    EntryResult result = EntryResult::Empty;
    std::uint16_t gain = 0;
};
// A whole gain in base 10; empty is 0.
GainEntry ParseGain(const QString& text, std::uint16_t minimum, std::uint16_t maximum);
