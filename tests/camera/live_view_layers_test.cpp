// The measurement panes show the live view's objects: its layer set is the active one once the
// camera window is, also after the live picture restarts.
#include "camera/ui/camera_window.h"
#include "document/live_geometry.h"
#include "measure/model/layer_set.h"
#include "measure/model/measure_events.h"
#include "support/live_camera_fixture.h"
#include "support/shown_frames.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"
#include "view/ui/view_measurements.h"

#include <gtest/gtest.h>

namespace {

using LiveViewLayersTest = LiveCameraFixture;

TEST_F(LiveViewLayersTest, TheLiveViewsLayerSetIsTheActiveOne) {
    SetActiveLayerSet(nullptr);
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    CScopeView& view = *testsupport::FrameOf(c->subWindow())->View();
    LayerSet& layers = view.Document().Layers();
    EXPECT_EQ(ActiveLayerSet(), &layers);
    // A restarted live picture clears the set; it stays the one the panes show.
    ResetLiveLayers(view, LiveFrameWidth(), LiveFrameHeight());
    EXPECT_EQ(ActiveLayerSet(), &layers);
    SetActiveLayerSet(nullptr);
}

} // namespace
