#pragma once
// The time button's entry: the dialog that fits the exposure range (milliseconds up to one minute,
// minutes and seconds beyond) or the camera's bridge chip, run over the group.

#include <cstdint>
#include <optional>

class QWidget;

// The entered exposure time, or none when the user cancelled.
std::optional<std::uint32_t> AskExposureTime(QWidget* parent, std::uint32_t minimum, std::uint32_t maximum,
                                             std::uint32_t current);

// Whole milliseconds, for the fbs and nxp bridge chips; the values are milliseconds.
std::optional<std::uint32_t> AskWholeMilliseconds(QWidget* parent, std::uint32_t minimum,
                                                  std::uint32_t maximum, std::uint32_t current);

// Microseconds typed as milliseconds, for the sam bridge chip.
std::optional<std::uint32_t> AskSamExposureTime(QWidget* parent, std::uint32_t minimum, std::uint32_t maximum,
                                                std::uint32_t current);
