#pragma once
// The time button's entry: the dialog that fits the exposure range (milliseconds up to one minute,
// minutes and seconds beyond), run over the group.

#include <cstdint>
#include <optional>

class QWidget;

// The entered exposure time, or none when the user cancelled.
std::optional<std::uint32_t> AskExposureTime(QWidget* parent, std::uint32_t minimum, std::uint32_t maximum,
                                             std::uint32_t current);
