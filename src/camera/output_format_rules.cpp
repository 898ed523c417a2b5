/*
 * Translates between capability bits, option values and buttons without keeping any state. Where a
 * camera has several high-depth capabilities, the first match in a fixed order decides, so
 * reordering the tests or table rows changes the result. PixelFormatOptionValue goes from button
 * to value and PixelFormatButtonOf back again.
 */
#include "camera/output_format_rules.h"

#include "sdk/camera/camera_model.h"
#include "sdk/camera/native_camera.h"

#include <array>
#include <utility>

namespace {

// True when at least one bit of the mask is set, which lets callers pass two capabilities joined
// with OR.
bool Has(std::uint64_t flags, std::uint64_t cap) {
    return (flags & cap) != 0;
}

} // namespace

int HighBitDepth(std::uint64_t flags) {
    if (Has(flags, CameraCaps::Raw10))
        return 10;
    if (Has(flags, CameraCaps::Raw12 | CameraCaps::Raw12Packed))
        return 12;
    if (Has(flags, CameraCaps::Raw14))
        return 14;
    return 16;
}

std::optional<int> PixelFormatOptionValue(PixelFormatButton button, std::uint64_t flags) {
    switch (button) {
    case PixelFormatButton::Raw8:
        return Has(flags, CameraCaps::Raw8) ? std::optional<int>(0) : std::nullopt;
    case PixelFormatButton::Raw16: {
        // Searched from the top, so flags with both Raw12 and Raw14 give 2; the packed twelve-bit
        // format counts only when none of the others is present.
        constexpr std::array<std::pair<std::uint64_t, int>, 5> kDepths{{{CameraCaps::Raw10, 1},
                                                                        {CameraCaps::Raw12, 2},
                                                                        {CameraCaps::Raw14, 3},
                                                                        {CameraCaps::Raw16, 4},
                                                                        {CameraCaps::Raw12Packed, 10}}};
        for (const auto& [cap, value] : kDepths)
            if (Has(flags, cap))
                return value;
        return std::nullopt;
    }
    case PixelFormatButton::Yuv411:
        return Has(flags, CameraCaps::Yuv411) ? std::optional<int>(5) : std::nullopt;
    case PixelFormatButton::Yuv422:
        return Has(flags, CameraCaps::Yuv422) ? std::optional<int>(6) : std::nullopt;
    case PixelFormatButton::Rgb888:
        return Has(flags, CameraCaps::Rgb888) ? std::optional<int>(8) : std::nullopt;
    }
    return std::nullopt;
}

// Several values fold into Raw16, so going to a button and back need not return the same value: 3
// becomes Raw16, which gives 1 on a camera that also has Raw10.
std::optional<PixelFormatButton> PixelFormatButtonOf(int value) {
    switch (value) {
    case 0:
        return PixelFormatButton::Raw8;
    case 1:
    case 2:
    case 3:
    case 4:
    case 10:
        return PixelFormatButton::Raw16;
    case 5:
        return PixelFormatButton::Yuv411;
    case 6:
        return PixelFormatButton::Yuv422;
    case 8:
        return PixelFormatButton::Rgb888;
    default:
        return std::nullopt;
    }
}

int BlackLevelMaximum(std::uint64_t flags, bool highDepthOn) {
    constexpr int kEightBitMaximum = 31;
    if (!highDepthOn)
        return kEightBitMaximum;
    // Each maximum is 31 times 2 to the power of the extra bits: 31 * 4 = 124 for ten bits, 31 *
    // 256 = 7936 for sixteen.
    constexpr std::array<std::pair<std::uint64_t, int>, 4> kMaxima{
        {{CameraCaps::Raw10, 124},
         {CameraCaps::Raw12 | CameraCaps::Raw12Packed, 496},
         {CameraCaps::Raw14, 1984},
         {CameraCaps::Raw16, 7936}}};
    for (const auto& [caps, maximum] : kMaxima)
        if (Has(flags, caps))
            return maximum;
    // High depth is on but no listed capability is present, so the eight-bit limit holds.
    return kEightBitMaximum;
}

int BinningOptionValue(int factor, bool average) {
    // Zero and negative factors also count as no binning, and the average bit is then left out.
    if (factor <= 1)
        return 1;
    return factor | (average ? CameraOption::kBinningAverage : 0);
}
