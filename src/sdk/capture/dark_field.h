#pragma once
// Dark-field correction in the capture library, for sources that do not correct their own frames
// (video devices): a dark frame averaged from a requested number of frames, subtracted from every
// later frame while the correction is on, and kept in 24-bit .bmp files. Only 8-bit colour frames
// are corrected. Frames arrive on the capture thread; the calls below come from the UI thread.

#include "sdk/camera/camera_frame.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <vector>

// The result a dark-field file of the wrong size gives (invalid argument).
constexpr int kDarkFieldSizeMismatch = int(0x80070057u);

class DarkFieldCorrector {
public:
    // Progress of a capture: frames taken, frames requested; called on the capture thread.
    using Progress = std::function<void(int taken, int requested)>;

    bool enabled() const;
    bool hasData() const;
    void Enable(bool on);
    // Averages the next `frames` frames (1..99) into the dark frame; it is switched on when done.
    void StartCapture(int frames, Progress progress);
    // Takes a frame: accumulates it during a capture, and gives it corrected (a new frame) while the
    // correction is on and the dark frame has its size, else the frame itself.
    FramePtr Process(const FramePtr& frame);

    // Files: negative on failure; kDarkFieldSizeMismatch when the file's picture has another size
    // than the frames (checked from the header, before any decoding).
    int Import(const std::filesystem::path& path, int frameWidth, int frameHeight);
    int Export(const std::filesystem::path& path) const;

private:
    void Accumulate(const CameraFrame& frame);

    mutable std::mutex mutex_;
    bool enabled_ = false;
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> dark_; // rows of width_ * 3 bytes, blue-green-red, top to bottom
    int requested_ = 0, taken_ = 0;
    std::vector<std::uint32_t> sum_;
    Progress progress_;
};

// The picture size a 24-bit uncompressed .bmp file declares; false for anything else or damage.
bool ReadBmp24Size(const std::uint8_t* bytes, std::size_t size, int* width, int* height);
