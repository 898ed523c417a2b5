// Feeds arbitrary bytes to the image-file library's jpeg reader, whole and at the reduced scales
// the folder browser's previews ask for.
#include "sdk/imagefile/codec_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FotrixCodec codec = fotrix::MakeJpegCodec();
    ImageFileInfo info{};
    info.MeasurementDataLength = 1;
    DecodedExtras extras;
    std::string error;
    PackedDib image = codec.decode(data, size, info, true, extras, error);
    (void)image;
    fotrix::JpegScale scale;
    scale.minWidth = scale.minHeight = size > 0 ? data[0] : 0;
    PackedDib reduced = fotrix::DecodeJpegReduced(data, size, scale, error);
    (void)reduced;
    return 0;
}
