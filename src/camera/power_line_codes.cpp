/*
 * Looks up codes in one table with a row for each camera kind and a column for each choice, so the
 * order of both enums must match it. The reverse lookup searches the same row.
 */
#include "camera/power_line_codes.h"

#include <array>

namespace {

// Codes of 50 Hz, 60 Hz and DC by camera kind.
constexpr std::array<std::array<int, 3>, 3> kCodes{{{1, 0, 2}, {1, 2, 0}, {0, 1, 2}}};

} // namespace

int PowerLineCode(PowerLineCodes codes, PowerLineChoice choice) {
    return kCodes[std::size_t(codes)][std::size_t(choice)];
}

std::optional<PowerLineChoice> PowerLineChoiceOf(PowerLineCodes codes, int code) {
    const auto& row = kCodes[std::size_t(codes)];
    for (std::size_t i = 0; i < row.size(); ++i)
        if (row[i] == code)
            return PowerLineChoice(i);
    if (codes == PowerLineCodes::BridgeChip)
        return PowerLineChoice::Dc;
    return std::nullopt;
}
