#pragma once
// Convolution with smoothing kernels (every weight positive, every sum within 16 bits, full
// strength) in AVX2 registers. The kernel's rows are first grouped: rows whose weights along the
// row are multiples of one pattern are summed down the columns (each by its multiple) into a strip
// of 16-bit sums, and the pattern is then applied once along that strip, so a box or a disc costs
// about its height plus its width per pixel rather than its area. Separable kernels are the case
// of a single group. The sums are exact integers whatever their order, and the quotient comes from
// a multiplication and a shift checked exact for every reachable sum (processing/short_division.h),
// so the bytes equal the per-pixel truncated quotient plus the bias, clamped.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace dibx {

struct SmoothingTap {
    std::int64_t row = 0;          // stored rows from the output row
    std::ptrdiff_t byteOffset = 0; // bytes along the row
    std::int32_t weight = 1;
};

class SmoothingConvolution {
public:
    // None when a weight is not positive, the weights sum to 1 or beyond 257 (255 times it must fit
    // 16 bits), no 16-bit multiplier divides every reachable sum exactly (some sums above 128), or
    // the processor lacks AVX2.
    static std::optional<SmoothingConvolution> Prepare(const std::vector<SmoothingTap>& taps,
                                                       std::int32_t bias);

    // The kernel's distinct row offsets, ascending: Row() takes one row pointer for each.
    const std::vector<std::int64_t>& rowOffsets() const { return rowOffsets_; }

    // out[i] for i in [0, n) from the source bytes rows[r] + begin + i + the taps' offsets. `out`
    // must not overlap the sources.
    void Row(const std::uint8_t* const* rows, std::size_t begin, std::uint8_t* out, std::size_t n) const;

    // One pattern along the row and the rows summed down the columns for it.
    struct Group {
        std::vector<std::size_t> rows;     // indices into rowOffsets()
        std::vector<std::int32_t> factors; // each row's multiple of the pattern
        std::vector<std::ptrdiff_t> offsets;
        std::vector<std::int32_t> weights;
        std::ptrdiff_t firstOffset = 0, lastOffset = 0;
    };
    // A tap read straight from a source row.
    struct ByteTerm {
        std::size_t row = 0;
        std::ptrdiff_t offset = 0;
        std::int32_t weight = 1;
    };

private:
    SmoothingConvolution() = default;
    void RowBySums(const std::uint8_t* const* rows, std::size_t begin, std::uint8_t* out,
                   std::size_t n) const;

    std::vector<std::int64_t> rowOffsets_;
    std::vector<Group> groups_;       // summed down the columns (two rows or more)
    std::vector<ByteTerm> byteTerms_; // every other tap
    std::vector<ByteTerm> everyTap_;  // for rows shorter than one vector block
    // The weights spread over the sixteen lanes of a register: the groups' rows' multiples, the
    // groups' patterns and the other taps, in the order above.
    std::vector<std::array<std::int16_t, 16>> factors_, sumWeights_, byteWeights_;
    bool columnsWeighted_ = false; // some multiple is not 1
    bool weighted_ = false;        // some weight of a pattern or another tap is not 1
    std::int32_t divisor_ = 1;
    std::uint16_t multiplier_ = 0;
    std::uint8_t shift_ = 0;
    std::int16_t bias_ = 0; // within -256 .. 256: beyond, every result clamps alike
};

} // namespace dibx
