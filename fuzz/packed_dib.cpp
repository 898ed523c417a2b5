// Blocks that arrive from outside (clipboard, drops, file readers) pass the header check before any
// pixel is read; a block that passes must be readable to its last row.
#include "image/packed_dib.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PackedDib dib = PackedDib::FromBlock(data, size);
    if (!dib)
        return 0;
    const int rows = dib.height() < 0 ? -dib.height() : dib.height();
    unsigned sum = 0;
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* row = dib.row(y);
        for (std::size_t i = 0; i < dib.stride(); ++i)
            sum += row[i];
    }
    return int(sum & 0);
}
