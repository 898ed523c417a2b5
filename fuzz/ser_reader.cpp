/*
 * Writes the input to a .ser file and, if it opens, reads frames with forward, far backward and
 * previous moves, first singly and then into one reused picture.
 */
#include "fuzz_input_file.h"

#include "files/ser_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = WriteFuzzInput(data, size, ".ser");
    SerFile file;
    if (file.Open(path) != SerFile::kOpened)
        return 0;
    (void)file.ReadFrame(0);
    (void)file.ReadFrame(-1000);
    (void)file.ReadFrame(SerFile::kPrevious);
    // Playback: frames one after another into one picture.
    PackedDib picture;
    for (std::int32_t move : {0, 1, 1, SerFile::kPrevious})
        (void)file.ReadFrameInto(move, picture);
    return 0;
}
