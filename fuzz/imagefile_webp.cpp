// Feeds arbitrary bytes to the image-file library's webp reader.
#include "sdk/imagefile/codec_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FotrixCodec codec = fotrix::MakeWebpCodec();
    ImageFileInfo info{};
    info.MeasurementDataLength = 1;
    DecodedExtras extras;
    std::string error;
    PackedDib image = codec.decode(data, size, info, true, extras, error);
    (void)image;
    return 0;
}
