#pragma once
// Rewrites the frame rate in a finished AVI file's main and video stream headers. AVI gives every
// frame the same length, so a live recording, whose rate is known only once it has ended, states the
// rate its frames' time stamps show after the fact; the header written at the start keeps the file
// playable until then.

#include <cstdint>
#include <filesystem>

// The rate is `rate` / `scale` frames per second. False when the file has no AVI video stream header
// or cannot be written.
bool SetAviFrameRate(const std::filesystem::path& path, std::uint32_t rate, std::uint32_t scale);
