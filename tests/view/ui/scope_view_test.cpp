/*
 * Checks the image window end to end: synthetic pictures with known colours go into a real frame,
 * the painted viewport is grabbed, and its pixels are compared with the picture. The fixtures own
 * a shown frame and borrow its view. Tests attach a picture, drive zoom, scroll, selection or
 * overlays through commands and input events, then let queued events run before reading results.
 * Some tests change process-wide state such as the settings, the default view mode, the length
 * unit or the live geometry, and put a fixed value back at the end, since later tests in the same
 * process read it.
 */
#include "document/image_window.h"
#include "document/live_geometry.h"
#include "measure/model/layer_set.h"
#include "measure/objects/point_shape.h"
#include "platform/app_settings.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "view/display_policy.h"
#include "view/ruler_scale.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_ruler.h"
#include "view/ui/scope_view.h"
#include "view/ui/scope_view_support.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>
#include <cstring>
#include <iostream>

#include <gtest/gtest.h>

namespace {

// Quadrants of solid colours with a yellow square inside the top-left one, so that scaled and
// stretched pictures have known colours away from the edges.
QRgb PatternAt(int x, int y, int w, int h) {
    // The square is tested before the quadrants because it overlaps the red one: at 4000 x 3000
    // red covers x below 2000 and y below 1500. A 400 x 300 picture never reaches x 1000, so it
    // has quadrants only.
    if (x >= 1000 && x < 1400 && y >= 600 && y < 1000)
        return qRgb(255, 255, 0);
    const bool right = x >= w / 2, bottom = y >= h / 2;
    if (!right && !bottom)
        return qRgb(200, 0, 0);
    if (right && !bottom)
        return qRgb(0, 180, 0);
    if (!right)
        return qRgb(0, 0, 220);
    return qRgb(250, 250, 250);
}

// Samples are stored blue, green, red, and topRow() counts from the top of the picture, so y here
// agrees with the y that PatternAt and the painted view use.
std::unique_ptr<PackedDib> MakePattern24(int w, int h) {
    auto dib = std::make_unique<PackedDib>(PackedDib::Create(w, h, 24));
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = dib->topRow(y);
        for (int x = 0; x < w; ++x) {
            const QRgb c = PatternAt(x, y, w, h);
            row[x * 3] = std::uint8_t(qBlue(c));
            row[x * 3 + 1] = std::uint8_t(qGreen(c));
            row[x * 3 + 2] = std::uint8_t(qRed(c));
        }
    }
    return dib;
}

// Each 16-bit sample carries the pattern value in its high byte and 0x7F in its low byte, so 200
// becomes 0xC87F. Reducing to the high byte gives back exactly the PatternAt colour, which lets
// deep pictures share the same expectations as 24-bit ones.
std::unique_ptr<PackedDib> MakePattern48(int w, int h) {
    auto dib = std::make_unique<PackedDib>(PackedDib::Create(w, h, 48));
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint16_t*>(dib->topRow(y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = PatternAt(x, y, w, h);
            row[x * 3] = std::uint16_t(qBlue(c) << 8 | 0x7F);
            row[x * 3 + 1] = std::uint16_t(qGreen(c) << 8 | 0x7F);
            row[x * 3 + 2] = std::uint16_t(qRed(c) << 8 | 0x7F);
        }
    }
    return dib;
}

class ImageWindowTest : public ::testing::Test {
protected:
    // The rulers take 20 pixels at the top and left, which leaves a view of 1020 x 800 before
    // scroll bars. Tests that expect a picture to fit or to need scrolling depend on this size.
    void SetUp() override {
        frame = new CScopeFrame(FrameKind::Image, 130);
        frame->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        frame->resize(1040, 820);
        frame->show();
        // A fatal failure here makes the framework skip the test body, so no test runs with view
        // still null. TearDown still runs and deletes the frame.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        view = frame->View();
    }
    void TearDown() override { delete frame; }

    // Pending events run first so that queued layout and repaint work is finished before the grab.
    // Converting to RGB32 makes each pixel opaque, so it can be compared directly with a qRgb
    // value.
    QImage Grab() {
        QApplication::processEvents();
        return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Compares the painted colour at client points with the pattern pixel under each.
    void ExpectPatternAt(const QImage& shot, const std::vector<QPoint>& clientPoints, int w, int h) {
        for (QPoint client : clientPoints) {
            // ClientToImagePoint overwrites its argument with the image position, so a copy is
            // converted and the client point stays available for reading the shot and for the
            // failure text.
            QPoint p = client;
            ASSERT_TRUE(view->ClientToImagePoint(p)) << client.x() << "," << client.y();
            EXPECT_EQ(shot.pixel(client), PatternAt(p.x(), p.y(), w, h))
                << "client " << client.x() << "," << client.y() << " image " << p.x() << "," << p.y();
        }
    }

    // Points well inside the regions of the pattern at the current zoom and scroll.
    std::vector<QPoint> PointsInside(std::initializer_list<QPoint> imagePoints) {
        // Maps image points to the client by scaling, adding the picture's corner and taking off
        // the scroll. At 1:1 with scroll 1000,600 the image point 1200,800 lands at 200,200, while
        // 2200,1000 lands at 1200,400, beyond the 1020 pixel wide view. Points outside are dropped
        // without a failure, so a caller that depends on a point must check the size of the
        // result.
        std::vector<QPoint> out;
        const QRect r = view->GetImageRect();
        const QPoint scroll = view->ScrollPosition();
        const ZoomRatio z = view->Zooming().Zoom();
        const QRect client(QPoint(0, 0), view->ClientSize());
        for (QPoint ip : imagePoints) {
            const QPoint c(MulDiv(ip.x(), z.num, z.den) + r.left() - scroll.x(),
                           MulDiv(ip.y(), z.num, z.den) + r.top() - scroll.y());
            if (client.contains(c))
                out.push_back(c);
        }
        return out;
    }

    // Owned by the fixture and deleted in TearDown. The view is a child widget of the frame and
    // goes with it, so it must not be deleted separately.
    CScopeFrame* frame = nullptr;
    CScopeView* view = nullptr;
};

// The window is handed its document and follows it: pixels written in place show at once (the
// scaled copy of the old ones goes), the title follows the name and the unsaved state, and the
// layers are found by the window.
TEST_F(ImageWindowTest, TheWindowRedrawsAndRetitlesOnItsDocumentsSignals) {
    ImageDocument& document = view->Document();
    EXPECT_EQ(CScopeView::Showing(document), view);
    EXPECT_EQ(FindLayerSet(view), &document.Layers());
    // The last two arguments give the zoom with the denominator first: 2, 1 opens at 1/2 and 4, 1
    // at 1/4. A reduced zoom matters here, because only then is there a scaled copy that could go
    // stale.
    ASSERT_NE(view->AttachImage(MakePattern24(400, 300), {}, 2, 1), nullptr);
    const std::vector<QPoint> points = PointsInside({QPoint(300, 225)});
    ASSERT_EQ(points.size(), 1u);
    const QPoint inside = points.front();
    EXPECT_EQ(Grab().pixel(inside), PatternAt(300, 225, 400, 300));

    PackedDib* pixels = document.ImageForWriting();
    ASSERT_NE(pixels, nullptr);
    // One byte value over all 300 rows turns each 24-bit pixel into the same grey, so neither row
    // order nor channel order affects the expected colour.
    std::memset(pixels->bits(), 0x40, pixels->stride() * 300);
    document.PixelsChanged();
    EXPECT_EQ(Grab().pixel(inside), qRgb(0x40, 0x40, 0x40)) << "the new pixels, not the old scaled copy";

    document.SetPath(QStringLiteral("/data/run/slide.tif"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("slide.tif"));
    document.SetImageModified(true);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("slide.tif*"));
    document.SetImageModified(false);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("slide.tif"));
    // The picture itself counts as saved at this point, so the star that returns can only come
    // from the layers.
    document.Layers().AddLayer(nullptr);
    document.Layers().SetCurrentLayer(0);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("slide.tif*")) << "a new layer is unsaved";
}

// The horizontal ruler spans the full width, including the corner above the vertical ruler, while
// the vertical one starts below it. Horizontal tick positions are therefore shifted by the ruler
// thickness relative to the view, and vertical ones are not.
TEST_F(ImageWindowTest, LayoutPutsRulersAlongTopAndLeft) {
    const int T = frame->RulerThickness();
    EXPECT_EQ(T, 20);
    EXPECT_EQ(frame->HorizontalRuler()->geometry(), QRect(0, 0, frame->widget()->width(), T));
    EXPECT_EQ(frame->VerticalRuler()->geometry().topLeft(), QPoint(0, T));
    EXPECT_EQ(view->geometry(), QRect(T, T, frame->widget()->width() - T, frame->widget()->height() - T));
    EXPECT_EQ(frame->PlaybackSlider(), nullptr);
    // The view's object name is its command id written as a decimal number, which is how it can be
    // looked up among the frame's children.
    EXPECT_EQ(frame->findChild<QWidget*>(QString::number(cmd::ID_FRAME_VIEW)), view);
}

// Walks one picture through the paint sources: a scaled copy when reduced, and the image itself at
// 1:1 and when enlarged. Each stage checks both which source was used and that the colours still
// match the pattern.
TEST_F(ImageWindowTest, OpensZoomsAndScrolls4000x3000) {
    const int W = 4000, H = 3000;
    ASSERT_NE(view->AttachImage(MakePattern24(W, H), {}, 4, 1), nullptr);
    EXPECT_EQ(view->Zooming().Zoom(), (ZoomRatio{1, 4}));
    EXPECT_TRUE(view->Flags() & ViewFlags::ImageModified);
    EXPECT_TRUE(frame->windowTitle().endsWith("*"));

    // 1/4: a 1000 x 750 area-filtered copy, built once and reused while scrolling and repainting.
    QImage shot = Grab();
    EXPECT_EQ(view->DisplayCopy().CurrentSource(), ViewDisplayCopy::Source::ScaledCopy);
    EXPECT_EQ(view->DisplayCopy().ScaledCopyForTesting().size(), QSize(1000, 750));
    ExpectPatternAt(shot, PointsInside({{400, 400}, {1200, 800}, {3000, 400}, {600, 2500}, {3600, 2800}}), W,
                    H);
    // The count is taken after the first paint has built the copy. Two more paints must leave it
    // unchanged; a copy rebuilt on each repaint would raise it.
    const auto builds = view->DisplayCopy().Builds();
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    shot = Grab();
    shot = Grab();
    EXPECT_EQ(view->DisplayCopy().Builds(), builds);
    ExpectPatternAt(shot, PointsInside({{3600, 2800}, {3000, 400}}), W, H);

    // Commands: zoom in from 1/4 takes the next ladder step.
    frame->OnCommand(cmd::ID_ZOOM_IN);
    EXPECT_EQ(view->Zooming().Zoom(), (ZoomRatio{3, 10}));
    // Two steps down from 3/10 pass 1/4 and end at 1/5, so stepping out retraces the same ladder
    // that stepping in climbed.
    frame->OnCommand(cmd::ID_ZOOM_OUT);
    frame->OnCommand(cmd::ID_ZOOM_OUT);
    EXPECT_EQ(view->Zooming().Zoom(), (ZoomRatio{1, 5}));

    // 1:1 paints from the image itself, no copy.
    frame->OnCommand(cmd::ID_ZOOM_100);
    EXPECT_EQ(view->Zooming().Zoom(), (ZoomRatio{100, 100}));
    shot = Grab();
    EXPECT_EQ(view->DisplayCopy().CurrentSource(), ViewDisplayCopy::Source::Image);
    // Leaving the reduced zoom must also release the scaled copy, not merely stop using it.
    EXPECT_TRUE(view->DisplayCopy().ScaledCopyForTesting().isNull());
    // At 1:1 the scroll values are image pixels, so this puts the yellow square's top-left corner
    // exactly at client 0,0.
    view->horizontalScrollBar()->setValue(1000);
    view->verticalScrollBar()->setValue(600);
    shot = Grab();
    EXPECT_EQ(view->ScrollPosition(), QPoint(1000, 600));
    EXPECT_EQ(shot.pixel(0, 0), qRgb(255, 255, 0)) << "image pixel 1000,600 at the client's corner";
    // Client 410,410 is image 1410,1010, just past the square's limits of 1400 and 1000 but still
    // inside the red quadrant. Together with the corner pixel this catches an offset in the
    // scrolled painting.
    EXPECT_EQ(shot.pixel(410, 410), qRgb(200, 0, 0));
    ExpectPatternAt(shot, PointsInside({{1200, 800}, {1500, 700}, {2200, 1000}, {1200, 1600}, {2300, 1700}}),
                    W, H);

    // 3/1 stretches the visible part of the image directly.
    view->Zooming().SetZoom(3, 1);
    shot = Grab();
    EXPECT_EQ(view->DisplayCopy().CurrentSource(), ViewDisplayCopy::Source::Image);
    QPoint centre;
    ASSERT_TRUE(view->GetVisibleCentre(centre));
    ExpectPatternAt(shot, {{5, 5}, {view->ClientSize().width() / 2, view->ClientSize().height() / 2}}, W, H);
}

// With ctrlZoom on, the wheel zooms only while Ctrl is held and otherwise scrolls; with it off,
// the plain wheel zooms. One notch is an angle delta of 120 and moves one ladder step: 1/1 up to
// 3/2, back to 1/1, and later down to 9/10.
TEST_F(ImageWindowTest, WheelZoomsWithCtrlAndScrollsWithout) {
    view->AttachImage(MakePattern24(4000, 3000), {}, 1, 1);
    MutableAppSettings().ctrlZoom = true;
    const QPointF at(100, 100);
    QWheelEvent ctrlUp(at, view->viewport()->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, Qt::ControlModifier,
                       Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &ctrlUp);
    EXPECT_EQ(view->Zooming().Zoom(), (ZoomRatio{3, 2}));
    QWheelEvent ctrlDown(at, view->viewport()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton,
                         Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &ctrlDown);
    EXPECT_EQ(view->Zooming().Zoom(), (ZoomRatio{1, 1}));

    const QPoint before = view->ScrollPosition();
    QWheelEvent plainDown(at, view->viewport()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &plainDown);
    EXPECT_EQ(view->Zooming().Zoom(), (ZoomRatio{1, 1}));
    EXPECT_GT(view->ScrollPosition().y(), before.y()) << "the wheel scrolls without Ctrl";

    // The same plain event that scrolled a moment ago is sent again, so the setting alone accounts
    // for the different result.
    MutableAppSettings().ctrlZoom = false;
    QApplication::sendEvent(view->viewport(), &plainDown);
    EXPECT_EQ(view->Zooming().Zoom(), (ZoomRatio{9, 10}));
    // The settings object outlives the fixture, so the value is put back for the tests that
    // follow.
    MutableAppSettings().ctrlZoom = true;
}

// Zooming rescales around the middle of the view, so the image point shown there must stay put.
// Scroll positions are whole pixels, so each step can round; the tolerance grows from 2 to 3 image
// pixels after the two further steps.
TEST_F(ImageWindowTest, ZoomInKeepsTheCentrePixel) {
    view->AttachImage(MakePattern24(4000, 3000), {}, 1, 1);
    view->horizontalScrollBar()->setValue(1200);
    view->verticalScrollBar()->setValue(900);
    QPoint before, after;
    ASSERT_TRUE(view->GetVisibleCentre(before));
    view->Zooming().ZoomIn();
    ASSERT_TRUE(view->GetVisibleCentre(after));
    EXPECT_NEAR(after.x(), before.x(), 2);
    EXPECT_NEAR(after.y(), before.y(), 2);
    view->Zooming().ZoomOut();
    view->Zooming().ZoomOut();
    ASSERT_TRUE(view->GetVisibleCentre(after));
    EXPECT_NEAR(after.x(), before.x(), 3);
    EXPECT_NEAR(after.y(), before.y(), 3);
}

TEST_F(ImageWindowTest, FitCommandsAndMiddleButton) {
    view->AttachImage(MakePattern24(4000, 3000), {}, 1, 1);
    // Lets the scroll bars be laid out before the client size is read, because the expected zoom
    // below adds their thickness back.
    QApplication::processEvents();
    const QSize c = view->ClientSize();
    frame->OnCommand(cmd::ID_ZOOM_FIT_WINDOW);
    // A fitted picture needs no scroll bars, so the fit uses the client plus the space they
    // occupy. For a 1020 x 800 view that is the smaller of 0.255 and 0.267, times 100 and cut to a
    // whole percentage: 25. Rounding up to 26 would make the picture 1040 wide and bring the bar
    // back.
    const int expected = int(std::min(float(c.width() + view->verticalScrollBar()->width()) / 4000.f,
                                      float(c.height() + view->horizontalScrollBar()->height()) / 3000.f) *
                             100.f);
    EXPECT_EQ(view->Zooming().Zoom(), ClampZoom({expected, 100}));
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());

    // The middle button goes to 100 % with Ctrl and back to the fit without it.
    QTest::mouseClick(view->viewport(), Qt::MiddleButton, Qt::ControlModifier, {50, 50});
    EXPECT_EQ(view->Zooming().Zoom(), (ZoomRatio{100, 100}));
    QTest::mouseClick(view->viewport(), Qt::MiddleButton, Qt::NoModifier, {50, 50});
    EXPECT_EQ(view->Zooming().Zoom(), ClampZoom({expected, 100}));
}

// The 48-bit picture is converted for display even when enlarged, where the 24-bit one paints from
// the image itself. Reduced, it uses the scaled copy; enlarged, it uses one conversion of the
// whole picture.
TEST_F(ImageWindowTest, DeepColourPaintsThroughOneConversion) {
    const int W = 4000, H = 3000;
    view->AttachImage(MakePattern48(W, H), {}, 2, 1);
    EXPECT_TRUE(dib_is_deep_color(view->Document().Image()->bitCount()));
    QImage shot = Grab();
    EXPECT_EQ(view->DisplayCopy().CurrentSource(), ViewDisplayCopy::Source::ScaledCopy);
    ExpectPatternAt(shot, PointsInside({{400, 400}, {1200, 800}, {3000, 400}, {600, 2500}}), W, H);

    view->Zooming().SetZoom(4, 1);
    // At 4/1 the scroll position is four times the image position, so 4000,2400 puts the yellow
    // square's corner at the client origin. After the move to 4400, client 10,10 is image 1102,602
    // and 300,300 is 1175,675, both still yellow.
    view->horizontalScrollBar()->setValue(4000);
    view->verticalScrollBar()->setValue(2400);
    shot = Grab();
    EXPECT_EQ(view->DisplayCopy().CurrentSource(), ViewDisplayCopy::Source::FullConversion);
    const auto builds = view->DisplayCopy().Builds();
    view->horizontalScrollBar()->setValue(4400);
    shot = Grab();
    EXPECT_EQ(view->DisplayCopy().Builds(), builds) << "the full-size conversion is reused while scrolling";
    ExpectPatternAt(shot, {{10, 10}, {300, 300}}, W, H);
}

// A selection counts as an overlay, which changes how the view paints, so the picture's colours
// are checked again with one present. The selection is kept in image pixels: at 1/4 zoom it still
// reads 4000 x 3000.
TEST_F(ImageWindowTest, SelectionComposesOverThePicture) {
    view->AttachImage(MakePattern24(4000, 3000), {}, 4, 1);
    EXPECT_FALSE(view->HasOverlay());
    frame->OnCommand(cmd::ID_EDIT_SELECT_ALL);
    EXPECT_TRUE(view->HasOverlay());
    EXPECT_EQ(view->Selection(), QRectF(0, 0, 4000, 3000));
    const QImage shot = Grab();
    ExpectPatternAt(shot, PointsInside({{400, 400}, {1200, 800}, {3000, 400}}), 4000, 3000);
    EXPECT_TRUE(view->IsCommandEnabled(cmd::ID_EDIT_SELECT_NONE));
    frame->OnCommand(cmd::ID_EDIT_SELECT_NONE);
    EXPECT_FALSE(view->HasOverlay());
}

// Without a picture the view paints its background, and a percentage zoom leaves the ratio as it
// was.
TEST_F(ImageWindowTest, EmptyViewPaintsOnlyTheBackground) {
    const QImage shot = Grab();
    EXPECT_EQ(shot.pixel(10, 10), qRgb(0xAB, 0xAB, 0xAB));
    EXPECT_FALSE(view->IsCommandEnabled(cmd::ID_ZOOM_BEST_FIT));
    frame->OnCommand(cmd::ID_ZOOM_200);
    EXPECT_EQ(view->Zooming().Zoom(), (ZoomRatio{1, 1})) << "a percentage needs a picture";
}

TEST_F(ImageWindowTest, RulersDrawTicksOnlyAfterTheFrameWasCreated) {
    view->AttachImage(MakePattern24(4000, 3000), {}, 1, 1);
    CScopeRuler* ruler = frame->HorizontalRuler();
    QApplication::processEvents();
    const QColor face = ruler->palette().color(QPalette::Button);
    const QColor ink = ruler->palette().color(QPalette::ButtonText);
    QImage before = ruler->grab().toImage();
    for (int x = 0; x < before.width(); ++x)
        ASSERT_EQ(before.pixelColor(x, 10), face) << "nothing drawn before msg::MSG_FRAME_CREATED, x " << x;

    // The message is queued, so the frame counts as created only after the event loop has run. The
    // blank ruler was grabbed before this point for that reason.
    PostScopeMessage(frame, msg::MSG_FRAME_CREATED);
    QApplication::processEvents();
    EXPECT_TRUE(frame->IsCreated());
    EXPECT_EQ(ruler->Zoom(), (ZoomRatio{1, 1}));
    const int T = frame->RulerThickness();
    const QImage after = ruler->grab().toImage();
    // The ruler's origin is that of the view, which starts one ruler thickness further right, so T
    // is added. Ticks at or left of T fall in the corner above the vertical ruler and are skipped
    // below.
    const auto ticks = PixelRulerTicks(ruler->Zoom(), ruler->Origin().x() + T, ruler->width());
    ASSERT_GT(ticks.size(), 20u);
    int checked = 0;
    for (const RulerTick& t : ticks) {
        if (t.position <= T)
            continue;
        // Each tick reaches the row near the ruler's lower edge, but only major ticks reach up to
        // row 2. Sampling both rows tells the two lengths apart.
        EXPECT_EQ(after.pixelColor(t.position, T - 2), ink) << "tick at " << t.position;
        EXPECT_EQ(after.pixelColor(t.position, 2), t.major ? ink : face) << t.position;
        ++checked;
    }
    // Guards against the loop passing because it skipped nearly everything as corner ticks.
    EXPECT_GT(checked, 20);

    // Zooming moves the ticks with the picture.
    view->Zooming().SetZoom(1, 4);
    // No events are processed after the zoom change, so the rulers must have been told directly
    // rather than through a queued message.
    EXPECT_EQ(ruler->Zoom(), (ZoomRatio{1, 4}));
    EXPECT_EQ(frame->VerticalRuler()->Zoom(), (ZoomRatio{1, 4}));
}

// The first message value says whether the mouse is over the picture and the second carries the
// packed global point, which each ruler maps to its own coordinates. Keeping the two apart is what
// allows -1,-1 to be a valid position.
TEST_F(ImageWindowTest, RulerMouseLineFollowsAndHides) {
    view->AttachImage(MakePattern24(4000, 3000), {}, 1, 1);
    CScopeRuler* ruler = frame->HorizontalRuler();
    const QPoint global = view->viewport()->mapToGlobal(QPoint(200, 150));
    PostScopeMessage(frame, msg::MSG_RULER_MOUSE, 1, PackRulerPoint(global));
    QApplication::processEvents();
    EXPECT_TRUE(ruler->MouseShown());
    EXPECT_EQ(ruler->MousePosition().x(), ruler->mapFromGlobal(global).x());
    // A point left of the primary screen is a real point, not "left the picture".
    const QPoint leftScreen(-1, -1);
    PostScopeMessage(frame, msg::MSG_RULER_MOUSE, 1, PackRulerPoint(leftScreen));
    QApplication::processEvents();
    EXPECT_TRUE(ruler->MouseShown());
    EXPECT_EQ(ruler->MousePosition(), ruler->mapFromGlobal(leftScreen));
    PostScopeMessage(frame, msg::MSG_RULER_MOUSE, 0, 0);
    QApplication::processEvents();
    EXPECT_FALSE(ruler->MouseShown());
}

// Numbers come from one counter shared by all frames, so the expectation is relative to the first
// number rather than fixed. Attaching a null image still takes the next number, although the view
// then has no picture.
TEST_F(ImageWindowTest, UntitledImagesAreNumberedForTheProcess) {
    view->AttachImage(MakePattern24(10, 10), {}, 1, 1);
    const std::uint32_t first = view->Document().UntitledNumber();
    EXPECT_EQ(view->Document().Title(), QString::asprintf("%04u", first));
    CScopeFrame other(FrameKind::Image, 130);
    other.View()->AttachImage(nullptr);
    EXPECT_EQ(other.View()->Document().UntitledNumber(), first + 1);
    EXPECT_FALSE(other.View()->HasImage());
}

TEST(ImageFrameKindsTest, SerHasAHiddenSliderAndLiveViewsNeedAHandle) {
    CScopeFrame ser(FrameKind::Ser, 130);
    ASSERT_NE(ser.PlaybackSlider(), nullptr);
    EXPECT_TRUE(ser.PlaybackSlider()->isHidden());
    ser.ShowPlaybackSlider(50);
    EXPECT_EQ(ser.PlaybackSlider()->maximum(), 50);
    ser.View()->AttachImage(MakePattern24(100, 100), {}, 1, 1);
    EXPECT_FALSE(ser.View()->Flags() & ViewFlags::ImageModified) << "SER views are never modified";

    // The default mode is read when a view is built. The live view starts in Track because Pipette
    // is not enabled there, while the still image view takes the default as it stands. Track is
    // put back at the end for later tests.
    SetDefaultViewMode(ViewMode::Pipette);
    CScopeFrame live(FrameKind::Video, 118);
    EXPECT_EQ(live.View()->Mode(), ViewMode::Track);
    EXPECT_FALSE(live.View()->HasImage());
    EXPECT_FALSE(live.View()->IsCommandEnabled(cmd::ID_MODE_PIPETTE));
    CScopeFrame still(FrameKind::Image, 130);
    EXPECT_EQ(still.View()->Mode(), ViewMode::Pipette);
    SetDefaultViewMode(ViewMode::Track);
}

// A live window's title is its source's; unsaved measurements add the sign, which a new source title
// (another camera, or the camera closed) keeps.
TEST(ImageFrameKindsTest, ALiveTitleKeepsTheUnsavedSignAcrossSourceTitles) {
    CScopeFrame live(FrameKind::Video, 118);
    live.ShowLiveTitle(QStringLiteral("Video [first]"));
    EXPECT_EQ(live.windowTitle(), QStringLiteral("Video [first]"));
    // Adding a shape to a new layer marks the measurements as unsaved. The star is confirmed
    // before the title changes, so the next checks show that it was kept and not newly added.
    live.View()->Document().Layers().AddLayer(nullptr)->AddShape(std::make_unique<Point>(POINT{5, 6}));
    ASSERT_EQ(live.windowTitle(), QStringLiteral("Video [first]*"));
    live.ShowLiveTitle(QStringLiteral("Video [second]"));
    EXPECT_EQ(live.windowTitle(), QStringLiteral("Video [second]*"));
    live.ShowLiveTitle(QStringLiteral("Video"));
    EXPECT_EQ(live.windowTitle(), QStringLiteral("Video*"));
}

// Registration calls the callback during the call itself, once for each kind, so the list can be
// counted straight afterwards. Each factory is run to prove that it builds a frame of its own kind
// and passes on the resource id.
TEST(ImageFrameKindsTest, FactoriesCoverEveryKind) {
    std::vector<FrameKind> kinds;
    RegisterImageFrameFactories([&](FrameKind kind, ChildFrameFactory factory) {
        kinds.push_back(kind);
        auto window = factory(130);
        auto* frame = dynamic_cast<CScopeFrame*>(window.get());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->Kind(), kind);
        EXPECT_EQ(frame->ResourceId(), 130);
    });
    EXPECT_EQ(kinds.size(), 6u);
}

} // namespace

namespace {

class SmallViewTest : public ::testing::Test {
protected:
    // 320 x 220 less the 20 pixel rulers leaves a client of exactly 300 x 200. The fixed
    // coordinates in these tests are worked out from that size, so setup stops if it differs.
    void SetUp() override {
        frame = new CScopeFrame(FrameKind::Image, 130);
        frame->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        frame->resize(320, 220);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        view = frame->View();
        ASSERT_EQ(view->ClientSize(), QSize(300, 200));
    }
    void TearDown() override { delete frame; }
    CScopeFrame* frame = nullptr;
    CScopeView* view = nullptr;
};

TEST_F(SmallViewTest, ImageRectangleCentresAndScrolls) {
    view->AttachImage(MakePattern24(100, 50), {}, 1, 1);
    // Centring gives a left edge of (300 - 100) / 2 = 100 and a top of (200 - 50) / 2 = 75. QRect
    // includes its bottom-right point, hence 199,124.
    EXPECT_EQ(view->GetImageRect(), QRect(QPoint(100, 75), QPoint(199, 124)));
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
    QPoint p(110, 80);
    ASSERT_TRUE(view->ClientToImagePoint(p));
    EXPECT_EQ(p, QPoint(10, 5));
    // The picture starts at 100,75. The point 97,72 lies 3 pixels outside on both axes and still
    // counts for the handles, while x 96 is 4 pixels out and misses, so the margin is 3.
    EXPECT_FALSE(view->HitImage({97, 80}));
    EXPECT_TRUE(view->HitImageOrHandles({97, 72}));
    EXPECT_FALSE(view->HitImageOrHandles({96, 80}));

    // At 4/1 the picture is 400 x 200. It is wider than the client, so it starts at 0 instead of
    // being centred, and the rest is reached by scrolling.
    view->Zooming().SetZoom(4, 1);
    EXPECT_EQ(view->GetImageRect().topLeft(), QPoint(0, 0));
    EXPECT_EQ(view->GetImageRect().size(), QSize(400, 200));
    EXPECT_GT(view->horizontalScrollBar()->maximum(), 0) << "scrolls horizontally";

    // Requests beyond the limits are pulled to the nearest one, 1/20 or 16/1, and stepping in at
    // the upper limit changes nothing.
    view->Zooming().SetZoom(1, 25);
    EXPECT_EQ(view->Zooming().Zoom(), (ZoomRatio{1, 20}));
    view->Zooming().SetZoom(17, 1);
    EXPECT_EQ(view->Zooming().Zoom(), (ZoomRatio{16, 1}));
    view->Zooming().ZoomIn();
    EXPECT_EQ(view->Zooming().Zoom(), (ZoomRatio{16, 1}));
}

TEST_F(SmallViewTest, SelectionClampsAndDropsWhenEmpty) {
    view->AttachImage(MakePattern24(100, 50), {}, 1, 1);
    // Corners are clipped to the 100 x 50 picture: -5 becomes 0, 120 becomes 100 and 60 becomes
    // 50. The next rectangle runs from x 10 back to 5, so its width is negative, and it clears the
    // selection rather than being turned round.
    view->SetSelection(QRectF(QPointF(-5, 10), QPointF(120, 60)));
    EXPECT_TRUE(view->Flags() & ViewFlags::Selection);
    EXPECT_EQ(view->Selection(), QRectF(QPointF(0, 10), QPointF(100, 50)));
    view->SetSelection(QRectF(QPointF(10, 10), QPointF(5, 40)));
    EXPECT_FALSE(view->Flags() & ViewFlags::Selection);
    frame->OnCommand(cmd::ID_EDIT_SELECT_ALL);
    // A mode command also changes the process-wide default mode, which new views start in. The
    // Track command at the end therefore both checks this and restores the default.
    view->OnCommand(cmd::ID_MODE_RECT_SELECT);
    EXPECT_EQ(view->Mode(), ViewMode::ImageSelect);
    EXPECT_FALSE(view->Flags() & ViewFlags::Selection) << "Image Select drops the selection";
    EXPECT_EQ(DefaultViewMode(), ViewMode::ImageSelect);
    view->OnCommand(cmd::ID_MODE_TRACK);
    EXPECT_EQ(DefaultViewMode(), ViewMode::Track);
}

TEST_F(SmallViewTest, TrackModePansWithTheLeftButton) {
    view->AttachImage(MakePattern24(1000, 1000), {}, 1, 1);
    view->OnCommand(cmd::ID_MODE_TRACK);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, {150, 100});
    // A move event names no button of its own; the held left button appears only in the set of
    // pressed buttons. Dragging from 150,100 to 110,70 pulls the picture 40 left and 30 up, so the
    // scroll position becomes 40,30.
    QMouseEvent move(QEvent::MouseMove, QPointF(110, 70), view->viewport()->mapToGlobal(QPointF(110, 70)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, {110, 70});
    EXPECT_EQ(view->ScrollPosition(), QPoint(40, 30));
}

TEST_F(SmallViewTest, LosingTheApplicationInputEndsAPanInProgress) {
    view->AttachImage(MakePattern24(1000, 1000), {}, 1, 1);
    view->OnCommand(cmd::ID_MODE_TRACK);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, {150, 100});
    // Sent rather than posted, so the pan has ended before the move arrives. The move still
    // reports the left button as held, which shows that the view relies on its own pan state and
    // not on the button alone.
    SendScopeMessage(view, msg::MSG_CANCEL_MOUSE);
    QMouseEvent move(QEvent::MouseMove, QPointF(110, 70), view->viewport()->mapToGlobal(QPointF(110, 70)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    EXPECT_EQ(view->ScrollPosition(), QPoint(0, 0)) << "the cancelled pan moves nothing";
}

TEST_F(SmallViewTest, PaletteImagesPaintThroughTheirColourTable) {
    auto dib = std::make_unique<PackedDib>(PackedDib::Create(64, 64, 8));
    // RGBQUAD lists blue, green, red, so 10, 20, 30 must appear on screen as red 30, green 20,
    // blue 10. Each pixel holds index 7, so a wrong table lookup or swapped channels would show at
    // the centre.
    dib->colorTable()[7] = RGBQUAD{10, 20, 30, 0};
    for (int y = 0; y < 64; ++y)
        std::memset(dib->row(y), 7, 64);
    view->AttachImage(std::move(dib), {}, 1, 2);
    QApplication::processEvents();
    const QImage shot = view->viewport()->grab().toImage();
    EXPECT_EQ(view->DisplayCopy().CurrentSource(), ViewDisplayCopy::Source::Image)
        << "never copied for display";
    const QRect r = view->GetImageRect();
    EXPECT_EQ(shot.pixel(r.center()), qRgb(30, 20, 10));
}

} // namespace

namespace {

double Micrometres() {
    return 1e6;
}

TEST_F(ImageWindowTest, CalibratedRulerFollowsTheLengthUnit) {
    // The provider is process-wide and is reset to null after the tick checks, so that later tests
    // do not measure in this unit.
    SetLengthUnitProviderForTesting(&Micrometres);
    view->AttachImage(MakePattern24(4000, 3000), {}, 1, 1, false, 1e6);
    PostScopeMessage(frame, msg::MSG_FRAME_CREATED);
    QApplication::processEvents();
    CScopeRuler* ruler = frame->VerticalRuler();
    EXPECT_EQ(ruler->Calibration(), 1e6);
    int exponent = 0;
    // The vertical ruler starts level with the view, so its origin is used as it is, without the
    // thickness added for the horizontal ruler. The last argument is an output that receives the
    // exponent.
    const auto ticks = CalibratedRulerTicks(1e6, 1e6, {1, 1}, ruler->Origin().y(), ruler->height(), exponent);
    EXPECT_EQ(exponent, 2);
    const QImage shot = ruler->grab().toImage();
    const QColor ink = ruler->palette().color(QPalette::ButtonText);
    const int T = frame->RulerThickness();
    ASSERT_GT(ticks.size(), 20u);
    for (const RulerTick& t : ticks)
        EXPECT_EQ(shot.pixelColor(T - 1, t.position), ink) << t.position;
    SetLengthUnitProviderForTesting(nullptr);
    // The grey area defaults to the middle third in each direction: x from 1333.3 to 2666.7 and y
    // from 1000 to 2000 for this picture.
    EXPECT_EQ(view->GreyArea(), QRectF(QPointF(4000 / 3.0f, 1000), QPointF(4000 - 4000 / 3.0f, 2000)));
}

TEST_F(ImageWindowTest, RulerMenuCarriesTheGridCommands) {
    const auto menu = frame->HorizontalRuler()->BuildContextMenu(false);
    std::vector<int> ids;
    // The search descends into submenus as well. Actions without data, which carry no command, are
    // left out before the ids are compared.
    for (QAction* a : menu->findChildren<QAction*>())
        if (a->data().isValid())
            ids.push_back(a->data().toInt());
    for (int id : {cmd::ID_GRID_SETTINGS, cmd::ID_GRID_NONE, cmd::ID_GRID_AUTO, cmd::ID_GRID_MANUAL,
                   cmd::ID_GRID_DIVIDE, cmd::ID_GRID_REMOVE_ALL, cmd::ID_GRID_ADD_PRESET,
                   cmd::ID_GRID_PRESET_MANAGEMENT, cmd::ID_GRID_NO_PRESET})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
}

} // namespace

namespace {

TEST_F(ImageWindowTest, ZoomMenuItemsDriveTheView) {
    view->AttachImage(MakePattern24(4000, 3000), {}, 1, 1);
    const auto menu = BuildImageZoomMenu();
    int count = 0;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        ++count;
        frame->OnCommand(a->data().toInt());
        // Zero means that the command is not a percentage, so other zoom items are run and counted
        // but their resulting zoom is not compared. Percentages are clamped in the expectation
        // just as the view clamps them.
        if (const int p = ZoomPercentOfCommand(a->data().toInt())) {
            EXPECT_EQ(view->Zooming().Zoom(), ClampZoom({p, 100})) << a->text().toStdString();
        }
    }
    EXPECT_EQ(count, 13);
}

} // namespace

namespace {

// Fills a square of the picture, standing in for what a later subsystem draws.
class SquareOverlay : public ViewOverlay {
public:
    bool on = true;
    // The view asks this each time HasOverlay() is called, so flipping the flag takes effect
    // without setting the overlay again.
    bool HasSomethingToDraw(const ImageWindow&) const override { return on; }
    // The painter's origin is the picture's corner and its units are screen pixels, not image
    // pixels. At 1/4 zoom the square still covers 10 to 29 on screen, which is why the test finds
    // magenta at 15,15 and the red of the picture at 45,45.
    void Draw(QPainter& painter, const ImageWindow&) override {
        painter.fillRect(10, 10, 20, 20, Qt::magenta);
    }
};

TEST_F(ImageWindowTest, OverlaysSwitchToCompositionAndDrawAtThePicture) {
    view->AttachImage(MakePattern24(4000, 3000), {}, 4, 1);
    auto square = std::make_shared<SquareOverlay>();
    square->on = false;
    view->SetOverlay(ViewOverlay::MeasurementLayers, square);
    EXPECT_FALSE(view->HasOverlay()) << "an overlay with nothing to draw keeps the plain path";
    square->on = true;
    EXPECT_TRUE(view->HasOverlay());
    const QImage shot = Grab();
    const QPoint at = view->GetImageRect().topLeft() - view->ScrollPosition() + QPoint(15, 15);
    EXPECT_EQ(shot.pixel(at), QColor(Qt::magenta).rgb());
    EXPECT_EQ(shot.pixel(at + QPoint(30, 30)), qRgb(200, 0, 0));
    view->SetOverlay(ViewOverlay::MeasurementLayers, nullptr);
    EXPECT_FALSE(view->HasOverlay());
}

TEST_F(ImageWindowTest, MeasuringCursorLinesSurviveARepaint) {
    view->AttachImage(MakePattern24(4000, 3000), {}, 4, 1);
    MutableAppSettings().measuringCursorLines = 0;
    // The reference shot is taken before the lines are shown. Differences at 200,40 and 40,150
    // prove the vertical and horizontal lines, equality at 201,40 shows that the line does not
    // spread to the right, and hiding must bring the old pixel back.
    const QImage plain = Grab();
    view->GridMarkers().ShowCursorLines({200, 150});
    EXPECT_TRUE(view->GridMarkers().CursorLinesShown());
    QImage shot = Grab();
    EXPECT_NE(shot.pixel(200, 40), plain.pixel(200, 40));
    EXPECT_NE(shot.pixel(40, 150), plain.pixel(40, 150));
    EXPECT_EQ(shot.pixel(201, 40), plain.pixel(201, 40));
    view->GridMarkers().HideCursorLines();
    shot = Grab();
    EXPECT_EQ(shot.pixel(200, 40), plain.pixel(200, 40));
    MutableAppSettings().measuringCursorLines = -1;
}

} // namespace

namespace {

TEST(LiveAutoGridTest, DrawsGridColourAtEveryTenthTick) {
    // The live geometry is shared by the process, so it is cleared before and after. Video and
    // largest size are set equal here, and the target rectangle matches them.
    ResetLiveGeometry();
    LiveGeometry().videoWidth = LiveGeometry().largestWidth = 400;
    LiveGeometry().videoHeight = LiveGeometry().largestHeight = 300;
    MutableAppSettings().gridColor = 0x00FF0000; // blue as COLORREF
    QImage canvas(400, 300, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
        // The inner block ends the painter before the canvas is read.
        QPainter p(&canvas);
        DrawLiveAutoGrid(p, QRect(0, 0, 400, 300));
    }
    // 100,50 lies on the vertical line at x 100 and 50,200 on the horizontal line at y 200. The
    // black pixel at 150,150 shows that no line falls halfway between.
    EXPECT_EQ(canvas.pixel(100, 50), qRgb(0, 0, 255));
    EXPECT_EQ(canvas.pixel(50, 200), qRgb(0, 0, 255));
    EXPECT_EQ(canvas.pixel(150, 150), qRgb(0, 0, 0));
    MutableAppSettings().gridColor = 255;
    ResetLiveGeometry();
}

TEST_F(ImageWindowTest, RightButtonDropsTheSelectionInImageSelect) {
    view->AttachImage(MakePattern24(400, 300), {}, 1, 1);
    view->OnCommand(cmd::ID_MODE_RECT_SELECT);
    // Selecting comes after the mode command, because entering Image Select drops any selection
    // and the right click would then have nothing to remove.
    frame->OnCommand(cmd::ID_EDIT_SELECT_ALL);
    QTest::mousePress(view->viewport(), Qt::RightButton, {}, {50, 50});
    EXPECT_FALSE(view->Flags() & ViewFlags::Selection);
    view->Document().SetMeasurementsModified(true);
    EXPECT_TRUE(view->Flags() & ViewFlags::MeasurementsModified);
    // The mode command above also changed the default for new views, so Track is restored for
    // later tests.
    view->OnCommand(cmd::ID_MODE_TRACK);
}

} // namespace

namespace {

TEST(ScopeViewFileTest, AFileNameTitlesTheWindowAndCountsAsSaved) {
    auto frame = CreateImageFrame(FrameKind::Image, 130);
    CScopeView* view = frame->View();
    ASSERT_NE(view, nullptr);
    auto image = std::make_unique<PackedDib>(PackedDib::Create(40, 30, 24));
    ASSERT_NE(view->AttachImage(std::move(image)), nullptr);
    EXPECT_TRUE(frame->windowTitle().endsWith(u'*')) << "an untitled image is unsaved";
    // Giving the document a path both names and saves it: the title becomes the file name without
    // its folder and loses the star, while ViewPath() keeps the full path. The space in the name
    // must survive in both.
    view->Document().SetPath(QStringLiteral("/data/run/slide 3.tif"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("slide 3.tif"));
    EXPECT_EQ(frame->ViewPath(), QStringLiteral("/data/run/slide 3.tif"));
    EXPECT_TRUE(frame->HasView());
}

} // namespace
