/*
 * Holds the groundwork of the image operations: checking a block, making a new one from it,
 * finding palette colours, sharing rows among threads and combining byte rows. rows_fit is the
 * gate: has_bits and table_entries go through it before they read further, and dib_create_palette
 * relies on has_bits. parallel_for asks dib_thread_count how far to split the work, so the global
 * setting reaches its callers without being passed along. The byte-row functions at the end know
 * nothing of images and take bare pointers and a length.
 */
#include "processing/dib_support.h"

#include "image/image_block_cache.h"
#include "platform/usable_cores.h"
#include "platform/vector_versions.h"
#include "processing/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {
// Zero or less means no fixed choice, in which case the number of usable cores decides. It is
// atomic because it may be set while another thread reads it.
std::atomic<int> g_threads{0};
// A smaller picture takes well under a millisecond for a light filter on one thread; spread over
// threads it saves a fraction of that on a quiet machine, and on a busy one a woken thread may wait
// longer for a core than the whole picture takes on the calling thread.
constexpr std::size_t kLeastBandBytes = std::size_t(2) << 20;
// This is the adjustable value beside the constant default. parallel_for does not consult it and
// limits its threads by the grain instead.
std::atomic<std::size_t> g_leastBandBytes{kLeastBandBytes};
} // namespace

void dib_set_thread_count(int threads) {
    g_threads = threads;
}

void dib_set_least_band_bytes(std::size_t bytes) {
    g_leastBandBytes = bytes;
}

void dib_reset_least_band_bytes() {
    g_leastBandBytes = kLeastBandBytes;
}

std::size_t dib_least_band_bytes() {
    return g_leastBandBytes.load();
}

int dib_thread_count() {
    // One load serves both the test and the result, so a change made in between cannot return a
    // value that was not tested.
    const int wanted = g_threads.load();
    if (wanted > 0)
        return wanted;
    return usable_cores();
}

namespace dibx {

bool rows_fit(const PackedDib& image) {
    // The size is tested before the header is read, since a shorter block has no complete header
    // to look at.
    if (image.empty() || image.size() < sizeof(BITMAPINFOHEADER))
        return false;
    const BITMAPINFOHEADER& h = *image.header();
    // Negative heights, which mark top-down images, are refused too, so later code can use the
    // height directly as a row count.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight <= 0)
        return false;
    if (h.biCompression == BI_BITFIELDS && h.biBitCount != 16 && h.biBitCount != 32)
        return false;
    // The sum is formed in 64 bits so that huge dimensions cannot wrap round to a small need that
    // seems to fit.
    const std::uint64_t need = std::uint64_t(dib_bits_offset(h)) + std::uint64_t(dib_image_size(h));
    return need <= image.size();
}

bool has_bits(const PackedDib& image, std::initializer_list<int> bits) {
    if (!rows_fit(image))
        return false;
    return std::find(bits.begin(), bits.end(), image.bitCount()) != bits.end();
}

std::uint32_t table_entries(const PackedDib& image) {
    // A block that fails the check reports no entries, so loops over its table do nothing.
    if (!rows_fit(image))
        return 0;
    return image.colorCount();
}

// The source must have a readable header, as its fields are used before any check. A failed
// allocation comes back as an empty block, which callers have to test.
PackedDib new_block_like(const PackedDib& source, int width, int height, int bits, std::uint32_t colors) {
    const BITMAPINFOHEADER& sh = *source.header();
    const std::uint64_t stride = dib_stride(width, dib_storage_bits(bits));
    const std::uint64_t total =
        std::uint64_t(sh.biSize) + std::uint64_t(colors) * 4 + stride * std::uint64_t(height);
    PackedDib out = PackedDib::Allocate(std::size_t(total));
    if (!out)
        return out;
    // Copies biSize bytes, not the size of the basic structure, so a longer header keeps its extra
    // fields.
    std::memcpy(out.data(), source.data(), sh.biSize);
    BITMAPINFOHEADER& h = *out.header();
    h.biWidth = width;
    h.biHeight = height;
    h.biBitCount = WORD(bits);
    h.biClrUsed = colors;
    // The new block has no room for separate colour masks, so its header must not announce them.
    if (h.biCompression == BI_BITFIELDS)
        h.biCompression = BI_RGB;
    // Copies no more than both tables hold: going from 16 entries to 256 brings over 16, and the
    // caller fills the rest.
    const std::uint32_t have = std::min<std::uint32_t>(colors, table_entries(source));
    if (have)
        std::memcpy(out.colorTable(), source.colorTable(), std::size_t(have) * 4);
    return out;
}

PackedDib new_block_for_overwrite(const PackedDib& source, int width, int height, int bits,
                                  std::uint32_t colors) {
    PackedDib out;
    {
        // The guard covers this one allocation and ends with the braces, so later blocks are not
        // affected.
        const KeptBlocksUncleared uncleared;
        out = new_block_like(source, width, height, bits, colors);
    }
    if (!out)
        return out;
    const std::size_t stride = out.stride();
    // Callers promise to write the pixels, so only the padding is cleared. At 24 bits a width of 5
    // uses 15 of 16 bytes, leaving one to zero. A storage depth below 8 divides to 0, and then the
    // whole row is cleared.
    const std::size_t used = std::size_t(width) * std::size_t(dib_storage_bits(bits) / 8);
    if (used < stride)
        for (int y = 0; y < height; ++y)
            std::memset(out.row(y) + used, 0, stride - used);
    return out;
}

Palette::Palette(std::vector<RGBQUAD> entries)
    : entries_(std::move(entries)), cacheKey_(1u << 16, 0), cacheIndex_(1u << 16, 0) {}

// Although const, this writes to the cache, so one Palette must not be used by two threads at
// once. The channels must lie in 0 to 255, or their bits would run into each other in the key.
int Palette::nearest(int red, int green, int blue) const {
    if (entries_.empty())
        return 0;
    const std::uint32_t rgb = std::uint32_t(red) << 16 | std::uint32_t(green) << 8 | std::uint32_t(blue);
    // Folds 24 bits into one of 65536 slots. Colours that share a slot replace each other, which
    // costs a new search but never a wrong answer, as the full key is compared.
    const std::uint32_t slot = (rgb ^ (rgb >> 11) ^ (rgb >> 17)) & 0xFFFF;
    // Keys are stored plus one because zero marks an empty slot; black, with rgb = 0, would
    // otherwise match a slot never filled.
    if (cacheKey_[slot] == rgb + 1)
        return cacheIndex_[slot];
    int best = 0;
    int bestDistance = 1 << 30;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const int dr = entries_[i].rgbRed - red;
        const int dg = entries_[i].rgbGreen - green;
        const int db = entries_[i].rgbBlue - blue;
        const int d = dr * dr + dg * dg + db * db;
        // The strict test keeps the lowest index when entries are equal or equally near.
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    cacheKey_[slot] = rgb + 1;
    cacheIndex_[slot] = std::uint16_t(best);
    return best;
}

void parallel_for(std::int64_t count, const std::function<void(std::int64_t, std::int64_t)>& fn,
                  std::int64_t grain) {
    if (count <= 0)
        return;
    // Each thread should get at least one grain of work: 100 rows with a grain of 30 allow 3
    // threads at most. A grain of zero or less counts as 1 and so cannot divide by zero.
    const std::int64_t threads = std::min<std::int64_t>(
        dib_thread_count(), std::max<std::int64_t>(1, count / std::max<std::int64_t>(1, grain)));
    if (threads <= 1) {
        fn(0, count);
        return;
    }
    // Rounding up makes sure that all rows are covered: 100 rows on 3 threads give 0-34, 34-68 and
    // 68-100, each end exclusive.
    const std::int64_t chunk = (count + threads - 1) / threads;
    // Rounding up can leave a thread without work. 5 rows on 4 threads make chunks of 2, hence 3
    // parts, and a fourth would start past the end.
    const std::int64_t parts = (count + chunk - 1) / chunk;
    run_parts(parts, int(parts - 1),
              [&](std::int64_t t) { fn(t * chunk, std::min(count, (t + 1) * chunk)); });
}

} // namespace dibx

std::optional<dibx::Palette> dib_create_palette(const PackedDib& image) {
    if (!dibx::has_bits(image, {1, 4, 8}))
        return std::nullopt;
    // Only the entries the image really carries: a shorter table must never yield an index past its end.
    const std::uint32_t n = std::min<std::uint32_t>(dibx::table_entries(image), 1u << image.bitCount());
    // The entries are copied, so the palette stays usable after the image's block has been
    // replaced.
    std::vector<RGBQUAD> entries(image.colorTable(), image.colorTable() + n);
    for (auto& e : entries)
        e.rgbReserved = 0;
    return dibx::Palette(std::move(entries));
}

namespace dibx {

// AVX2 versions: erode and dilate 3 x 3 7.6-9.0 ms against 12.7-20.3 at the baseline
// (bench/README.md, "Vector levels").
SCOPE_VECTOR_VERSIONS_AVX2(void, max_into,
                           (std::uint8_t* __restrict acc, const std::uint8_t* __restrict src, std::size_t n),
                           (acc, src, n)) {
    // Keeps the larger byte at each position. Because of __restrict, acc and src must not overlap.
    for (std::size_t i = 0; i < n; ++i)
        acc[i] = std::max(acc[i], src[i]);
}

// The minimum needs a real row or 255 in acc to begin with, as a zero there would win every
// comparison.
SCOPE_VECTOR_VERSIONS_AVX2(void, min_into,
                           (std::uint8_t* __restrict acc, const std::uint8_t* __restrict src, std::size_t n),
                           (acc, src, n)) {
    for (std::size_t i = 0; i < n; ++i)
        acc[i] = std::min(acc[i], src[i]);
}

} // namespace dibx

namespace dibx {

// Writes to a separate row and leaves both inputs alone. a and b may be the same row, but out must
// not overlap either.
SCOPE_VECTOR_VERSIONS_AVX2(void, max2,
                           (std::uint8_t* __restrict out, const std::uint8_t* a, const std::uint8_t* b,
                            std::size_t n),
                           (out, a, b, n)) {
    for (std::size_t i = 0; i < n; ++i)
        out[i] = std::max(a[i], b[i]);
}

SCOPE_VECTOR_VERSIONS_AVX2(void, min2,
                           (std::uint8_t* __restrict out, const std::uint8_t* a, const std::uint8_t* b,
                            std::size_t n),
                           (out, a, b, n)) {
    for (std::size_t i = 0; i < n; ++i)
        out[i] = std::min(a[i], b[i]);
}

// Folds two rows in one pass, so acc is loaded and stored once instead of twice: 10 with 40 and 25
// becomes 40.
SCOPE_VECTOR_VERSIONS_AVX2(void, max_into2,
                           (std::uint8_t* __restrict acc, const std::uint8_t* a, const std::uint8_t* b,
                            std::size_t n),
                           (acc, a, b, n)) {
    for (std::size_t i = 0; i < n; ++i)
        acc[i] = std::max(acc[i], std::max(a[i], b[i]));
}

// Gives the same result as calling min_into for a and then b, in either order.
SCOPE_VECTOR_VERSIONS_AVX2(void, min_into2,
                           (std::uint8_t* __restrict acc, const std::uint8_t* a, const std::uint8_t* b,
                            std::size_t n),
                           (acc, a, b, n)) {
    for (std::size_t i = 0; i < n; ++i)
        acc[i] = std::min(acc[i], std::min(a[i], b[i]));
}

} // namespace dibx
