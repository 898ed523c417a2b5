/*
 * Checks how the shown live size is derived from the shared live geometry, and which mode a view
 * starts in for each tested kind of frame. The geometry is one global record written through a
 * reference, so the test resets it before and after use.
 */
#include "document/live_geometry.h"
#include "document/view_types.h"

#include <gtest/gtest.h>

namespace {

TEST(LiveGeometryTest, ShownSizeFollowsRoiRotationAndBinning) {
    ResetLiveGeometry();
    EXPECT_EQ(LiveFrameWidth(), 0);
    LiveFrameGeometry& g = LiveGeometry();
    g.videoWidth = 1921;
    g.videoHeight = 1080;
    EXPECT_EQ(LiveFrameWidth(), 1920) << "rounded down to even";
    g.binningDivisor = 2;
    EXPECT_EQ(LiveFrameWidth(), 960);
    EXPECT_EQ(LiveFrameHeight(), 540);
    g.rotation = 90;
    EXPECT_EQ(LiveFrameWidth(), 540);
    g.rotation = 0;
    g.roiSet = true;
    g.roiWidth = 800;
    g.roiHeight = 600;
    g.displayZoom = {1, 2};
    // The region replaces the video size and binning still applies: 800 x 600 halves to 400 x 300,
    // which zoom 1:2 shows as 200 x 150.
    EXPECT_EQ(LiveDisplayWidth(), 200);
    EXPECT_EQ(LiveDisplayHeight(), 150);
    ResetLiveGeometry();
}

TEST(ViewTypesTest, LiveViewsNeverStartWithThePipette) {
    EXPECT_EQ(InitialViewMode(FrameKind::Video, ViewMode::Pipette), ViewMode::Track);
    EXPECT_EQ(InitialViewMode(FrameKind::Playback, ViewMode::Pipette), ViewMode::Track);
    EXPECT_EQ(InitialViewMode(FrameKind::Image, ViewMode::Pipette), ViewMode::Pipette);
    EXPECT_EQ(InitialViewMode(FrameKind::Video, ViewMode::ImageSelect), ViewMode::ImageSelect);
}

} // namespace
