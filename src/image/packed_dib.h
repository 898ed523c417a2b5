#pragma once
// PackedDib: the one image buffer of the system. A single block holding a BITMAPINFOHEADER, the
// colour table of palette images and the bottom-up pixel rows padded to 4 bytes, so that it can be
// handed around and copied as one piece. The block knows its own allocation size.

#include "platform/win32_types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Bits one pixel occupies in the rows for a biBitCount (deep colour 30..48 -> 48, grey 9..16 -> 16).
int dib_storage_bits(int bitCount);
// Row size in bytes for a width and storage bits per pixel, padded to a multiple of 4.
std::size_t dib_stride(std::int64_t width, int storageBits);
// Row size of the image the header describes.
std::size_t dib_stride(const BITMAPINFOHEADER& h);
// Colour-table entries: biClrUsed when not 0, else 2/16/256 for 1/4/8 bits, else none.
std::uint32_t dib_color_count(const BITMAPINFOHEADER& h);
// Byte offset of the first pixel row from the start of the block (biSize, bit-field masks, colour table).
std::size_t dib_bits_offset(const BITMAPINFOHEADER& h);
// Size of the pixel rows (stride x |height|).
std::size_t dib_image_size(const BITMAPINFOHEADER& h);
bool dib_is_deep_color(int bitCount);
bool dib_is_bayer_fourcc(std::uint32_t compression);
// Asks for huge pages over a large, not yet written block of pixel or sample memory: filling a
// 20-megapixel image otherwise takes one page fault per 4 KiB. A hint only; small blocks are left.
void dib_advise_huge_pages(void* block, std::size_t bytes);

constexpr DWORD kFourCC_RGGB = MakeFourCC('R', 'G', 'G', 'B');
constexpr DWORD kFourCC_GRBG = MakeFourCC('G', 'R', 'B', 'G');
constexpr DWORD kFourCC_GBRG = MakeFourCC('G', 'B', 'R', 'G');
constexpr DWORD kFourCC_BGGR = MakeFourCC('B', 'G', 'G', 'R');
constexpr DWORD kFourCC_JPEG = MakeFourCC('J', 'P', 'E', 'G');

class PackedDib {
public:
    PackedDib() = default;
    PackedDib(PackedDib&&) noexcept = default;
    PackedDib& operator=(PackedDib&&) noexcept = default;
    PackedDib(const PackedDib&) = delete;
    PackedDib& operator=(const PackedDib&) = delete;

    // A zero-filled block of the given size; empty when the size is 0 or memory runs out.
    static PackedDib Allocate(std::size_t bytes);
    // A new image: header with biSize 40, zeroed rows; 8-bit images get the grey colour table.
    // Deep colour (30/36/42/48) and grey 9..16 use 16-bit samples. Empty on a bad size or no memory.
    static PackedDib Create(int width, int height, int bitCount, DWORD compression = BI_RGB);
    // A copy of a block that arrived from outside, after checking its header against its size.
    static PackedDib FromBlock(const void* data, std::size_t size, std::string* why = nullptr);
    // Checks a header that came from outside (file, clipboard, drop) before any pixel is read.
    static bool Validate(const void* data, std::size_t size, std::string* why = nullptr);

    explicit operator bool() const { return size_ != 0; }
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    std::uint8_t* data() { return block_.get(); }
    const std::uint8_t* data() const { return block_.get(); }

    BITMAPINFOHEADER* header() { return reinterpret_cast<BITMAPINFOHEADER*>(block_.get()); }
    const BITMAPINFOHEADER* header() const { return reinterpret_cast<const BITMAPINFOHEADER*>(block_.get()); }
    int width() const { return header()->biWidth; }
    int height() const { return header()->biHeight; }
    int bitCount() const { return header()->biBitCount; }
    std::size_t stride() const { return dib_stride(*header()); }
    std::uint32_t colorCount() const { return dib_color_count(*header()); }
    RGBQUAD* colorTable();
    const RGBQUAD* colorTable() const;
    std::uint8_t* bits() { return block_.get() + dib_bits_offset(*header()); }
    const std::uint8_t* bits() const { return block_.get() + dib_bits_offset(*header()); }
    // Row y in memory order: row 0 is the bottom line of the picture.
    std::uint8_t* row(int y) { return bits() + std::size_t(y) * stride(); }
    const std::uint8_t* row(int y) const { return bits() + std::size_t(y) * stride(); }
    // Row y counted from the top of the picture.
    std::uint8_t* topRow(int y) { return row(height() - 1 - y); }
    const std::uint8_t* topRow(int y) const { return row(height() - 1 - y); }

    // A copy of the whole allocation.
    PackedDib Clone() const;

private:
    // Large blocks are mapped pages of their own, so that closing an image gives its memory back to
    // the system at once instead of leaving it in the heap.
    struct FreeBlock {
        std::size_t bytes; // no default member value: it would keep PackedDib from being default-made
        void operator()(std::uint8_t* p) const;
    };
    std::unique_ptr<std::uint8_t, FreeBlock> block_;
    std::size_t size_ = 0;
};

// Bytes of all image blocks alive in the process (what open images hold).
std::uint64_t PackedDibBytesInUse();

// Palette images whose colour count is 0 get the full count of their bit depth (2, 16 or 256), as
// images do before they open in a window or are saved.
void CompleteColorCount(PackedDib& image);

// Shared between the user-interface thread and workers.
using SharedDib = std::shared_ptr<const PackedDib>;

// A palette image whose colour-count field is 0 gets the full count of its depth (2, 16 or 256).
void CompleteColorCount(PackedDib& image);
