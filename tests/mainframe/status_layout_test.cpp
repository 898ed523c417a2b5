/*
 * Tests how the status bar picks its panes and how wide they become. A StatusLayoutState receives
 * layout messages and answers whether to rebuild the bar and recompute docking, while current()
 * gives the recorded layout. That record carries over from message to message, so the order of
 * calls within a test matters. The pane functions are tested on plain values, with a text measure
 * supplied by the test instead of a real font.
 */
#include "mainframe/status_layout.h"
#include "platform/command_ids.h"
#include "platform/main_messages.h"
#include "platform/status_pane_ids.h"
#include "sdk/lngx/lngx.h"

#include <gtest/gtest.h>

namespace {

using namespace msg;

TEST(StatusLayoutRules, ImageDeactivationRecordsLayoutWithoutRebuilding) {
    StatusLayoutState s;
    EXPECT_TRUE(s.OnMessage(MSG_STATUS_VIDEO, 1, true).rebuild);
    // The second argument 0 reports a deactivation. The image layout is recorded here although the
    // bar was not rebuilt for it, and that record is what suppresses the activation below.
    const StatusLayoutDecision d = s.OnMessage(MSG_STATUS_IMAGE, 0, true);
    EXPECT_FALSE(d.rebuild);
    EXPECT_TRUE(d.recomputeDocking);
    EXPECT_EQ(s.current(), StatusLayout::Image);
    // The bar still shows the video panes, but a later image activation is ignored ...
    EXPECT_FALSE(s.OnMessage(MSG_STATUS_IMAGE, 1, true).rebuild);
    // ... until another layout is selected.
    EXPECT_TRUE(s.OnMessage(MSG_STATUS_BROWSE, 1, true).rebuild);
    EXPECT_TRUE(s.OnMessage(MSG_STATUS_IMAGE, 1, true).rebuild);
}

TEST(StatusLayoutRules, OtherDeactivationsLeaveTheRecordedLayout) {
    StatusLayoutState s;
    s.OnMessage(MSG_STATUS_IMAGE, 1, true);
    // A video window going inactive after an image took over must not overwrite the image layout.
    const StatusLayoutDecision d = s.OnMessage(MSG_STATUS_VIDEO, 0, true);
    EXPECT_FALSE(d.rebuild);
    EXPECT_EQ(s.current(), StatusLayout::Image);
}

TEST(StatusLayoutRules, IdleOnlyWithoutActiveChild) {
    StatusLayoutState s;
    s.OnMessage(MSG_STATUS_IMAGE, 1, true);
    // The third argument tells whether a child window is active; with one active, the idle message
    // changes nothing.
    EXPECT_FALSE(s.OnMessage(MSG_STATUS_IDLE, 0, true).rebuild);
    EXPECT_EQ(s.current(), StatusLayout::Image);
    EXPECT_TRUE(s.OnMessage(MSG_STATUS_IDLE, 0, false).rebuild);
    EXPECT_EQ(s.current(), StatusLayout::Idle);
}

TEST(StatusLayoutRules, MessagesDuringChildCreationAreIgnored) {
    StatusLayoutState s;
    s.setCreatingChild(true);
    // A message in this phase is dropped, not queued: the layout stays Idle, and the message has
    // to be sent again once the flag is cleared.
    const StatusLayoutDecision d = s.OnMessage(MSG_STATUS_VIDEO, 1, true);
    EXPECT_FALSE(d.rebuild);
    EXPECT_FALSE(d.recomputeDocking);
    EXPECT_EQ(s.current(), StatusLayout::Idle);
    s.setCreatingChild(false);
    EXPECT_TRUE(s.OnMessage(MSG_STATUS_VIDEO, 1, true).rebuild);
}

TEST(StatusLayoutRules, VideoWithTwoRebuildsEvenWhenShown) {
    StatusLayoutState s;
    s.OnMessage(MSG_STATUS_VIDEO, 1, true);
    EXPECT_FALSE(s.OnMessage(MSG_STATUS_VIDEO, 1, true).rebuild);
    // A value of 1 is ignored for the layout already recorded, while 2 forces the rebuild.
    EXPECT_TRUE(s.OnMessage(MSG_STATUS_VIDEO, 2, true).rebuild);
    EXPECT_FALSE(s.OnMessage(12345, 1, true).rebuild); // not a layout message
}

TEST(StatusLayoutPanes, IdleLayoutIsTheWindowsOwn) {
    const std::vector<StatusPaneSpec> idle = IdleStatusPanes();
    ASSERT_EQ(idle.size(), 1u);
    EXPECT_EQ(idle[0].id, status_pane::Idle);
    EXPECT_TRUE(idle[0].stretch);
    EXPECT_EQ(idle[0].icon, 101);
}

TEST(StatusLayoutPanes, WidthsOfEachKind) {
    // The two-letter unit sets the unit pane's text width, 2 * 7, and makes "px: 0" five
    // characters long for the magnification pane.
    lngx_load_text_for_testing(QStringLiteral("ids_pixel = px\n"));
    PaneMetrics m;
    // Proportional gives 200 * 1120 / 968 = 231.4, cut to 231, and Per1024 gives 512 * 1120 / 1024
    // = 560. At 192 dpi the 24 pixel text margin doubles to 48, but the Fixed 256 is not scaled.
    m.maximizedWidth = 1120;
    m.dpiX = 192;
    // Seven pixels a character keeps the expected widths independent of installed fonts.
    m.textWidth = [](const QString& s) { return static_cast<int>(s.size()) * 7; };
    std::vector<StatusPaneSpec> specs = {StatusPane(1, PaneWidthKind::Fixed, 256),
                                         StatusPane(2, PaneWidthKind::Proportional, 200),
                                         StatusPane(3, PaneWidthKind::Per1024, 512),
                                         StatusPane(4, PaneWidthKind::Measured, 0, QStringLiteral("12345")),
                                         StatusPane(5, PaneWidthKind::Unit, 0),
                                         StatusPane(6, PaneWidthKind::Magnification, 0),
                                         StatusPane(7, PaneWidthKind::Temperature, 0)};
    const std::vector<int> w = ComputePaneWidths(specs, m);
    // Proportional: 200 of the 968 base pixels; the magnification's widest label is "px: 0".
    EXPECT_EQ(w, (std::vector<int>{256, 231, 560, 5 * 7 + 48, 48 + 2 * 7, 5 * 7 + 32 + 48, 32 + 8}));
}

TEST(StatusLayoutPanes, StitchSlotsAndSerText) {
    EXPECT_EQ(StitchIconSlot(1), 1);
    EXPECT_EQ(StitchIconSlot(4), 2);
    EXPECT_EQ(StitchIconSlot(0), 0);
    EXPECT_EQ(StitchIconSlot(5), 0);
    EXPECT_EQ(StitchIconSlot(-1), 0);
    // The resource numbers do not follow slot order: slot 2 is 178 and slot 3 is 177, so they
    // cannot be had by adding the slot to a base.
    EXPECT_EQ(StitchIconResource(1), 176);
    EXPECT_EQ(StitchIconResource(2), 178);
    EXPECT_EQ(StitchIconResource(3), 177);
    // The frame index counts from 0, the text from 1.
    EXPECT_EQ(SerFrameText(0, 250), u"1 / 250");
}

TEST(StatusLayoutPanes, NewChildMessages) {
    EXPECT_EQ(StatusMessageForNewChild(ChildFrameClass::PlaybackFrame), MSG_STATUS_VIDEO);
    EXPECT_EQ(StatusMessageForNewChild(ChildFrameClass::VideoFrame), MSG_STATUS_VIDEO);
    EXPECT_EQ(StatusMessageForNewChild(ChildFrameClass::SerFrame), MSG_STATUS_IMAGE);
    EXPECT_EQ(StatusMessageForNewChild(ChildFrameClass::StitchFrame), MSG_STATUS_STITCH);
    EXPECT_EQ(StatusMessageForNewChild(ChildFrameClass::EdfFrame), MSG_STATUS_EDF);
    EXPECT_EQ(StatusMessageForNewChild(ChildFrameClass::BrowseFrame), MSG_STATUS_BROWSE);
    EXPECT_EQ(StatusMessageForNewChild(ChildFrameClass::ThumbnailFrame), MSG_STATUS_THUMBNAIL);
    // There may be no message for a child, so a caller must check the optional before using it.
    EXPECT_FALSE(StatusMessageForNewChild(ChildFrameClass::Other).has_value());
}

} // namespace
