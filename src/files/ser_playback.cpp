/*
 * Derives the state of a SER window's playback controls from an open file's frame index and count,
 * changing neither, and maps toolbar commands to tooltip keys.
 */
#include "files/ser_playback.h"

#include "files/ser_file.h"
#include "platform/command_ids.h"

bool SerCanStepNext(const SerFile& file) {
    // With 10 frames, index 8 may step to 9, but index 9 may not step on.
    return file.IsOpen() && file.FrameCount() != 0 && file.Index() + 1 < std::int64_t(file.FrameCount());
}

bool SerCanStepPrevious(const SerFile& file) {
    return file.IsOpen() && file.FrameCount() != 0 && file.Index() > 0;
}

bool SerCanDeleteFrame(const SerFile& file) {
    return file.IsOpen() && file.FrameCount() >= 2;
}

std::string SerFrameCounterText(std::int64_t index, std::uint32_t count) {
    return std::to_string(index + 1) + " / " + std::to_string(count);
}

int SerSliderPosition(const SerFile& file) {
    // Negated, this is ReadFrame's move code for the same frame: index 2 gives 3, and ~(-3) is 2.
    return int(file.Index() + 1);
}

const char* PlaybackToolTipKey(int command) {
    switch (command) {
    case cmd::ID_PLAYBACK_SLOWER:
        return "ids_pbslow";
    case cmd::ID_PLAYBACK_FASTER:
        return "ids_pbfast";
    case cmd::ID_PLAYBACK_NORMAL_SPEED:
        return "ids_pb11";
    case cmd::ID_PLAYBACK_STEP:
        return "ids_pbstep";
    case cmd::ID_PAUSE:
        return "ids_pause";
    default:
        return nullptr;
    }
}
