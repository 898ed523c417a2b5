#include "image/picture_for_overwrite.h"

#include "image/image_block_cache.h"

#include <cstring>

PackedDib CreatePictureForOverwrite(int width, int height, int bitCount, DWORD compression) {
    PackedDib dib;
    {
        const KeptBlocksUncleared uncleared;
        dib = PackedDib::Create(width, height, bitCount, compression);
    }
    if (!dib)
        return dib;
    // Readers of rows never write the padding at their ends: cleared here, so that nothing of an
    // earlier picture stays in the block.
    const std::size_t stride = dib.stride();
    const std::size_t used = (std::size_t(width) * std::size_t(dib_storage_bits(bitCount)) + 7) / 8;
    if (used < stride)
        for (int y = 0; y < height; ++y)
            std::memset(dib.row(y) + used, 0, stride - used);
    return dib;
}
