#include "composite/edf_fold_row.h"
#include "platform/vector_versions.h"

#include <algorithm>

namespace {

// Cells per block of the covered-byte mask, which lives on the stack.
constexpr int kBlock = 256;

// Highlights above 191 are compressed before sharpening so that the boost does not clip them.
inline int Highlight(int v) {
    return v < 192 ? v : v - (v - 184) / 8;
}

} // namespace

// AVX2 versions: the compiler's eight 32-bit lanes; edf_bench at each level in bench/README.md
// ("Vector levels").
SCOPE_VECTOR_VERSIONS_AVX2(void, EdfFoldRow,
                           (const std::uint8_t* frame, const std::uint8_t* inside, int width,
                            const EdfFoldTarget& row),
                           (frame, inside, width, row)) {
    std::int32_t* const activity = row.activity;
    for (int x = 0; x < width; ++x) {
        std::int32_t a = activity[x] == 0 ? 1 : activity[x];
        a = inside[x] == 0 ? 0 : a;
        activity[x] = a;
        row.weights[x] += a;
    }
    for (int x = 0; x < width; ++x) {
        const std::int32_t a = activity[x];
        row.red[x] += float(Highlight(frame[3 * x + 2]) * a);
        row.green[x] += float(Highlight(frame[3 * x + 1]) * a);
        row.blue[x] += float(Highlight(frame[3 * x]) * a);
    }
    // Uncovered bytes take part as 255 in the darkest and 0 in the brightest: they change nothing.
    std::uint8_t covered[3 * kBlock];
    for (int x0 = 0; x0 < width; x0 += kBlock) {
        const int n = std::min(kBlock, width - x0);
        for (int x = 0; x < n; ++x) {
            const std::uint8_t m = inside[x0 + x] == 0 ? 0 : 0xFF;
            covered[3 * x] = m;
            covered[3 * x + 1] = m;
            covered[3 * x + 2] = m;
        }
        const std::uint8_t* f = frame + 3 * x0;
        std::uint8_t* dark = row.darkest + 3 * x0;
        std::uint8_t* bright = row.brightest + 3 * x0;
        for (int k = 0; k < 3 * n; ++k) {
            dark[k] = std::min<std::uint8_t>(dark[k], std::uint8_t(f[k] | ~covered[k]));
            bright[k] = std::max<std::uint8_t>(bright[k], std::uint8_t(f[k] & covered[k]));
        }
    }
}
