#pragma once
// What the capture-resolution group offers and decides: the capture formats a camera's raw output
// allows, the fall-back of a stored format that the list no longer offers, and whether a snapshot
// must take the camera's own still instead of grabbing the live frame.

#include <cstdint>
#include <optional>
#include <vector>

struct RawOutput {
    std::uint32_t fourcc = 0;
    int bitDepth = 8;
};

// RGB24 always; RAW for a Bayer or grey raw format; RGB48 too when the raw depth is 9 bits or more.
std::vector<int> CaptureFormatsFor(const std::optional<RawOutput>& raw);
// The format when the list offers it, else RGB24.
int OfferedCaptureFormat(const std::vector<int>& offered, int format);

struct PreviewStillInput {
    bool snapListsLiveSizes = false; // one still size but several live sizes: Snap lists live sizes
    int snapSelection = -1;
    bool duplicateSizes = false; // the model's resolution table holds two equal sizes
    int liveSelection = -1;
    int stillWidth = 0, stillHeight = 0; // the live picture's still size
    int videoWidth = 0, videoHeight = 0;
};
bool PreviewNeedsStill(const PreviewStillInput& in);
