/*
 * Moves the feed into the capture library's call for the stored handle.
 */
#include "camera/capture_frame_feed.h"

#include <utility>

void CaptureFrameFeed::Attach(VcoreFrameFeed feed) const {
    vcore_stitchedf(capture_, std::move(feed));
}
