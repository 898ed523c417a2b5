// Feeds arbitrary bytes to the image-file library's format detection and every reader behind it.
#include "sdk/imagefile/fotrix.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ImageFileInfo info{};
    info.MeasurementDataLength = 1;
    PackedDib image = Fotrix_OpenMemory(data, size, &info);
    std::size_t length = 0;
    FotrixBlock block = Fotrix_TakeMeasurementData(info, &length);
    (void)image;
    return 0;
}
