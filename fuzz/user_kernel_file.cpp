// Reads arbitrary bytes as a user kernel file; whatever is accepted must encode back to a file that
// reads the same, and must convolve and erode a small image without reading outside it.
#include "processing/morphology.h"
#include "processing/user_kernels.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    const auto list = decode_kernel_list(std::span<const std::uint8_t>(data, size), &why);
    if (!list)
        return 0;
    const auto again = decode_kernel_list(encode_kernel_list(*list), &why);
    if (!again || *again != *list)
        std::abort();
    PackedDib image = PackedDib::Create(13, 11, 24);
    for (std::size_t i = 0; i < image.stride() * 11; ++i)
        image.bits()[i] = std::uint8_t(i * 31);
    for (const KERNAL& k : *list) {
        dib_convolve(image, k, 1, 7);
        dib_erode24(image, k.taps, 1);
    }
    return 0;
}
