#include "image/packed_dib.h"

#include "image/image_block_cache.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Largest block the system builds or accepts: 4 GiB of rows is far above any camera or file.
constexpr std::uint64_t kMaxBlockBytes = std::uint64_t(4) << 30;
// Blocks from this size on are mapped on their own (a megapixel of grey and up).
constexpr std::size_t kMappedBlockBytes = std::size_t(1) << 20;

std::atomic<std::uint64_t> g_bytesInUse{0};
// The largest header with bit-field masks and a full colour table.
constexpr std::size_t kHeaderAndTableBytes = 124 + 12 + 256 * 4;

// Zero-filled: calloc for small blocks; for large ones a kept block cleared (its pages are backed
// already, so clearing is far cheaper than the first writes to fresh pages), else fresh pages.
// Without `zeroed`, a reused block (a kept one, or heap memory for a small one) is cleared only where
// a header and colour table go.
std::uint8_t* NewBlock(std::size_t bytes, bool zeroed) {
    if (bytes < kMappedBlockBytes && zeroed)
        return static_cast<std::uint8_t*>(std::calloc(bytes, 1));
    if (bytes < kMappedBlockBytes) {
        auto* p = static_cast<std::uint8_t*>(std::malloc(bytes));
        if (p)
            std::memset(p, 0, std::min(bytes, kHeaderAndTableBytes));
        return p;
    }
    if (std::uint8_t* kept = TakeKeptImageBlock(bytes)) {
        std::memset(kept, 0, zeroed ? bytes : std::min(bytes, kHeaderAndTableBytes));
        return kept;
    }
    void* p = ::mmap(nullptr, ImageBlockMappedBytes(bytes), PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    // Untouched fresh pages take the hint; a kept block has its pages already.
    dib_advise_huge_pages(p, bytes);
    return static_cast<std::uint8_t*>(p);
}

bool fail(std::string* why, const char* text) {
    if (why)
        *why = text;
    return false;
}

bool isKnownBitCount(int bits) {
    switch (bits) {
    case 1:
    case 4:
    case 8:
    case 24:
    case 32:
        return true;
    default:
        return dib_is_deep_color(bits) || (bits >= 9 && bits <= 16);
    }
}

} // namespace

int dib_storage_bits(int bitCount) {
    if (dib_is_deep_color(bitCount))
        return 48;
    if (bitCount >= 9 && bitCount <= 16)
        return 16;
    return bitCount;
}

std::size_t dib_stride(std::int64_t width, int storageBits) {
    return std::size_t(((width * storageBits + 31) / 32) * 4);
}

std::size_t dib_stride(const BITMAPINFOHEADER& h) {
    return dib_stride(h.biWidth, dib_storage_bits(h.biBitCount));
}

std::uint32_t dib_color_count(const BITMAPINFOHEADER& h) {
    if (h.biClrUsed != 0)
        return h.biClrUsed;
    switch (h.biBitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

std::size_t dib_bits_offset(const BITMAPINFOHEADER& h) {
    std::size_t offset = h.biSize;
    if (h.biCompression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER))
        offset += 12;
    return offset + std::size_t(dib_color_count(h)) * sizeof(RGBQUAD);
}

std::size_t dib_image_size(const BITMAPINFOHEADER& h) {
    const std::int64_t rows = h.biHeight < 0 ? -std::int64_t(h.biHeight) : h.biHeight;
    return dib_stride(h) * std::size_t(rows);
}

bool dib_is_deep_color(int bitCount) {
    return bitCount == 30 || bitCount == 36 || bitCount == 42 || bitCount == 48;
}

bool dib_is_bayer_fourcc(std::uint32_t c) {
    return c == kFourCC_RGGB || c == kFourCC_GRBG || c == kFourCC_GBRG || c == kFourCC_BGGR;
}

void dib_advise_huge_pages(void* block, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    constexpr std::size_t kHugePage = std::size_t(2) << 20;
    if (!block || bytes < 4 * kHugePage)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
    const std::uintptr_t end = (start + bytes) & ~std::uintptr_t(kHugePage - 1);
    if (end > aligned)
        ::madvise(reinterpret_cast<void*>(aligned), end - aligned, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}

PackedDib PackedDib::Allocate(std::size_t bytes) {
    PackedDib dib;
    if (bytes == 0 || bytes > kMaxBlockBytes)
        return dib;
    std::uint8_t* p = NewBlock(std::size_t(bytes), !KeptBlocksUnclearedHere());
    if (!p)
        return dib;
    dib.block_ = std::unique_ptr<std::uint8_t, FreeBlock>(p, FreeBlock{bytes});
    dib.size_ = bytes;
    g_bytesInUse += bytes;
    return dib;
}

PackedDib PackedDib::Create(int width, int height, int bitCount, DWORD compression) {
    if (width <= 0 || height <= 0 || !isKnownBitCount(bitCount))
        return {};
    const std::uint64_t stride = dib_stride(width, dib_storage_bits(bitCount));
    const std::uint64_t colors = (bitCount <= 8) ? (1u << bitCount) : 0;
    const std::uint64_t total =
        sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD) + stride * std::uint64_t(height);
    if (stride > kMaxBlockBytes / std::uint64_t(height) || total > kMaxBlockBytes)
        return {};
    PackedDib dib = Allocate(std::size_t(total));
    if (!dib)
        return dib;
    BITMAPINFOHEADER* h = dib.header();
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = WORD(bitCount);
    h->biCompression = compression;
    h->biSizeImage = DWORD(stride * std::uint64_t(height));
    h->biClrUsed = DWORD(colors);
    if (bitCount == 8) {
        RGBQUAD* table = dib.colorTable();
        for (int i = 0; i < 256; ++i)
            table[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    } else if (bitCount == 1) {
        dib.colorTable()[1] = RGBQUAD{255, 255, 255, 0};
    }
    return dib;
}

bool PackedDib::Validate(const void* data, std::size_t size, std::string* why) {
    if (!data || size < sizeof(BITMAPINFOHEADER))
        return fail(why, "block smaller than a bitmap header");
    BITMAPINFOHEADER h;
    std::memcpy(&h, data, sizeof h);
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > size)
        return fail(why, "bad header size");
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<LONG>::min())
        return fail(why, "bad image size");
    if (h.biPlanes != 1)
        return fail(why, "bad plane count");
    if (!isKnownBitCount(h.biBitCount))
        return fail(why, "unsupported bit count");
    const bool palette = h.biBitCount <= 8;
    if (h.biClrUsed > (palette ? (1u << h.biBitCount) : 256u))
        return fail(why, "colour table too large");
    const bool bitfields = h.biCompression == BI_BITFIELDS && (h.biBitCount == 16 || h.biBitCount == 32);
    const bool mosaic = dib_is_bayer_fourcc(h.biCompression) && (h.biBitCount == 8 || h.biBitCount >= 9);
    if (h.biCompression != BI_RGB && !bitfields && !mosaic)
        return fail(why, "compressed images are not read as rows");
    // A header between the plain one and the first with masks inside would cut the masks in two.
    if (bitfields && h.biSize > sizeof(BITMAPINFOHEADER) && h.biSize < sizeof(BITMAPINFOHEADER) + 12)
        return fail(why, "bad header size");
    const std::uint64_t rows = h.biHeight < 0 ? -std::int64_t(h.biHeight) : h.biHeight;
    const std::uint64_t stride = dib_stride(h.biWidth, dib_storage_bits(h.biBitCount));
    // Divide first: stride x rows of a damaged header can exceed 64 bits and wrap to a small size.
    if (stride > kMaxBlockBytes / rows)
        return fail(why, "pixel rows extend past the end of the block");
    const std::uint64_t need = std::uint64_t(dib_bits_offset(h)) + stride * rows;
    if (need > size)
        return fail(why, "pixel rows extend past the end of the block");
    return true;
}

PackedDib PackedDib::FromBlock(const void* data, std::size_t size, std::string* why) {
    if (!Validate(data, size, why))
        return {};
    PackedDib dib;
    {
        // Every byte is copied in: a reused block is not cleared first.
        const KeptBlocksUncleared uncleared;
        dib = Allocate(size);
    }
    if (!dib) {
        fail(why, "out of memory");
        return dib;
    }
    std::memcpy(dib.data(), data, size);
    return dib;
}

RGBQUAD* PackedDib::colorTable() {
    std::size_t offset = header()->biSize;
    if (header()->biCompression == BI_BITFIELDS && header()->biSize == sizeof(BITMAPINFOHEADER))
        offset += 12;
    return reinterpret_cast<RGBQUAD*>(block_.get() + offset);
}

const RGBQUAD* PackedDib::colorTable() const {
    return const_cast<PackedDib*>(this)->colorTable();
}

void PackedDib::FreeBlock::operator()(std::uint8_t* p) const {
    g_bytesInUse -= bytes;
    if (bytes < kMappedBlockBytes)
        std::free(p);
    else if (!KeepImageBlock(p, bytes))
        ::munmap(p, ImageBlockMappedBytes(bytes));
}

std::uint64_t PackedDibBytesInUse() {
    return g_bytesInUse.load();
}

PackedDib PackedDib::Clone() const {
    if (!*this)
        return {};
    PackedDib copy;
    {
        // Every byte is copied in: a reused block is not cleared first.
        const KeptBlocksUncleared uncleared;
        copy = Allocate(size_);
    }
    if (copy)
        std::memcpy(copy.data(), data(), size_);
    return copy;
}

void CompleteColorCount(PackedDib& image) {
    if (!image || image.header()->biClrUsed != 0)
        return;
    switch (image.bitCount()) {
    case 1:
        image.header()->biClrUsed = 2;
        break;
    case 4:
        image.header()->biClrUsed = 16;
        break;
    case 8:
        image.header()->biClrUsed = 256;
        break;
    default:
        break;
    }
}
