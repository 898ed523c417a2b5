// Feeds arbitrary bytes to the EXIF block parser (JPEG APP1 and PNG eXIf contents).
#include "sdk/imagefile/codec_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto fields = fotrix::ParseExifBlock(data, size);
    if (fields) {
        ImageFileInfo info{};
        fotrix::ExifToInfo(*fields, info);
    }
    return 0;
}
