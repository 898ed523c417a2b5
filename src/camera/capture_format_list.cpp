/*
 * Works out the offered capture formats from the raw output's code and depth, checks a stored
 * format against such a list, and weighs sizes and selections to choose between a still and the
 * live frame. The functions depend on their arguments alone.
 */
#include "camera/capture_format_list.h"

#include "camera/capture_choice.h"
#include "platform/win32_types.h"

#include <algorithm>

namespace {

bool IsMosaicOrGrey(std::uint32_t fourcc) {
    for (const DWORD known :
         {MakeFourCC('R', 'G', 'G', 'B'), MakeFourCC('G', 'R', 'B', 'G'), MakeFourCC('G', 'B', 'R', 'G'),
          MakeFourCC('B', 'G', 'G', 'R'), MakeFourCC('Y', 'Y', 'Y', 'Y')})
        if (fourcc == known)
            return true;
    return false;
}

} // namespace

std::vector<int> CaptureFormatsFor(const std::optional<RawOutput>& raw) {
    std::vector<int> formats{CaptureRgb24};
    // The depth counts only for the five known codes: a 12-bit output with another code still gets
    // RGB24 alone.
    if (!raw || !IsMosaicOrGrey(raw->fourcc))
        return formats;
    formats.push_back(CaptureRaw);
    if (raw->bitDepth >= 9)
        formats.push_back(CaptureRgb48);
    return formats;
}

int OfferedCaptureFormat(const std::vector<int>& offered, int format) {
    return std::find(offered.begin(), offered.end(), format) != offered.end() ? format : CaptureRgb24;
}

bool PreviewNeedsStill(const PreviewStillInput& in) {
    // In this mode duplicateSizes is not consulted; a selection of 0 or -1 goes on to the size
    // comparison.
    if (in.snapListsLiveSizes) {
        // Any live size but the first under Snap is taken from the live stream.
        if (in.snapSelection > 0)
            return false;
    } else if (in.duplicateSizes && in.liveSelection != in.snapSelection) {
        // Equal sizes cannot be told apart by width and height, so the differing selections
        // decide.
        return true;
    }
    // A still size with a zero side never asks for a still.
    return in.stillWidth != 0 && in.stillHeight != 0 &&
           (in.stillWidth != in.videoWidth || in.stillHeight != in.videoHeight);
}
