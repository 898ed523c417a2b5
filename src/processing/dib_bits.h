#pragma once
// Bit-depth conversion: palette images expand to 24 bits; 24-bit images are quantised to 1, 4 or
// 8 bits with the NeuQuant neural-network quantiser.

#include "processing/dib_support.h"

#include <array>
#include <cstdint>
#include <vector>

bool dib_convert_bits(DibSlot slot, int targetBits);

// The quantiser's network for one image; learn, build the index, then search.
class NeuQuant {
public:
    explicit NeuQuant(int netsize);
    // Learns from a run of bytes read three at a time (blue, green, red).
    void neuquant_learn(const std::uint8_t* bytes, std::size_t length, int samplefac = 10);
    // Unbiases the neurons (rounding, at most 255) and numbers them in their current order.
    void unbias();
    void neuquant_build_index();
    int neuquant_search(int b, int g, int r) const;
    int size() const { return netsize_; }
    // Blue, green, red of neuron i after unbias().
    RGBQUAD colour(int i) const;

private:
    int contest(int b, int g, int r);
    void alter_single(int alpha, int i, int b, int g, int r);
    void alter_neighbours(int rad, int i, int b, int g, int r);

    int netsize_;
    std::vector<std::array<int, 4>> network_; // blue, green, red, colour-table index
    std::vector<int> bias_, freq_, radpower_;
    std::array<int, 256> netindex_{};
};
