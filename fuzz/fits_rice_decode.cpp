#include "files/fits_rice_decode.h"

#include <cstring>
#include <vector>

// The first byte picks the sample size and block size; the rest is one tile's stream.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const bool shorts = data[0] & 1;
    const int blockSize = 1 + (data[0] >> 1);
    std::vector<std::uint8_t> stream(data + 1, data + size);
    const std::size_t length = stream.size();
    stream.resize(length + 8, 0);
    constexpr std::size_t kSamples = 4096;
    if (shorts) {
        std::vector<std::uint16_t> out(kSamples);
        (void)RiceDecode16(stream.data(), length, blockSize, kSamples, 32768, out.data());
    } else {
        std::vector<std::uint8_t> out(kSamples);
        (void)RiceDecode8(stream.data(), length, blockSize, kSamples, out.data());
    }
    return 0;
}
