#pragma once
// Keeps an AVI file that FFmpeg's muxer is writing whole on the disk after every frame. The muxer
// states the sizes of the file's lists and its frame counts only when the file is finished; a
// recording killed before that would leave sizes no reader can trust and a frame count of 0. Once
// each frame is in the file, the size of the open RIFF list (the first, or an extension past the
// muxer's limit of a list), the size of its list of frames and the frame counts of the main and the
// video stream header are written in place, so a file cut off after any frame is an AVI file of the
// frames before it; only the closing index is missing, which readers do without. The muxer's own
// values replace these when it finishes the file.

#include "sdk/capture/avi_header_chunks.h"

#include <cstdint>
#include <filesystem>

class AviRunningSizes {
public:
    AviRunningSizes() = default;
    ~AviRunningSizes();
    AviRunningSizes(const AviRunningSizes&) = delete;
    AviRunningSizes& operator=(const AviRunningSizes&) = delete;

    // Once the muxer's header is in the file. False (and later calls do nothing) when the file cannot
    // be opened or its header is not where it is looked for.
    bool Start(const std::filesystem::path& path);
    // Once every frame so far is in the file, which ends at `end`. False when the fields could not
    // be written (the file as the muxer left it stays).
    bool Update(std::uint64_t end, std::uint32_t frames);
    // Before the muxer finishes the file.
    void Stop();

private:
    bool ReadAt(std::uint8_t* out, std::size_t size, std::uint64_t offset) const;
    bool WriteLe32At(std::uint32_t value, std::uint64_t offset) const;
    // Follows the muxer into the next RIFF list when it has closed the one being written.
    bool FollowClosedList();

    int fd_ = -1;
    AviHeaderChunks header_;
    std::uint64_t riff_ = 0;  // the RIFF list being written
    std::uint64_t movie_ = 0; // its list of frames
    std::uint32_t statedRiffSize_ = 0;
    bool firstList_ = true;
};
