/*
 * Thresholds and cuts a clone, which replaces the caller's image only when its bytes differ, so a
 * false return leaves the image as it was.
 */
#include "processing/watershed.h"

#include "processing/morphology.h"
#include "sdk/pixwork/pxwk_watershed_split.h"

#include <cstdlib>
#include <cstring>

bool dib_watershed(PackedDib& image, int thresholdPercent) {
    if (image.empty() || image.bitCount() != 8)
        return false;
    PackedDib work = image.Clone();
    if (work.empty() || !dib_threshold_percent(work, thresholdPercent))
        return false;
    // Rows as stored: the cut does not depend on the rows' order.
    pxwk_watershed_split(work.bits(), work.width(), std::abs(work.height()), std::ptrdiff_t(work.stride()));
    // Sizes are compared first so that memcmp stays within both buffers.
    if (work.size() == image.size() && std::memcmp(work.data(), image.data(), image.size()) == 0)
        return false;
    image = std::move(work);
    return true;
}
