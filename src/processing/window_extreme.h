#pragma once
// The minimum or maximum of 8-bit samples over a rectangular window, as two separable passes (down
// the window's rows, then along the result) whose folds stay in vector registers: each output
// vector is one load, one minimum or maximum per further tap and one store.

#include <cstddef>
#include <cstdint>

namespace dibx {

enum class Extreme { minimum, maximum };

// out[i] = the extreme of rows[r][i] over r in [0, count), for i in [0, n). count >= 1.
void extreme_down(Extreme kind, const std::uint8_t* const* rows, std::size_t count, std::uint8_t* out,
                  std::size_t n);

// Several consecutive windows down the rows at once: outs[k][i] = the extreme of rows[k + r][i] over
// r in [0, taps), for k in [0, count) and i in [0, n). The windows share the fold of the rows they
// have in common, which is folded once: the fold of each window then costs about three minima or
// maxima instead of taps - 1 (the van Herk / Gil-Werman split into a part above and one below,
// within the block). rows holds taps + count - 1 rows; the outputs do not overlap them. Counts
// above extreme_block_rows(taps) fold each window on its own.
void extreme_down_block(Extreme kind, const std::uint8_t* const* rows, std::size_t taps, std::size_t count,
                        std::uint8_t* const* outs, std::size_t n);

// The largest count of windows of `taps` rows that extreme_down_block folds together (1: none).
std::size_t extreme_block_rows(std::size_t taps);

// out[i] = the extreme of line[i + k * step] over k in [0, taps), for i in [0, n). The line holds
// n + (taps - 1) * step bytes. taps >= 1.
void extreme_across(Extreme kind, const std::uint8_t* line, std::size_t taps, std::size_t step,
                    std::uint8_t* out, std::size_t n);

} // namespace dibx
