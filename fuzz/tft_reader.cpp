/*
 * Writes the input to a .tft file and runs both the reader and the loader on it.
 */
#include "fuzz_input_file.h"

#include "files/tft_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = WriteFuzzInput(data, size, ".tft");
    (void)ReadTftFile(path);
    (void)LoadTftFile(path, false);
    return 0;
}
