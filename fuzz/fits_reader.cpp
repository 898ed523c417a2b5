/*
 * Passes arbitrary bytes to the FITS reader through a scratch file.
 */
#include "fuzz_input_file.h"

#include "files/fits_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)ReadFitsFile(WriteFuzzInput(data, size, ".fits"));
    return 0;
}
