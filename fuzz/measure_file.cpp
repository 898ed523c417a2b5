// The measurement image: once as given, and once sealed with a valid header (tag of the version in
// the first byte, length and digest) so that the layer, shape and group readers behind the digest
// check are reached too.
#include "measure/model/measure_file.h"
#include "config/md5.h"
#include "measure/model/layer_set.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const std::uint8_t kVersion12Tag[16] = {0x7b, 0x1f, 0x50, 0x89, 0x4e, 0x95, 0xb5, 0x4d,
                                        0x8e, 0x54, 0xc4, 0x04, 0x08, 0x38, 0x00, 0xba};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LayerSet set(nullptr, {});
    set.Parse(std::span(data, size));

    // Sealed: the body of the input behind a valid version-12 header, or behind the tag of the
    // version the input already names.
    std::vector<std::uint8_t> image(kMeasureImageHeaderSize);
    std::memcpy(image.data(), kVersion12Tag, 16);
    if (size >= 16 && MeasureImageVersion(std::span(data, 16)) != 0)
        std::memcpy(image.data(), data, 16);
    const std::size_t bodyStart = size >= kMeasureImageHeaderSize ? kMeasureImageHeaderSize : 0;
    image.insert(image.end(), data + bodyStart, data + size);
    const std::uint32_t total = std::uint32_t(image.size());
    std::memcpy(image.data() + 32, &total, 4);
    const MD5Digest d = MD5Of(std::span(image).subspan(32));
    std::memcpy(image.data() + 16, d.data(), 16);
    if (set.Parse(image)) {
        std::vector<std::uint8_t> again;
        set.Serialize(&again);
    }
    return 0;
}
