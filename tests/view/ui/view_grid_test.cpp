// Grid lines dragged from the rulers, the ruler menu, commands from the main window, gestures and the
// window-lifetime state of a view.

#include "config/app_identity.h"
#include "document/image_window.h"
#include "document/live_geometry.h"
#include "document/ui/view_history.h"
#include "document/ui/view_notifications.h"
#include "files/document_factory.h"
#include "mainframe/main_host.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "sdk/lngx/lngx.h"
#include "view/ui/image_window_services.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_ruler.h"
#include "view/ui/scope_view.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kRuler = QStringLiteral("Ruler");

// Delivers the event at once, past the window system, so the test can check its effect on the next
// line. Press and release name the button that changed, a move names none; buttons is the state
// after the event, hence Left for a move within a drag and none for the release.
void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// A 300 x 200 view showing a 400 x 300 image at 1:1 (so it scrolls and starts at document 0).
class GridDragTest : public ::testing::Test {
protected:
    // The grid mode is written to the profile before the frame is made, as the view picks it up
    // from there. The created message is posted, not sent, so processEvents() has to run before
    // the rulers are used, and T replaces its default with the frame's real ruler thickness.
    void Open(int gridMode) {
        AppProfile().WriteInt(kRuler, QStringLiteral("Grid"), gridMode);
        frame = new CScopeFrame(FrameKind::Image, 130);
        frame->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        frame->resize(320, 220);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        view = frame->View();
        view->AttachImage(std::make_unique<PackedDib>(PackedDib::Create(400, 300, 24)), {}, 1, 1);
        PostScopeMessage(frame, msg::MSG_FRAME_CREATED);
        QApplication::processEvents();
        T = frame->RulerThickness();
    }
    // Deletes the frame first, so that a value it might still store is overwritten or removed
    // afterwards and the next test starts with the grid off and no stored lines.
    void TearDown() override {
        delete frame;
        AppProfile().WriteInt(kRuler, QStringLiteral("Grid"), 0);
        AppProfile().RemoveKey(kRuler, QStringLiteral("GridLineV2"));
    }
    // Drags on a ruler from `from` to `to` (ruler coordinates) and releases there.
    void Drag(CScopeRuler* ruler, QPoint from, QPoint to) {
        SendMouse(ruler, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        SendMouse(ruler, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        SendMouse(ruler, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    std::vector<GridLine> Stored() {
        QByteArray bytes;
        AppProfile().GetBinary(kRuler, QStringLiteral("GridLineV2"), &bytes);
        return GridLinesFromBytes(bytes);
    }

    CScopeFrame* frame = nullptr;
    CScopeView* view = nullptr;
    int T = 20;
};

// A drag that starts at the end of a ruler next to the corner makes a new line: at T + 2 on the
// horizontal ruler, at 1 on the vertical one. The horizontal ruler begins T pixels left of the
// view, so T is subtracted there, (T + 120) - T = 120, while y 77 is taken as it is.
TEST_F(GridDragTest, NewLinesComeFromTheRulersInnerEnds) {
    Open(2);
    CScopeRuler* h = frame->HorizontalRuler();
    CScopeRuler* v = frame->VerticalRuler();
    // Horizontal ruler x = T + 120 lies over view x 120: image column 120 at 1:1.
    Drag(h, {T + 2, 10}, {T + 120, 10});
    ASSERT_EQ(view->GridMarkers().GridLines().size(), 1u);
    EXPECT_EQ(view->GridMarkers().GridLines()[0].flags, GridLineFlags::Vertical);
    EXPECT_EQ(view->GridMarkers().GridLines()[0].position, 120);
    // The vertical ruler starts at the view's top: its y is the view's y.
    Drag(v, {10, 1}, {10, 77});
    ASSERT_EQ(view->GridMarkers().GridLines().size(), 2u);
    EXPECT_EQ(view->GridMarkers().GridLines()[1].flags, 0u);
    EXPECT_EQ(view->GridMarkers().GridLines()[1].position, 77);
    EXPECT_EQ(Stored().size(), 2u) << "every change is saved";
    EXPECT_TRUE(view->HasOverlay());
    // The ruler reports the line at its screen position.
    const std::vector<int> xs = view->GridMarkers().GetVerticalGridLineXs();
    ASSERT_EQ(xs.size(), 1u);
    // The x values are global, so they are mapped back into the ruler before comparing; column 120
    // of the picture must come out as T + 120 there.
    EXPECT_EQ(h->mapFromGlobal(QPoint(xs[0], 0)).x(), T + 120);
}

TEST_F(GridDragTest, AMovedLineFollowsAndOneDroppedOutsideGoes) {
    Open(2);
    view->GridMarkers().SetGridLines({{GridLineFlags::Vertical, 50, 0}, {GridLineFlags::Vertical, 90, 0}});
    CScopeRuler* h = frame->HorizontalRuler();
    // The press is one pixel beside the line at 90 and still takes hold of it instead of making a
    // new one. The dragged line keeps its index, so it is element 1 that becomes 150.
    Drag(h, {T + 91, 12}, {T + 150, 12});
    ASSERT_EQ(view->GridMarkers().GridLines().size(), 2u);
    EXPECT_EQ(view->GridMarkers().GridLines()[1].position, 150);
    // The corner left of the ruler's start is ignored: the line stays where the last move put it.
    SendMouse(h, QEvent::MouseButtonPress, {T + 50, 12}, Qt::LeftButton, Qt::LeftButton);
    // The moves are sent singly here because Drag() makes only one: the first puts the line at 30,
    // the second reaches T - 10, which lies in the corner.
    SendMouse(h, QEvent::MouseMove, {T + 30, 12}, Qt::NoButton, Qt::LeftButton);
    SendMouse(h, QEvent::MouseMove, {T - 10, 12}, Qt::NoButton, Qt::LeftButton);
    SendMouse(h, QEvent::MouseButtonRelease, {T - 10, 12}, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(view->GridMarkers().GridLines().size(), 2u);
    EXPECT_EQ(view->GridMarkers().GridLines()[0].position, 30);
    // Released on the picture's left edge (not strictly inside): removed.
    Drag(h, {T + 30, 12}, {T, 12});
    ASSERT_EQ(view->GridMarkers().GridLines().size(), 1u);
    EXPECT_EQ(view->GridMarkers().GridLines()[0].position, 150);
    EXPECT_EQ(Stored().size(), 1u);
}

TEST_F(GridDragTest, PressesOutsideTheManualGridDoNothing) {
    Open(1);
    Drag(frame->HorizontalRuler(), {T + 2, 10}, {T + 120, 10});
    EXPECT_FALSE(frame->HorizontalRuler()->Dragging());
    EXPECT_TRUE(view->GridMarkers().GridLines().empty());
}

TEST_F(GridDragTest, DraggedLineIsPaintedInTheView) {
    Open(2);
    CScopeRuler* h = frame->HorizontalRuler();
    SendMouse(h, QEvent::MouseButtonPress, {T + 2, 10}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(h, QEvent::MouseMove, {T + 100, 10}, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(view->GridMarkers().GridDragShown());
    // Taken while the button is still down, so the picture contains the drag line and not a
    // finished one. The view shows image column 100 at x 100 and the ruler's T + 100 lies over it;
    // x 104 tests the untouched black next to it.
    const QImage shot = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The picture is black; the inverted drag line is white.
    EXPECT_EQ(shot.pixel(100, 50), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(104, 50), qRgb(0, 0, 0));
    SendMouse(h, QEvent::MouseButtonRelease, {T + 100, 10}, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(view->GridMarkers().GridDragShown());
    const QImage after = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(after.pixel(100, 50), qRgb(255, 0, 0)) << "the new line in the grid colour";
}

TEST(GridLineStoreTest, StoredLinesBelongToTheirMode) {
    const std::vector<GridLine> three = {{1, 10, 0}, {0, 20, 0}, {1, 30, 0}};
    AppProfile().WriteBinary(kRuler, QStringLiteral("GridLineV2"), GridLinesToBytes(three));
    // Both rounds read the same stored bytes. Mode 2 takes all three lines, mode 3 takes none of
    // them. A fresh frame is needed each time, because the lines are read at the first show.
    for (int mode : {2, 3}) {
        AppProfile().WriteInt(kRuler, QStringLiteral("Grid"), mode);
        CScopeFrame frame(FrameKind::Image, 130);
        frame.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        frame.show(); // the view takes the stored lines when it is first shown
        EXPECT_EQ(frame.View()->GridMarkers().GridLines().size(), mode == 2 ? 3u : 0u) << "mode " << mode;
    }
    AppProfile().WriteInt(kRuler, QStringLiteral("Grid"), 0);
    AppProfile().RemoveKey(kRuler, QStringLiteral("GridLineV2"));
}

void FakeUnitMenu(QMenu* menu) {
    menu->addAction(QStringLiteral("pixel"))->setData(int(cmd::ID_UNIT_FIRST));
}

// The argument chooses the layout: false gives units, angle and a grid submenu, true puts the grid
// items at the top level and leaves out the angle entry. Entries are recognised by command id, so
// the test does not depend on their texts. The menu builder is process-wide and is reset at the
// end.
TEST(RulerMenuTest, UnitsAngleAndGridsOrTheGridsAloneInAstronomyMode) {
    CScopeFrame frame(FrameKind::Image, 130);
    SetRulerUnitMenuBuilderForTesting(&FakeUnitMenu);
    auto menu = frame.HorizontalRuler()->BuildContextMenu(false);
    const QList<QAction*> top = menu->actions();
    ASSERT_EQ(top.size(), 3);
    ASSERT_NE(top[0]->menu(), nullptr);
    EXPECT_EQ(top[0]->menu()->actions().front()->data().toInt(), int(cmd::ID_UNIT_FIRST));
    EXPECT_EQ(top[1]->data().toInt(), int(cmd::ID_ANGLE_UNIT));
    ASSERT_NE(top[2]->menu(), nullptr);
    EXPECT_EQ(top[2]->menu()->actions().front()->data().toInt(), int(cmd::ID_GRID_SETTINGS));
    auto astro = frame.HorizontalRuler()->BuildContextMenu(true);
    EXPECT_EQ(astro->actions().front()->data().toInt(), int(cmd::ID_GRID_SETTINGS)) << "grid items directly";
    EXPECT_EQ(astro->findChild<QAction*>(QString::number(cmd::ID_ANGLE_UNIT)), nullptr);
    SetRulerUnitMenuBuilderForTesting(nullptr);
}

TEST(FrameCommandTest, MainWindowCommandsReachTheViewThroughTheChildsWidget) {
    CScopeFrame frame(FrameKind::Image, 130);
    frame.resize(600, 500);
    frame.View()->AttachImage(std::make_unique<PackedDib>(PackedDib::Create(4000, 3000, 24)), {}, 1, 1);
    // What the main window does with a menu command: send it to the active child's widget.
    EXPECT_TRUE(SendScopeMessage(frame.widget(), msg::MSG_COMMAND, cmd::ID_ZOOM_25));
    EXPECT_EQ(frame.View()->Zooming().Zoom(), (ZoomRatio{25, 100}));
    EXPECT_TRUE(SendScopeMessage(frame.widget(), msg::MSG_COMMAND, cmd::ID_ZOOM_IN));
    EXPECT_EQ(frame.View()->Zooming().Zoom(), (ZoomRatio{3, 10}));
    EXPECT_FALSE(SendScopeMessage(frame.widget(), msg::MSG_COMMAND, cmd::ID_RESET_LAYOUT))
        << "not the window's: the main window runs it";
}

TEST(FrameCloseTest, CompositeOutputRefusesToCloseButTheStripClosesIt) {
    QString shown;
    CScopeFrame::SetErrorBoxForTesting([&](QWidget*, const QString& text) { shown = text; });
    auto* frame = new CScopeFrame(FrameKind::Image, 130);
    // Both attempts to close are followed by isVisible(), so the frame must survive them and is
    // deleted by hand at the end.
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    frame->show();
    frame->View()->Document().SetCompositeOutput(true);
    EXPECT_FALSE(frame->close());
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_TRUE(frame->isVisible());
    shown.clear();
    SendScopeMessage(frame, msg::MSG_CLOSE_FRAME);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(shown.isEmpty()) << "closed without the lock check";
    delete frame;
    CScopeFrame::SetErrorBoxForTesting({});
}

TEST(CrossCircleTest, ALiveViewInAstronomyModeKeepsItsMarkerCentre) {
    const bool was = MutableAppIdentity().astronomyMode;
    MutableAppIdentity().astronomyMode = true;
    const QString s = QStringLiteral("Settings");
    // The keys are removed first, so that the default of -5 coming back proves that nothing was
    // written; a value stored earlier would hide that.
    AppProfile().RemoveKey(s, QStringLiteral("ptxDrawCrossCircle"));
    AppProfile().RemoveKey(s, QStringLiteral("ptyDrawCrossCircle"));
    { CScopeFrame frame(FrameKind::Video, 118); } // no centre set: nothing written
    EXPECT_EQ(AppProfile().GetInt(s, QStringLiteral("ptxDrawCrossCircle"), -5), -5);
    {
        CScopeFrame frame(FrameKind::Video, 118);
        frame.View()->GridMarkers().SetCrossCircleCentre({320, 240});
    }
    EXPECT_EQ(AppProfile().GetInt(s, QStringLiteral("ptxDrawCrossCircle"), -5), 320);
    EXPECT_EQ(AppProfile().GetInt(s, QStringLiteral("ptyDrawCrossCircle"), -5), 240);
    MutableAppIdentity().astronomyMode = was;
}

TEST(ViewStateTest, MarkersAndTheAutofocusZoneNeedTheComposition) {
    CScopeFrame frame(FrameKind::Video, 118);
    CScopeView* view = frame.View();
    EXPECT_FALSE(view->HasOverlay());
    view->GridMarkers().SetMarkerMode(2);
    EXPECT_TRUE(view->HasOverlay());
    // The marker is switched off before the zone goes on, so the second true comes from the zone
    // alone. Zone -1 means none, after which nothing is left to lay over the picture.
    view->GridMarkers().SetMarkerMode(0);
    view->GridMarkers().SetAfZone(4);
    EXPECT_TRUE(view->GridMarkers().AfZoneShown());
    EXPECT_TRUE(view->HasOverlay());
    view->GridMarkers().SetAfZone(-1);
    EXPECT_FALSE(view->HasOverlay());
}

TEST(GestureTest, TouchpadPinchZoomsInTenPercentSteps) {
    CScopeFrame frame(FrameKind::Image, 130);
    frame.resize(600, 500);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    CScopeView* view = frame.View();
    view->AttachImage(std::make_unique<PackedDib>(PackedDib::Create(800, 600, 24)), {}, 1, 1);
    QWidget* vp = view->viewport();
    // Builds a two-finger touchpad gesture at one fixed point; for a zoom the value is the change
    // of scale since the last event, so 0.05 stands for a factor of 1.05.
    auto send = [&](Qt::NativeGestureType type, double value) {
        QNativeGestureEvent e(type, QPointingDevice::primaryPointingDevice(), 2, QPointF(50, 50),
                              QPointF(50, 50), QPointF(vp->mapToGlobal(QPoint(50, 50))), value, QPointF());
        QApplication::sendEvent(vp, &e);
    };
    send(Qt::BeginNativeGesture, 0);
    send(Qt::ZoomNativeGesture, 0.05);
    EXPECT_EQ(view->Zooming().Zoom(), (ZoomRatio{1, 1})) << "less than one step";
    send(Qt::ZoomNativeGesture, 0.20); // 1.05 x 1.2 = 1.26
    // The factors of one gesture are multiplied together and the zoom is rounded down to whole
    // tenths: 1.26 shows as 120 %. The first 0.05 changed nothing by itself but still counts
    // towards the product.
    EXPECT_EQ(view->Zooming().Zoom(), (ZoomRatio{120, 100}));
    send(Qt::EndNativeGesture, 0);
    send(Qt::BeginNativeGesture, 0);
    send(Qt::ZoomNativeGesture, -0.5); // 120 % x 0.5 = 60 %
    EXPECT_EQ(view->Zooming().Zoom(), (ZoomRatio{60, 100}));
    send(Qt::EndNativeGesture, 0);
}

} // namespace

namespace {

// One history entry as the service callbacks build it up: the first callback opens it with the
// name, the second counts shows, the third fills in label, kind and whether a picture came along.
struct Recorded {
    QString name;
    QString label;
    bool withImage = false;
    int kind = -2;
    int shows = 0;
};

TEST(ViewHistoryTest, ImagesArriveAsTheFirstStateAndReplacementsAsLabelledOnes) {
    std::vector<Recorded> log;
    // The callbacks are given by position. The second and third write to log.back(), so they rely
    // on the first having been called for this entry before; on an empty log back() would be
    // undefined. The service is process-wide and refers to log, which is why it is taken out at
    // the end.
    SetImageHistoryService({
        [&](const QString& name, ImageWindow&) {
            Recorded r;
            r.name = name;
            log.push_back(r);
        },
        [&](ImageWindow&) { ++log.back().shows; },
        [&](ImageWindow&, const QString& label, const PackedDib* image, int kind) {
            log.back().label = label;
            log.back().withImage = image != nullptr;
            log.back().kind = kind;
            return true;
        },
        {},
    });
    CScopeFrame frame(FrameKind::Image, 130);
    CScopeView* view = frame.View();
    view->AttachImage(nullptr);
    EXPECT_TRUE(log.empty()) << "no image, nothing recorded";
    view->AttachImage(std::make_unique<PackedDib>(PackedDib::Create(8, 8, 24)), {}, 1, 1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].name, view->Document().Title());
    EXPECT_EQ(log[0].shows, 1);
    EXPECT_TRUE(log[0].withImage);
    EXPECT_EQ(log[0].kind, HistoryKind::WholeImage);
    EXPECT_EQ(log[0].label, lngx_string("ids_open"));
    // A replacement opens a second entry, with the caller's label and kind, but passes no picture,
    // unlike the first state, which was recorded with the whole image.
    view->SetImage(std::make_unique<PackedDib>(PackedDib::Create(8, 8, 24)), QStringLiteral("Blur"), 7);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].label, QStringLiteral("Blur"));
    EXPECT_FALSE(log[1].withImage);
    EXPECT_EQ(log[1].kind, 7);
    view->SetImage(std::make_unique<PackedDib>(PackedDib::Create(8, 8, 24)), QStringLiteral("x"),
                   HistoryKind::NotRecorded);
    EXPECT_EQ(log.size(), 2u) << "nothing recorded";
    SetImageHistoryService({});
}

// A view that paints a live frame into the top-left quarter of its still picture.
class LiveInsetView : public CScopeView {
public:
    using CScopeView::CScopeView;
    bool HasOverlay() const override { return true; }
    void DrawLive(QPainter& painter, const QRect& rc) override {
        painter.fillRect(QRect(rc.topLeft(), rc.size() / 2), QColor(0, 255, 255));
    }
};

TEST(ViewSubclassTest, DrawLiveGoesOverTheComposedPicture) {
    QWidget host;
    host.resize(200, 200);
    // The host is declared before the view, so the view is destroyed first and takes itself out of
    // its parent; in the other order the host would delete an object on the stack.
    LiveInsetView view(nullptr, NewImageDocument(FrameKind::Edf), &host);
    view.setGeometry(0, 0, 200, 200);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    auto dib = std::make_unique<PackedDib>(PackedDib::Create(100, 100, 24));
    view.AttachImage(std::move(dib), {}, 1, 1);
    const QImage shot = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Asking for the rectangle keeps the test independent of where the view places a 100 x 100
    // picture. Ten pixels in from the top left lies in the live quarter, ten in from the bottom
    // right outside it, where the black picture must remain.
    const QRect rc = view.GetImageRect();
    EXPECT_EQ(shot.pixel(rc.left() + 10, rc.top() + 10), qRgb(0, 255, 255));
    EXPECT_EQ(shot.pixel(rc.right() - 10, rc.bottom() - 10), qRgb(0, 0, 0));
}

TEST(ViewProfileTest, TftVariantComesFromTheSaveOptionsClamped) {
    // 9 is out of range and comes out as 2; with the key removed the value is 1. Each case makes
    // its own frame after the profile has changed.
    AppProfile().WriteInt(QStringLiteral("Settings"), QStringLiteral("TftCompress"), 9);
    {
        CScopeFrame frame(FrameKind::Image, 130);
        EXPECT_EQ(frame.View()->Document().OptionsTftVariant(), 2);
    }
    AppProfile().RemoveKey(QStringLiteral("Settings"), QStringLiteral("TftCompress"));
    CScopeFrame frame(FrameKind::Image, 130);
    EXPECT_EQ(frame.View()->Document().OptionsTftVariant(), 1);
}

} // namespace

namespace {

// Counts what the image windows ask of the services a module offers.
struct CountingWindowServices final : ImageWindowServices {
    void UpdateVideoScaleBar(ImageWindow&) override { ++scaleBars; }
    void RelabelCounting(ImageWindow&) override { ++relabels; }
    void ShowDarkFieldProgress(unsigned done, unsigned total) override { progress = {done, total}; }
    int scaleBars = 0, relabels = 0;
    std::pair<unsigned, unsigned> progress{0, 0};
};

TEST(FrameServicesTest, LiveWindowsFollowZoomAndUnitsAndCountingFollowsTheCurrentUnit) {
    CountingWindowServices services;
    // The host is given a pointer to a local, so the offer is withdrawn with nullptr before
    // services ends.
    TheMainHost().Offer<ImageWindowServices>(&services);
    int& scaleBars = services.scaleBars;
    int& relabels = services.relabels;
    std::pair<unsigned, unsigned>& progress = services.progress;
    CScopeFrame live(FrameKind::Video, 118);
    CScopeFrame still(FrameKind::Image, 130);
    for (CScopeFrame* f : {&live, &still}) {
        SendScopeMessage(f, msg::MSG_ZOOM_RATIO, 1, 2);
        SendScopeMessage(f, msg::MSG_UNITS_CHANGED, 17);
        SendScopeMessage(f, msg::MSG_UNITS_CHANGED, 18);
    }
    // Two frames get three messages each. The live one counts zoom, 17 and 18, which makes 3, and
    // the still one adds nothing; relabelling answers to just one of the two unit codes, once per
    // frame, which makes 2.
    EXPECT_EQ(scaleBars, 3) << "live window only: zoom and both unit codes";
    EXPECT_EQ(relabels, 2) << "current-unit changes only, in both windows";
    SendScopeMessage(&live, msg::MSG_DARK_FIELD_PROGRESS, 3, 16);
    EXPECT_EQ(progress, (std::pair<unsigned, unsigned>{3, 16}));
    TheMainHost().Offer<ImageWindowServices>(nullptr);
}

TEST(RulerColourTest, OfficeLooksHaveTheirOwnBackground) {
    const QPalette palette;
    // Looks 3 to 6 have fixed colours that differ from one another; look 0 takes the palette's
    // button colour.
    EXPECT_EQ(RulerBackgroundColour(3, palette), QColor(191, 219, 255));
    EXPECT_EQ(RulerBackgroundColour(4, palette), QColor(83, 83, 83));
    EXPECT_EQ(RulerBackgroundColour(5, palette), QColor(208, 212, 221));
    EXPECT_EQ(RulerBackgroundColour(6, palette), QColor(196, 202, 217));
    EXPECT_EQ(RulerBackgroundColour(0, palette), palette.color(QPalette::Button));
}

} // namespace

namespace {

TEST(ViewNotificationsTest, ThumbnailCellsOfImageWindowsAndClosingViews) {
    int cells = 0, closing = 0;
    QObject context; // its end disconnects the counts
    QObject::connect(&ViewNotify(), &ViewNotifications::thumbnailCellChanged, &context,
                     [&](ImageWindow&) { ++cells; });
    QObject::connect(&ViewNotify(), &ViewNotifications::viewClosing, &context,
                     [&](ImageWindow&) { ++closing; });
    {
        CScopeFrame image(FrameKind::Image, 130);
        image.View()->AttachImage(std::make_unique<PackedDib>(PackedDib::Create(8, 8, 24)), {}, 1, 1);
        EXPECT_GE(cells, 1);
        // Attaching may announce more than one change, so the exact count starts here: one redraw
        // adds one, and the later attach and redraw of the Ser frame add none.
        const int before = cells;
        image.View()->RedrawImage();
        EXPECT_EQ(cells, before + 1);
        CScopeFrame ser(FrameKind::Ser, 130);
        ser.View()->AttachImage(std::make_unique<PackedDib>(PackedDib::Create(8, 8, 24)), {}, 1, 1);
        ser.View()->RedrawImage();
        EXPECT_EQ(cells, before + 1) << "only image windows have a strip cell";
    }
    EXPECT_EQ(closing, 2);
}

} // namespace
