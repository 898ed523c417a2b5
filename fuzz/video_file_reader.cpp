/*
 * Opens the input as an .avi file, reads up to eight frames and, where seeking is possible, reads
 * again from the middle and the start.
 */
#include "fuzz_input_file.h"

#include "sdk/capture/video_file_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = WriteFuzzInput(data, size, ".avi");
    VideoFileReader reader;
    if (reader.Open(path.string()) != 0)
        return 0;
    CameraFrame frame;
    MediaTime t = 0;
    // The limit bounds the work on long files; a failed read ends the loop sooner.
    for (int i = 0; i < 8 && reader.ReadFrame(frame, &t); ++i) {
    }
    if (reader.Seekable()) {
        (void)reader.SeekTo(reader.Duration() / 2);
        (void)reader.ReadFrame(frame, &t);
        (void)reader.SeekTo(0);
        (void)reader.ReadFrame(frame, &t);
    }
    return 0;
}
