#include "files/fits_rice_decode.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// The stream a 64-bit window at a time, first bit highest. A window holds at least 57 bits of the
// stream from the current position; bits past the end read as zero and the position is checked
// against the end before each load, so the loads stay inside the padding.
class RiceBits {
public:
    RiceBits(const std::uint8_t* data, std::size_t length) : data_(data), end_(std::uint64_t(length) * 8) {}

    bool Inside() const { return position_ <= end_; }
    std::uint64_t Window() const {
        std::uint64_t word = 0;
        std::memcpy(&word, data_ + (position_ >> 3), 8);
        if constexpr (std::endian::native == std::endian::little)
            word = __builtin_bswap64(word);
        return word << (position_ & 7);
    }
    void Advance(std::uint64_t bits) { position_ += bits; }
    // Value of `count` (1 .. 32) bits.
    bool Read(int count, std::uint32_t* value) {
        if (!Inside())
            return false;
        *value = std::uint32_t(Window() >> (64 - count));
        position_ += std::uint64_t(count);
        return Inside();
    }
    // A unary high part and `fs` low bits.
    bool ReadCode(int fs, std::uint32_t* value) {
        if (!Inside())
            return false;
        std::uint64_t window = Window();
        // A value must fit in 32 bits: a longer high part is damage.
        const std::uint64_t mostZeros = (std::uint64_t(1) << (32 - fs)) - 1;
        std::uint64_t zeros = 0;
        while (window == 0) { // a high part longer than the window (an outlier in a quiet block)
            const std::uint64_t valid = 64 - (position_ & 7);
            zeros += valid;
            position_ += valid;
            if (!Inside() || zeros > mostZeros)
                return false;
            window = Window();
        }
        const int lead = std::countl_zero(window);
        zeros += std::uint64_t(lead);
        if (zeros > mostZeros)
            return false;
        const int used = lead + 1 + fs;
        std::uint32_t low = 0;
        if (fs > 0) {
            if (used <= 57) {
                low = std::uint32_t((window << (lead + 1)) >> (64 - fs));
            } else {
                position_ += std::uint64_t(lead) + 1;
                if (!Inside())
                    return false;
                low = std::uint32_t(Window() >> (64 - fs));
                position_ += std::uint64_t(fs);
                *value = std::uint32_t(zeros << fs) | low;
                return Inside();
            }
        }
        position_ += std::uint64_t(used);
        *value = std::uint32_t(zeros << fs) | low;
        return Inside();
    }

private:
    const std::uint8_t* data_;
    std::uint64_t end_;
    std::uint64_t position_ = 0;
};

// Stored values are differences folded to non-negative: even for >= 0, odd for < 0.
inline std::uint32_t Unfold(std::uint32_t folded) {
    return (folded & 1) ? ~(folded >> 1) : (folded >> 1);
}

template <typename T, int BytePix>
bool Decode(const std::uint8_t* stream, std::size_t length, int blockSize, std::size_t count, T offset,
            T* out) {
    constexpr int kCodeBits = BytePix == 1 ? 3 : 4;
    constexpr int kRawSplit = BytePix == 1 ? 6 : 14;
    constexpr int kRawBits = 8 * BytePix;
    if (!stream || length < std::size_t(BytePix) || blockSize < 1)
        return false;
    std::uint32_t last = 0;
    for (int i = 0; i < BytePix; ++i)
        last = last << 8 | stream[i];
    RiceBits bits(stream + BytePix, length - std::size_t(BytePix));
    for (std::size_t i = 0; i < count;) {
        std::uint32_t code = 0;
        if (!bits.Read(kCodeBits, &code))
            return false;
        const int fs = int(code) - 1;
        const std::size_t end = std::min(count, i + std::size_t(blockSize));
        if (fs < 0) {
            std::fill(out + i, out + end, T(T(last) + offset));
            i = end;
        } else if (fs == kRawSplit) {
            for (; i < end; ++i) {
                std::uint32_t folded = 0;
                if (!bits.Read(kRawBits, &folded))
                    return false;
                last += Unfold(folded);
                out[i] = T(T(last) + offset);
            }
        } else if (fs > kRawSplit) {
            return false; // no such split for this sample size
        } else {
            for (; i < end; ++i) {
                std::uint32_t folded = 0;
                if (!bits.ReadCode(fs, &folded))
                    return false;
                last += Unfold(folded);
                out[i] = T(T(last) + offset);
            }
        }
    }
    return true;
}

} // namespace

bool RiceDecode8(const std::uint8_t* stream, std::size_t length, int blockSize, std::size_t count,
                 std::uint8_t* out) {
    return Decode<std::uint8_t, 1>(stream, length, blockSize, count, 0, out);
}

bool RiceDecode16(const std::uint8_t* stream, std::size_t length, int blockSize, std::size_t count,
                  std::uint16_t offset, std::uint16_t* out) {
    return Decode<std::uint16_t, 2>(stream, length, blockSize, count, offset, out);
}
