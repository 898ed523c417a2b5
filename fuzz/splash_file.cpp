// Splash files arrive beside the executable and are read at every start: any bytes must give either
// a valid bitmap or none. The first byte picks whether the rest is a whole scrambled file or the
// descrambled picture (scrambled here first, so that the picture checks are reached).
#include "config/splash_file.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    SplashTable table;
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = std::uint8_t(i * 13 + 1);
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    PackedDib dib;
    if (data[0] & 1) {
        dib = DecodeSplashFile(rest, table);
    } else {
        SplashKey key{};
        dib = DecodeSplashFile(EncodeSplashFile(rest, key, table), table);
    }
    if (!dib)
        return 0;
    unsigned sum = 0;
    for (int y = 0; y < dib.height(); ++y)
        for (std::size_t i = 0; i < dib.stride(); ++i)
            sum += dib.row(y)[i];
    return int(sum & 0);
}
