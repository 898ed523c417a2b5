#include "fuzz_input_file.h"

#include "files/ser_file.h"

// Deletes a frame the input picks (its last byte) from a SER file and reads the file on: the header,
// the frames and a time-stamp trailer of any length, whole or cut short, are outside bytes here.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = WriteFuzzInput(data, size, ".ser");
    SerFile file;
    if (file.Open(path) != SerFile::kOpened)
        return 0;
    const std::int32_t pick = size > 0 ? data[size - 1] : 0;
    (void)file.ReadFrame(-(pick + 1));
    if (file.DeleteCurrentFrame()) {
        (void)file.ReadFrame(1);
        (void)file.ReadFrame(SerFile::kPrevious);
        (void)file.DeleteCurrentFrame();
    }
    return 0;
}
