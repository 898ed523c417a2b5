/*
 * Packs and unpacks colours with red in the lowest byte, and builds the palette from the default
 * category colours.
 */
#include "counting/ui/manual_count_colours.h"

#include "counting/manual_count_sets.h"

// 0x000080FF gives red 255, green 128, blue 0; the top byte is ignored.
QColor CountColour(std::uint32_t colorref) {
    return QColor(int(colorref & 0xFF), int(colorref >> 8 & 0xFF), int(colorref >> 16 & 0xFF));
}

std::uint32_t CountColorref(const QColor& colour) {
    return std::uint32_t(colour.red()) | std::uint32_t(colour.green()) << 8 |
           std::uint32_t(colour.blue()) << 16;
}

QVector<QColor> CountPalette() {
    QVector<QColor> palette;
    for (int i = 0; i < kDefaultCountColourCount; ++i)
        palette << CountColour(DefaultCountColour(std::size_t(i)));
    return palette;
}
