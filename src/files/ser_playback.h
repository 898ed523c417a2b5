#pragma once
// What a SER window's commands and playback toolbar need from an open SerFile, apart from the view.

#include <cstdint>
#include <string>

class SerFile;

// Next Frame, Previous Frame and Delete (which keeps the last remaining frame).
bool SerCanStepNext(const SerFile& file);
bool SerCanStepPrevious(const SerFile& file);
bool SerCanDeleteFrame(const SerFile& file);
// The main window's frame-counter text, "3 / 10" for index 2 of 10 frames.
std::string SerFrameCounterText(std::int64_t index, std::uint32_t count);
// Playback slider position (1-based) of the current frame.
int SerSliderPosition(const SerFile& file);

// Translation key of a playback toolbar button's tooltip; nullptr keeps the default tooltip.
const char* PlaybackToolTipKey(int command);
