// The image view's mouse and keys: the rubber band, the selection's handles, Ctrl+digit zoom,
// dragging the picture out past the drag distance, the hand cursors of Track mode, and the hover and
// keys an overlay takes before the view's mode.

#include "document/dragged_view.h"
#include "document/image_window.h"
#include "document/live_geometry.h"
#include "document/ui/view_cursors.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The memset runs over the whole stride, so the padding after the 24-bit pixels is 128 as well and
// no byte of the picture is left unset.
std::unique_ptr<PackedDib> Grey(int w, int h) {
    auto dib = std::make_unique<PackedDib>(PackedDib::Create(w, h, 24));
    for (int y = 0; y < h; ++y)
        std::memset(dib->row(y), 128, dib->stride());
    return dib;
}

// Puts a 200 by 150 picture in a shown window and feeds Qt events straight to the view, so a test
// needs no real pointer or keyboard. Each test gets a new frame and view.
class ViewMouseTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = std::make_unique<CScopeFrame>(FrameKind::Image, 130);
        frame->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        frame->resize(520, 420);
        frame->show();
        // A fatal failure here makes gtest skip the test body, so no test runs on a window without
        // its final layout.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        view = frame->View();
        view->AttachImage(Grey(200, 150), {}, 1, 1);
        QApplication::processEvents();
        // The image rectangle is in scrolled document coordinates; taking off the scroll position
        // gives viewport pixels, which mouse events use.
        origin = view->GetImageRect().topLeft() - view->ScrollPosition();
    }
    // In a Qt mouse event, button is the one that changed and buttons are those held afterwards.
    // So a move names no button, a press passes LeftButton in buttons and a release passes
    // NoButton.
    void Send(QEvent::Type type, QPoint client, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = {}) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(client), QPointF(view->viewport()->mapToGlobal(client)), button,
                          buttons, mods);
        // sendEvent returns after the event has been handled, so a test can check the result on
        // its next line.
        QApplication::sendEvent(view->viewport(), &event);
    }
    // There is a single move between press and release, so that one move has to carry the whole
    // distance, past a drag threshold too.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
        Send(QEvent::MouseButtonPress, from, Qt::LeftButton, mods);
        Send(QEvent::MouseMove, to, Qt::LeftButton, mods);
        Send(QEvent::MouseButtonRelease, to, Qt::NoButton, mods);
    }
    // Goes to the view itself, not to its viewport, and carries no native key code, so the event
    // cannot tell a left modifier key from a right one.
    void Key(int key, Qt::KeyboardModifiers mods) {
        QKeyEvent event(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(view, &event);
    }
    std::unique_ptr<CScopeFrame> frame;
    CScopeView* view = nullptr;
    // SetUp reads this once. A test that changes the zoom or the scroll position must compute it
    // again before aiming at picture points.
    QPoint origin; // the picture's top-left in viewport pixels
};

TEST_F(ViewMouseTest, RubberBandGivesTheSameSelectionBothWaysAndAClickNone) {
    view->OnCommand(cmd::ID_MODE_RECT_SELECT);
    Send(QEvent::MouseButtonPress, origin + QPoint(30, 40), Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, origin + QPoint(30, 40), Qt::NoButton);
    EXPECT_FALSE(view->Flags() & ViewFlags::Selection) << "a click without movement selects nothing";

    Drag(origin + QPoint(10, 20), origin + QPoint(60, 50));
    ASSERT_TRUE(view->Flags() & ViewFlags::Selection);
    const QRectF forward = view->Selection();
    EXPECT_EQ(forward, QRectF(QPointF(10, 20), QPointF(60, 50)));
    // The next drag starts at (60, 50), a corner of the current selection. Clearing it first makes
    // the backward drag draw a new band instead of acting on the old one.
    view->OnCommand(cmd::ID_EDIT_SELECT_NONE);
    Drag(origin + QPoint(60, 50), origin + QPoint(10, 20));
    EXPECT_EQ(view->Selection(), forward);
}

TEST_F(ViewMouseTest, AHandleMovesByHalfAnImagePixelAtTwiceTheSize) {
    view->Zooming().SetZoom(2, 1);
    QApplication::processEvents();
    // The zoom has changed the picture's size in the viewport to 400 by 300, so the origin from
    // SetUp no longer holds.
    origin = view->GetImageRect().topLeft() - view->ScrollPosition();
    view->OnCommand(cmd::ID_MODE_RECT_SELECT);
    // At twice the size the right edge, x = 60, lies 120 viewport pixels from the origin, and the
    // middle height, (20 + 50) / 2 = 35, lies 70 down.
    view->SetSelection(QRectF(QPointF(20, 20), QPointF(60, 50)));
    // The right edge's middle handle, in viewport pixels.
    const QPoint handle = origin + QPoint(120, 70);
    // One viewport pixel is half an image pixel here, so the right side goes from 60 to 60.5 while
    // the left stays at 20.
    Drag(handle, handle + QPoint(1, 0));
    EXPECT_DOUBLE_EQ(view->Selection().right(), 60.5);
    EXPECT_DOUBLE_EQ(view->Selection().left(), 20);
    // Moving the whole selection from inside.
    Drag(origin + QPoint(80, 70), origin + QPoint(84, 70));
    // The press at (80, 70) is image point (40, 35), inside the selection. Four viewport pixels
    // are two image pixels, so the left side goes from 20 to 22.
    EXPECT_DOUBLE_EQ(view->Selection().left(), 22);
}

TEST_F(ViewMouseTest, CtrlDigitsZoomAndDigitsAloneDoNot) {
    Key(Qt::Key_3, Qt::ControlModifier);
    // Cross-multiplying compares the ratio without asking how it is reduced. It holds for 33/100
    // but not for 1/3, where 100 is not 99.
    EXPECT_EQ(view->Zooming().Zoom().num * 100, 33 * view->Zooming().Zoom().den);
    Key(Qt::Key_1, Qt::NoModifier);
    EXPECT_EQ(view->Zooming().Zoom().num * 100, 33 * view->Zooming().Zoom().den);
    Key(Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(view->Zooming().Zoom().num, view->Zooming().Zoom().den);
    Key(Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(view->Zooming().Zoom().num * 2, view->Zooming().Zoom().den);
}

TEST_F(ViewMouseTest, DragOutStartsOnlyPastTheDragDistance) {
    std::vector<std::unique_ptr<QMimeData>> drags;
    // The runner gets the finished mime data in place of a real drag, so the test can count the
    // drags and look at what they carry.
    view->SetDragOutRunnerForTesting(
        [&](std::unique_ptr<QMimeData> data) { drags.push_back(std::move(data)); });
    const QPoint start = origin + QPoint(50, 50);
    Drag(start, start + QPoint(1, 0), Qt::ControlModifier);
    EXPECT_TRUE(drags.empty()) << "released inside the drag distance: a plain click";
    // The distance is taken from the application because it is a platform setting; a fixed number
    // could fall short of it elsewhere.
    Drag(start, start + QPoint(QApplication::startDragDistance() + 1, 0), Qt::ControlModifier);
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_TRUE(drags[0]->hasImage());
    const QImage picture = qvariant_cast<QImage>(drags[0]->imageData());
    EXPECT_EQ(picture.size(), QSize(200, 150));
}

TEST(DraggedView, BytesNameTheWindowAndTheStillFlag) {
    DraggedView read;
    // The eight bytes of the window number all differ, so a lost or swapped byte would show. The
    // 11-byte array below must be refused, not read in part.
    ASSERT_TRUE(ReadDraggedView(DraggedViewBytes(0x1122334455667788ull, true, 4242), read));
    EXPECT_EQ(read.window, 0x1122334455667788ull);
    EXPECT_TRUE(read.still);
    EXPECT_EQ(read.processId, 4242u);
    EXPECT_FALSE(ReadDraggedView(QByteArray(11, '\0'), read));
}

} // namespace

namespace {

TEST(ViewKeys, CtrlThreeOnALiveViewSetsTheLiveZoom) {
    CScopeFrame frame(FrameKind::Video, 128); // a new live window starts from a fresh geometry
    // The video size is set after the frame is built, since building it resets the geometry.
    LiveGeometry().videoWidth = 640;
    LiveGeometry().videoHeight = 480;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_3, Qt::ControlModifier);
    QApplication::sendEvent(frame.View(), &key);
    EXPECT_EQ(LiveGeometry().displayZoom.num * 100, LiveGeometry().displayZoom.den * 33);
    // The live geometry outlives the frame, so it is reset for the tests that follow.
    ResetLiveGeometry();
}

// An overlay that answers the hover with the pen over the picture's left half and takes the
// Delete key, noting the sides it was handed.
class HoverOverlay final : public ViewOverlay {
public:
    // Lets a test silence the overlay while it stays attached to the view.
    bool HasSomethingToDraw(const ImageWindow&) const override { return on; }
    void Draw(QPainter&, const ImageWindow&) override {}
    std::optional<QCursor> MouseHover(ImageWindow& view, QPoint client) override {
        // This undoes the fixture's origin sum: a client point of origin + (20, 20) comes back as
        // (20, 20). Half of the 200-pixel width gives the limit of 100, and y is not looked at.
        const QPoint picture = client + view.ScrollPosition() - view.ImageRect().topLeft();
        if (picture.x() < 0 || picture.x() >= 100)
            return std::nullopt;
        return PenCursor();
    }
    bool KeyPress(ImageWindow&, int key, HeldModifierSides held) override {
        // Each key press overwrites the sides, so a test reads those of the last key sent. An
        // arrow is noted too, though the overlay does not take it.
        heldSides = held;
        return key == Qt::Key_Delete;
    }
    bool on = true;
    HeldModifierSides heldSides;
};

TEST_F(ViewMouseTest, TrackModeShowsTheOpenHandAndTheClosedOneWhilePanning) {
    view->OnCommand(cmd::ID_MODE_TRACK);
    // A move with no button held is a hover, which has to show the open hand before the press
    // closes it.
    Send(QEvent::MouseMove, origin + QPoint(20, 20), Qt::NoButton);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::OpenHandCursor);
    Send(QEvent::MouseButtonPress, origin + QPoint(20, 20), Qt::LeftButton);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::ClosedHandCursor);
    Send(QEvent::MouseButtonRelease, origin + QPoint(20, 20), Qt::NoButton);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::OpenHandCursor);
}

TEST_F(ViewMouseTest, AnOverlayHoverComesBeforeTheModeCursor) {
    auto overlay = std::make_shared<HoverOverlay>();
    view->SetOverlay(ViewOverlay::CountingMarks, overlay);
    view->OnCommand(cmd::ID_MODE_RECT_SELECT);
    Send(QEvent::MouseMove, origin + QPoint(20, 20), Qt::NoButton);
    // The pen is a pixmap cursor, and those share one shape value, so the hot spot is compared
    // instead.
    EXPECT_EQ(view->viewport()->cursor().hotSpot(), PenCursor().hotSpot());
    // x = 150 is past the overlay's limit of 100, so it returns no cursor and the mode's cross
    // shows.
    Send(QEvent::MouseMove, origin + QPoint(150, 20), Qt::NoButton);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::CrossCursor) << "outside the half the mode's own";
    overlay->on = false;
    // This is the point that gave the pen before; only the overlay's answer to HasSomethingToDraw
    // has changed.
    Send(QEvent::MouseMove, origin + QPoint(20, 20), Qt::NoButton);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::CrossCursor) << "an overlay with nothing to show";
    view->SetOverlay(ViewOverlay::CountingMarks, nullptr);
}

TEST_F(ViewMouseTest, OverlaysHearKeysFirstWithTheSidesOfCtrlAndShift) {
    auto overlay = std::make_shared<HoverOverlay>();
    view->SetOverlay(ViewOverlay::CountingMarks, overlay);
    // The right Ctrl key (its X11 key symbol), then an arrow.
    QKeyEvent rightCtrl(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, 0, 0xffe4, 0);
    QApplication::sendEvent(view, &rightCtrl);
    // The arrow itself says only that Ctrl is held. The side has to be remembered from the key
    // press before it.
    Key(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_TRUE(overlay->heldSides.right);
    EXPECT_FALSE(overlay->heldSides.left);
    // Ctrl pressed while another window had the keys counts as the left one.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, 0, 0xffe4, 0);
    QApplication::sendEvent(view, &release);
    // The release has cleared the remembered right side, and no new Ctrl press was seen, yet the
    // modifier is set; the left side then stands in.
    Key(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_TRUE(overlay->heldSides.left);
    // Without the modifier neither side may be reported, whatever was remembered.
    Key(Qt::Key_Left, Qt::NoModifier);
    EXPECT_FALSE(overlay->heldSides.left || overlay->heldSides.right);
    view->SetOverlay(ViewOverlay::CountingMarks, nullptr);
}

TEST(ViewCursors, HotSpotsSitOnTheirPoints) {
    const struct {
        const QCursor& cursor;
        QPoint hotSpot;
    } cases[] = {{PipetteCursor(), {0, 14}},
                 {PenCursor(), {11, 20}},
                 {CountAddCursor(), {16, 16}},
                 {CountDeleteCursor(), {16, 16}}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.cursor.hotSpot(), c.hotSpot);
        const QImage picture = c.cursor.pixmap().toImage();
        // The size is asserted first because the hot spots above are pixel positions in a 32 by 32
        // picture.
        ASSERT_EQ(picture.size(), QSize(32, 32));
        // Something is drawn within six pixels of the hot spot (the point the cursor names).
        bool near = false;
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -6; dx <= 6; ++dx) {
                const QPoint p = c.hotSpot + QPoint(dx, dy);
                // The contains test must come before the pixel read: around the pipette's hot spot
                // (0, 14), x runs from -6, which is outside the picture.
                near |= picture.rect().contains(p) && qAlpha(picture.pixel(p)) > 0;
            }
        EXPECT_TRUE(near) << c.hotSpot.x() << "," << c.hotSpot.y();
    }
}

} // namespace
