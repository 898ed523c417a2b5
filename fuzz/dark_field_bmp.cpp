// Feeds arbitrary bytes to the capture library's dark-field import (24-bit .bmp files): the header
// check, then the decode of a picture of the expected size.
#include "fuzz_input_file.h"
#include "sdk/capture/dark_field.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int width = 0, height = 0;
    if (ReadBmp24Size(data, size, &width, &height)) {
        DarkFieldCorrector corrector;
        corrector.Import(WriteFuzzInput(data, size, ".bmp"), width, height);
    }
    return 0;
}
