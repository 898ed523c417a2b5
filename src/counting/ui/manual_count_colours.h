#pragma once
// Manual-count colours between the stored 0x00BBGGRR form and QColor, and the default palette.

#include <QColor>
#include <QVector>

#include <cstdint>

QColor CountColour(std::uint32_t colorref);
std::uint32_t CountColorref(const QColor& colour);
QVector<QColor> CountPalette();
