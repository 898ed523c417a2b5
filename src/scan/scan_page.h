#pragma once
// A scanned page as the scanner describes it, checked before any memory is taken for it, and turned
// into an image: grey 1 bit (line art, 1 is black), grey 8 and 16 bits, colour 8 and 16 bits a
// sample. 16-bit samples arrive in the machine's byte order.

#include "image/packed_dib.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

enum class ScanFrame { Grey, Colour, Other };

struct ScanPageFormat {
    ScanFrame frame = ScanFrame::Other;
    int depth = 0; // bits a sample
    int pixelsPerLine = 0;
    int lines = 0;         // -1: not known before the page ends (a hand scanner)
    int bytesPerLine = 0;  // may hold padding after the pixels
    bool lastFrame = true; // false: one colour of a three-pass scan
};

// Largest page read into memory: 2 GiB, above an A4 page at 1200 dpi in 16-bit colour.
inline constexpr std::uint64_t kMaxScanPageBytes = std::uint64_t(2) << 30;

// Bytes the page will take as it arrives (or the cap, for a page of unknown length); nothing, with
// the reason, when the format is one this program cannot show or the page could never fit.
std::optional<std::uint64_t> ScanPageBytes(const ScanPageFormat& format, std::uint64_t cap, QString* why);

// The image of a whole page; empty, with the reason, when the data does not have the page's size.
PackedDib ScanPageToDib(const ScanPageFormat& format, std::span<const std::uint8_t> data, QString* why);
