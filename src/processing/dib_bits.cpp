/*
 * Converts a bitmap between palette depths and 24 bits. A palette source is first expanded to 24
 * bits; a palette target then gets its colours from a small self-organising network trained on the
 * image bytes. The network's calls have a fixed order: learn in scaled units, unbias to bytes,
 * read the colours, build the green index, then search for each pixel. Sorting for the index moves
 * the entries, so each carries its palette number with it. The slot is replaced only once the
 * result is complete.
 */
#include "processing/dib_bits.h"

#include "image/palette.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr int kCycles = 100;
constexpr int kNetBiasShift = 4;
constexpr int kIntBiasShift = 16;
// One in the fixed-point scale of the frequencies and biases; the initial frequencies share it out
// evenly.
constexpr int kIntBias = 1 << kIntBiasShift;
constexpr int kGammaShift = 10;
constexpr int kBetaShift = 10;
constexpr int kBeta = kIntBias >> kBetaShift;                      // 64
constexpr int kBetaGamma = kIntBias << (kGammaShift - kBetaShift); // 65536
constexpr int kInitAlpha = 1 << 10;
constexpr int kRadiusBiasShift = 6;
constexpr int kRadiusBias = 1 << kRadiusBiasShift;
constexpr int kRadiusDec = 30;
constexpr int kAlphaRadBias = 1 << 18;
constexpr int kRadBias = 1 << 8;
constexpr int kPrimes[4] = {499, 491, 487, 503};

// Weights fall off as (rad^2 - i^2) / rad^2, scaled by 256 and alpha. With rad 4 and alpha 1024,
// entry 2 is 192 * 1024, or 0.75 once divided by kAlphaRadBias. A rad of 0 writes nothing and so
// never divides; the table must hold at least rad entries.
void compute_radpower(std::vector<int>& radpower, int rad, int alpha) {
    for (int i = 0; i < rad; ++i)
        radpower[std::size_t(i)] =
            int(std::int64_t(alpha) *
                (((std::int64_t(rad) * rad - std::int64_t(i) * i) * kRadBias) / (std::int64_t(rad) * rad)));
}

// 24-bit image from a palette image, every pixel taking its entry's colour.
PackedDib expand_to_24(const PackedDib& image) {
    PackedDib out = dibx::new_block_like(image, image.width(), image.height(), 24, 0);
    if (!out)
        return out;
    const int bits = image.bitCount();
    const std::uint32_t entries = dibx::table_entries(image);
    const RGBQUAD* table = image.colorTable();
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* s = image.row(y);
        std::uint8_t* d = out.row(y);
        for (int x = 0; x < image.width(); ++x, d += 3) {
            const int i = dibx::get_index(s, x, bits);
            const RGBQUAD e = PaletteColourAt(table, entries, std::uint32_t(i));
            d[0] = e.rgbBlue, d[1] = e.rgbGreen, d[2] = e.rgbRed;
        }
    }
    return out;
}

PackedDib quantise(const PackedDib& image, int bits) {
    const int netsize = 1 << bits;
    NeuQuant net(netsize);
    const std::size_t length = image.stride() * std::size_t(image.height());
    net.neuquant_learn(image.bits(), length);
    net.unbias();
    PackedDib out = dibx::new_block_like(image, image.width(), image.height(), bits, std::uint32_t(netsize));
    if (!out)
        return out;
    out.header()->biClrImportant = 0;
    // Colours must be copied before the index is built, because that sorts the network. The search
    // returns the numbers from before the sort, which match this table.
    for (int i = 0; i < netsize; ++i)
        out.colorTable()[i] = net.colour(i);
    net.neuquant_build_index();
    const int w = image.width();
    // The finished network is only read here, so threads can share it. Work is split by whole rows
    // because 1-bit and 4-bit pixels share bytes with their neighbours.
    dibx::parallel_for(image.height(), [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t y = first; y < last; ++y) {
            const std::uint8_t* s = image.row(int(y));
            std::uint8_t* d = out.row(int(y));
            for (int x = 0; x < w; ++x, s += 3)
                dibx::set_index(d, x, bits, net.neuquant_search(s[0], s[1], s[2]));
        }
    });
    return out;
}

} // namespace

// The entries start as a grey ramp in units of 1/16 level: with 256 entries, entry 128 starts at
// 2048, which is level 128. The radius table has netsize / 8 places because the radius starts
// there and only shrinks.
NeuQuant::NeuQuant(int netsize)
    : netsize_(netsize), network_(std::size_t(netsize)), bias_(std::size_t(netsize), 0),
      freq_(std::size_t(netsize), kIntBias / netsize), radpower_(std::size_t(std::max(1, netsize / 8)), 0) {
    for (int i = 0; i < netsize; ++i) {
        const int v = (i << (kNetBiasShift + 8)) / netsize;
        network_[std::size_t(i)] = {v, v, v, i};
    }
}

// Meaningful only after unbias, since the scaled values would lose their high bits in the byte
// casts, and only before the sort for i to be the palette number.
RGBQUAD NeuQuant::colour(int i) const {
    const auto& n = network_[std::size_t(i)];
    return RGBQUAD{std::uint8_t(n[0]), std::uint8_t(n[1]), std::uint8_t(n[2]), 0};
}

// Adding 8 before the shift rounds to the nearest level: 2047 becomes 2055 >> 4 = 128. The entry's
// position is stored as its palette number before sorting can move it.
void NeuQuant::unbias() {
    for (int i = 0; i < netsize_; ++i) {
        auto& n = network_[std::size_t(i)];
        for (int c = 0; c < 3; ++c)
            n[std::size_t(c)] =
                std::clamp((n[std::size_t(c)] + (1 << (kNetBiasShift - 1))) >> kNetBiasShift, 0, 255);
        n[3] = i;
    }
}

// Two winners are tracked: the nearest entry is charged for winning, while the one returned for
// training is nearest after its bias is subtracted. Entries that seldom win build up bias and so
// get their turn, which spreads the palette over the image's colours.
int NeuQuant::contest(int b, int g, int r) {
    int bestd = 0x7FFFFFFF, bestbiasd = bestd, bestpos = -1, bestbiaspos = -1;
    for (int i = 0; i < netsize_; ++i) {
        const auto& n = network_[std::size_t(i)];
        const int dist = std::abs(n[0] - b) + std::abs(n[1] - g) + std::abs(n[2] - r);
        if (dist < bestd) {
            bestd = dist;
            bestpos = i;
        }
        // The shift brings the bias to colour units: 65536 becomes 16, one level.
        const int biasdist = dist - (bias_[std::size_t(i)] >> (kIntBiasShift - kNetBiasShift));
        if (biasdist < bestbiasd) {
            bestbiasd = biasdist;
            bestbiaspos = i;
        }
        // Each entry gives up 1/1024 of its frequency and gains 1024 times that amount as bias: a
        // frequency of 2048 drops to 2046 and the bias rises by 2048.
        const int betafreq = freq_[std::size_t(i)] >> kBetaShift;
        freq_[std::size_t(i)] -= betafreq;
        bias_[std::size_t(i)] += betafreq << kGammaShift;
    }
    freq_[std::size_t(bestpos)] += kBeta;
    bias_[std::size_t(bestpos)] -= kBetaGamma;
    return bestbiaspos;
}

void NeuQuant::alter_single(int alpha, int i, int b, int g, int r) {
    auto& n = network_[std::size_t(i)];
    n[0] -= int((std::int64_t(alpha) * (n[0] - b)) / kInitAlpha);
    n[1] -= int((std::int64_t(alpha) * (n[1] - g)) / kInitAlpha);
    n[2] -= int((std::int64_t(alpha) * (n[2] - r)) / kInitAlpha);
}

void NeuQuant::alter_neighbours(int rad, int i, int b, int g, int r) {
    // Both bounds are exclusive, so rad 4 around entry 10 moves 7 to 9 and 11 to 13. The weight
    // index therefore stays below rad, and near an edge the other side carries on alone.
    const int lo = std::max(i - rad, -1);
    const int hi = std::min(i + rad, netsize_);
    int j = i + 1, k = i - 1, m = 1;
    const auto move = [&](int index, std::int64_t a) {
        auto& p = network_[std::size_t(index)];
        p[0] -= int((a * (p[0] - b)) / kAlphaRadBias);
        p[1] -= int((a * (p[1] - g)) / kAlphaRadBias);
        p[2] -= int((a * (p[2] - r)) / kAlphaRadBias);
    };
    while (j < hi || k > lo) {
        const std::int64_t a = radpower_[std::size_t(m++)];
        if (j < hi)
            move(j++, a);
        if (k > lo)
            move(k--, a);
    }
}

void NeuQuant::neuquant_learn(const std::uint8_t* bytes, std::size_t length, int samplefac) {
    if (length < 3)
        return;
    const int alphadec = 30 + (samplefac - 1) / 3;
    std::int64_t samplepixels = std::int64_t(length / (3 * std::size_t(samplefac)));
    // A tiny image still learns every pixel once, and its schedule steps at least every sample.
    if (samplepixels == 0)
        samplepixels = std::int64_t(length / 3);
    // Alpha and radius shrink about a hundred times per run: 1000 samples give a step every 10.
    const std::int64_t delta = std::max<std::int64_t>(1, samplepixels / kCycles);
    int alpha = kInitAlpha;
    int radius = (netsize_ >> 3) * kRadiusBias;
    int rad = radius >> kRadiusBiasShift;
    // A radius of 1 would reach no neighbour under the exclusive bounds, so it is treated as 0 and
    // the neighbour pass is skipped.
    if (rad <= 1)
        rad = 0;
    compute_radpower(radpower_, rad, alpha);

    // Stepping by a prime number of pixels that does not divide the length scatters the samples
    // over the image instead of revisiting a few positions. The fourth prime serves when the first
    // three all divide it.
    std::size_t step = 3 * std::size_t(kPrimes[3]);
    for (int k = 0; k < 3; ++k) {
        if (length % std::size_t(kPrimes[k]) != 0) {
            step = 3 * std::size_t(kPrimes[k]);
            break;
        }
    }
    std::size_t pos = 0;
    // The position wraps by the run's length, so a sample may straddle its end: read it round the run.
    const auto at = [&](std::size_t p) { return int(bytes[p < length ? p : p - length]); };
    for (std::int64_t i = 0; i < samplepixels;) {
        const int b = at(pos) << kNetBiasShift;
        const int g = at(pos + 1) << kNetBiasShift;
        const int r = at(pos + 2) << kNetBiasShift;
        const int j = contest(b, g, r);
        alter_single(alpha, j, b, g, r);
        if (rad)
            alter_neighbours(rad, j, b, g, r);
        // Reducing the step first keeps the sum below twice the length, so one subtraction is
        // enough even for tiny images: with 300 bytes, a step of 1497 becomes 297.
        pos += step % length;
        if (pos >= length)
            pos -= length;
        ++i;
        if (i % delta == 0) {
            // From 1024 alpha drops by 34 to 990; a radius of 2048 drops by 68 to 1980, so rad
            // goes from 32 to 30.
            alpha -= alpha / alphadec;
            radius -= radius / kRadiusDec;
            rad = radius >> kRadiusBiasShift;
            if (rad <= 1)
                rad = 0;
            compute_radpower(radpower_, rad, alpha);
        }
    }
}

// Selection sort by green, filling the start table on the way. Greens 10, 10, 40 give start 0
// below 10, 1 at 10 (the middle of its run), and 2 from 11 up. Greens must already be bytes, as
// they index the table.
void NeuQuant::neuquant_build_index() {
    int previous = 0, start = 0;
    for (int i = 0; i < netsize_; ++i) {
        int smallpos = i, smallval = network_[std::size_t(i)][1];
        for (int j = i + 1; j < netsize_; ++j) {
            if (network_[std::size_t(j)][1] < smallval) {
                smallpos = j;
                smallval = network_[std::size_t(j)][1];
            }
        }
        if (smallpos != i)
            std::swap(network_[std::size_t(i)], network_[std::size_t(smallpos)]);
        if (smallval != previous) {
            netindex_[std::size_t(previous)] = (start + i) >> 1;
            for (int j = previous + 1; j < smallval; ++j)
                netindex_[std::size_t(j)] = i;
            previous = smallval;
            start = i;
        }
    }
    netindex_[std::size_t(previous)] = (start + netsize_ - 1) >> 1;
    for (int j = previous + 1; j < 256; ++j)
        netindex_[std::size_t(j)] = netsize_ - 1;
}

int NeuQuant::neuquant_search(int b, int g, int r) const {
    // 1000 exceeds the largest possible distance, 3 * 255 = 765, so the first entry examined is
    // always taken.
    int bestd = 1000, best = 0;
    int i = netindex_[std::size_t(std::clamp(g, 0, 255))], j = i - 1;
    const auto consider = [&](const std::array<int, 4>& p, int dist) {
        dist += std::abs(p[0] - b);
        if (dist < bestd) {
            dist += std::abs(p[2] - r);
            if (dist < bestd) {
                bestd = dist;
                best = p[3];
            }
        }
    };
    while (i < netsize_ || j >= 0) {
        if (i < netsize_) {
            const auto& p = network_[std::size_t(i)];
            const int dist = p[1] - g;
            // Entries are sorted by green, so once green alone is as far as the best total,
            // everything further this way is no better and this direction ends.
            if (dist >= bestd) {
                i = netsize_;
            } else {
                ++i;
                consider(p, std::abs(dist));
            }
        }
        if (j >= 0) {
            const auto& p = network_[std::size_t(j)];
            const int dist = g - p[1];
            if (dist >= bestd) {
                j = -1;
            } else {
                --j;
                consider(p, std::abs(dist));
            }
        }
    }
    return best;
}

bool dib_convert_bits(DibSlot slot, int n) {
    if (!slot || !dibx::rows_fit(*slot) || slot->bitCount() == n)
        return false;
    if (n != 1 && n != 4 && n != 8 && n != 24)
        return false;
    const int bits = slot->bitCount();
    if (!dibx::is_palette_bits(bits) && bits != 24)
        return false;
    // Built in locals so that a failure anywhere leaves the slot as it was.
    PackedDib expanded;
    if (bits != 24) {
        expanded = expand_to_24(*slot);
        if (!expanded)
            return false;
    }
    // This may refer to the slot's own image, so the slot must not be replaced until quantise has
    // finished reading it.
    const PackedDib& full = bits == 24 ? *slot : expanded;
    // A 24-bit source was turned away above as already at this depth, so expanded holds an image
    // here.
    if (n == 24) {
        *slot = std::move(expanded);
        return true;
    }
    PackedDib out = quantise(full, n);
    if (!out)
        return false;
    *slot = std::move(out);
    return true;
}
