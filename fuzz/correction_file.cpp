/*
 * Runs one input through the correction parser and, by way of a scratch file, the file reader, as
 * both dark and flat kinds.
 */
#include "fuzz_input_file.h"

#include "sdk/camera/correction_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)ParseCorrectionData({data, size}, CorrectionKind::Dark);
    (void)ParseCorrectionData({data, size}, CorrectionKind::Flat);
    const auto path = WriteFuzzInput(data, size, ".ffc");
    (void)ReadCorrectionFile(path, CorrectionKind::Flat);
    (void)ReadCorrectionFile(path, CorrectionKind::Dark);
    return 0;
}
