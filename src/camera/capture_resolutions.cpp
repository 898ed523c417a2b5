/*
 * Copies a source's listed resolutions and current sizes into a plain snapshot, which does not
 * follow later changes.
 */
#include "camera/capture_resolutions.h"

namespace {

std::vector<ListedResolution> Listed(const std::vector<VcoreCapability>& entries) {
    std::vector<ListedResolution> out;
    out.reserve(entries.size());
    for (const VcoreCapability& entry : entries)
        out.push_back({entry.index, entry.width, entry.height});
    return out;
}

} // namespace

CaptureResolutions ReadCaptureResolutions(HVCORE capture) {
    CaptureResolutions r;
    // A null handle gives empty lists and false flags.
    if (!capture)
        return r;
    r.hasStillImage = vcore_has_stillimage(capture) != 0;
    // Without still images the still list stays empty and stillSizeRead false.
    if (r.hasStillImage) {
        r.still = Listed(vcore_get_stillimage_capability(capture));
        r.stillSizeRead = vcore_stillimage_size(capture, &r.stillWidth, &r.stillHeight) != 0;
    }
    r.video = Listed(vcore_get_capability(capture));
    // Use the width and height only when this flag is true.
    r.videoSizeRead = vcore_video_size(capture, &r.videoWidth, &r.videoHeight) != 0;
    return r;
}
