// Every image view owns measurement layers: created and gone with the view, told the view's zoom,
// scroll position, image and calibration, and drawn over the picture only when something shows.

#include "files/document_factory.h"
#include "measure/model/layer_set.h"
#include "measure/model/measure_events.h"
#include "measure/objects/rect_shape.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Makes a 24-bit picture with each row filled over its whole stride, padding included, so no byte
// is left unset. The tests depend on its size and not on its content.
std::unique_ptr<PackedDib> Grey(int w, int h) {
    auto dib = std::make_unique<PackedDib>(PackedDib::Create(w, h, 24));
    for (int y = 0; y < h; ++y)
        std::memset(dib->row(y), 128, std::size_t(dib->stride()));
    return dib;
}

class ViewLayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new CScopeFrame(FrameKind::Image, 130);
        frame->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        frame->resize(420, 320);
        frame->show();
        // If the window is never exposed, this fatal check ends SetUp with view still null. The
        // test body is then skipped, but TearDown still runs and deletes the frame.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        view = frame->View();
    }
    void TearDown() override { delete frame; }
    CScopeFrame* frame = nullptr;
    CScopeView* view = nullptr;
};

TEST_F(ViewLayersTest, LayersFollowZoomScrollImageAndCalibration) {
    // At 1:1 the 1000 x 800 picture is larger than the 420 x 320 window, so both scroll bars have
    // a range. With a smaller picture, setValue below would be clamped.
    view->AttachImage(Grey(1000, 800), {}, 1, 1, false, 4.0e5);
    QApplication::processEvents();
    LayerSet& set = view->Document().Layers();
    EXPECT_EQ(FindLayerSet(view), &set);
    EXPECT_EQ(set.image(), view->Document().Image());
    EXPECT_DOUBLE_EQ(set.calibration(), 4.0e5);
    const RECT r = set.imageRect();
    EXPECT_EQ(r.right, 1000);
    EXPECT_EQ(r.bottom, 800);
    EXPECT_EQ(set.selection().r1, 1);
    EXPECT_EQ(set.selection().r2, 1);

    view->horizontalScrollBar()->setValue(120);
    view->verticalScrollBar()->setValue(30);
    QApplication::processEvents();
    const QPoint origin = view->GetImageRect().topLeft() - view->ScrollPosition();
    EXPECT_EQ(set.selection().originX, origin.x());
    EXPECT_EQ(set.selection().originY, origin.y());
    // Pins the scroll distance itself: the two checks above would also hold if the bar had stayed
    // at 0.
    EXPECT_EQ(set.selection().originX, view->GetImageRect().left() - 120);

    // Zoom is the ratio r1/r2, so at 1:2 the 1000 pixel width covers 500 window pixels.
    view->Zooming().SetZoom(1, 2);
    QApplication::processEvents();
    EXPECT_EQ(set.selection().r1, 1);
    EXPECT_EQ(set.selection().r2, 2);

    view->SetImageCalibration(1.0e6);
    EXPECT_DOUBLE_EQ(set.calibration(), 1.0e6);
    // The set outlives its picture: the reference taken above stays valid and only its image
    // becomes null.
    view->ClearImage();
    EXPECT_EQ(set.image(), nullptr);
}

TEST_F(ViewLayersTest, OnlyAVisibleObjectMakesTheViewComposeAnOverlay) {
    view->AttachImage(Grey(200, 150), {}, 1, 1);
    EXPECT_FALSE(view->HasOverlay());
    CLayer* layer = view->Document().Layers().AddLayer(nullptr);
    EXPECT_FALSE(view->HasOverlay()); // an empty layer draws nothing
    layer->AddShape(std::make_unique<Rect>(kRectRectangle, RECT{10, 10, 60, 40}));
    EXPECT_TRUE(view->HasOverlay());
    // The layer still holds the rectangle, so this shows that visibility counts as well as
    // content.
    layer->visible = false;
    EXPECT_FALSE(view->HasOverlay());
}

TEST(ViewLayers, EachViewHasItsOwnSetLiveViewsToo) {
    // The list of sets is shared by the whole process, so the test compares with the count at its
    // start instead of assuming zero.
    const std::size_t before = AllLayerSets().size();
    auto still = std::make_unique<CScopeView>(nullptr, NewImageDocument(FrameKind::Image));
    auto live = std::make_unique<CScopeView>(nullptr, NewImageDocument(FrameKind::Video));
    EXPECT_EQ(AllLayerSets().size(), before + 2);
    EXPECT_NE(&still->Document().Layers(), &live->Document().Layers());
    EXPECT_EQ(FindLayerSet(live.get()), &live->Document().Layers());
    SetActiveLayerSet(&live->Document().Layers());
    live.reset();
    EXPECT_EQ(ActiveLayerSet(), nullptr); // a view that goes takes its set out of use
    EXPECT_EQ(AllLayerSets().size(), before + 1);
}

} // namespace
