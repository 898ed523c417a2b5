#include "mainframe/status_layout.h"
#include "platform/command_ids.h"
#include "platform/main_messages.h"
#include "sdk/lngx/lngx.h"

#include <gtest/gtest.h>

namespace {

using namespace msg;

TEST(StatusLayoutRules, ImageDeactivationRecordsLayoutWithoutRebuilding) {
    StatusLayoutState s;
    EXPECT_TRUE(s.OnMessage(MSG_STATUS_VIDEO, 1, true).rebuild);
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
    const StatusLayoutDecision d = s.OnMessage(MSG_STATUS_VIDEO, 0, true);
    EXPECT_FALSE(d.rebuild);
    EXPECT_EQ(s.current(), StatusLayout::Image);
}

TEST(StatusLayoutRules, IdleOnlyWithoutActiveChild) {
    StatusLayoutState s;
    s.OnMessage(MSG_STATUS_IMAGE, 1, true);
    EXPECT_FALSE(s.OnMessage(MSG_STATUS_IDLE, 0, true).rebuild);
    EXPECT_EQ(s.current(), StatusLayout::Image);
    EXPECT_TRUE(s.OnMessage(MSG_STATUS_IDLE, 0, false).rebuild);
    EXPECT_EQ(s.current(), StatusLayout::Idle);
}

TEST(StatusLayoutRules, MessagesDuringChildCreationAreIgnored) {
    StatusLayoutState s;
    s.setCreatingChild(true);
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
    EXPECT_TRUE(s.OnMessage(MSG_STATUS_VIDEO, 2, true).rebuild);
    EXPECT_FALSE(s.OnMessage(12345, 1, true).rebuild); // not a layout message
}

std::vector<unsigned> Ids(StatusLayout l, bool astronomy) {
    std::vector<unsigned> ids;
    for (const StatusPaneSpec& p : StatusPanesFor(l, astronomy))
        ids.push_back(p.id);
    return ids;
}

TEST(StatusLayoutPanes, PaneIdsOfEachLayout) {
    using V = std::vector<unsigned>;
    EXPECT_EQ(Ids(StatusLayout::Idle, false), (V{122}));
    EXPECT_EQ(Ids(StatusLayout::Image, false), (V{149, 154, 152, 156, 179, cmd::ID_PANE_UNIT, 158}));
    EXPECT_EQ(Ids(StatusLayout::Image, true), (V{149, 154, 152, 156, 179, 159, 158}));
    EXPECT_EQ(Ids(StatusLayout::Video, false),
              (V{140, cmd::ID_PANE_EXPOSURE, 173, 147, cmd::ID_PANE_MAGNIFICATION, cmd::ID_PANE_TEMPERATURE,
                 cmd::ID_PANE_UNIT}));
    EXPECT_EQ(Ids(StatusLayout::Video, true),
              (V{140, cmd::ID_PANE_EXPOSURE, 173, 147, cmd::ID_PANE_TEMPERATURE}));
    EXPECT_EQ(Ids(StatusLayout::Browse, false), (V{141, 144, 142}));
    EXPECT_EQ(Ids(StatusLayout::Thumbnail, false), (V{169}));
    EXPECT_EQ(Ids(StatusLayout::Stitch, false), (V{154, 151, 152}));
    EXPECT_EQ(Ids(StatusLayout::Edf, false), (V{154, 152}));
}

TEST(StatusLayoutPanes, StretchIconsAndTexts) {
    const auto image = StatusPanesFor(StatusLayout::Image, false);
    EXPECT_TRUE(image[0].stretch);
    EXPECT_FALSE(image[1].stretch);
    EXPECT_EQ(image[2].icon, 348);
    EXPECT_EQ(image[5].icon, 222);
    for (const auto& p : image)
        EXPECT_TRUE(p.clearText);
    EXPECT_FALSE(StatusPanesFor(StatusLayout::Thumbnail, false)[0].stretch);
    const auto stitch = StatusPanesFor(StatusLayout::Stitch, false);
    EXPECT_TRUE(stitch[0].clearText);
    EXPECT_FALSE(stitch[1].clearText); // 151 gets "ids_quality"
    EXPECT_EQ(stitch[2].icon, 348);
    EXPECT_EQ(StatusPanesFor(StatusLayout::Video, true)[4].icon, 198);
}

TEST(StatusLayoutPanes, WidthsScaleWithScreenAndDpi) {
    lngx_load_text_for_testing(QStringLiteral("ids_zoom = Zoom\nids_mul = x\n"));
    PaneMetrics m;
    m.maximizedWidth = 1120;
    m.dpiX = 96;
    m.textWidth = [](const QString& s) { return static_cast<int>(s.size()) * 7; };
    m.unitLabelWidth = [] { return 50; };
    auto specs = StatusPanesFor(StatusLayout::Image, false);
    auto w = ComputePaneWidths(specs, m);
    EXPECT_EQ(w[0], 200); // proportional: 200 * 1120 / 1120
    EXPECT_EQ(w[6], 240);
    EXPECT_EQ(w[2], 7 * QStringLiteral("Zoom: 9999.9%").size() + 24); // measured
    EXPECT_EQ(w[1], 7 * QStringLiteral("99999 x 99999").size() + 24);
    EXPECT_EQ(w[5], 24 + 50); // unit pane
    m.maximizedWidth = 2240;
    m.dpiX = 192;
    auto wide = ComputePaneWidths(specs, m);
    EXPECT_EQ(wide[0], 400);
    EXPECT_EQ(wide[5], 48 + 50);

    m.maximizedWidth = 1024;
    auto browse = ComputePaneWidths(StatusPanesFor(StatusLayout::Browse, false), m);
    EXPECT_EQ(browse, (std::vector<int>{120, 200, 180}));
}

TEST(StatusLayoutPanes, TemperaturePaneWithoutSensorIsOnlyIconWide) {
    PaneMetrics m;
    m.textWidth = [](const QString& s) { return static_cast<int>(s.size()) * 7; };
    const auto specs = StatusPanesFor(StatusLayout::Video, true);
    EXPECT_EQ(ComputePaneWidths(specs, m)[4], 16 + 8);
    m.temperatureSample = [] { return std::optional<QString>(QStringLiteral("-999.9C")); };
    EXPECT_EQ(ComputePaneWidths(specs, m)[4], 16 + 8 + 7 * 7);
}

TEST(StatusLayoutPanes, StitchSlotsAndSerText) {
    EXPECT_EQ(StitchIconSlot(1), 1);
    EXPECT_EQ(StitchIconSlot(4), 2);
    EXPECT_EQ(StitchIconSlot(0), 0);
    EXPECT_EQ(StitchIconSlot(5), 0);
    EXPECT_EQ(StitchIconSlot(-1), 0);
    EXPECT_EQ(StitchIconResource(1), 176);
    EXPECT_EQ(StitchIconResource(2), 178);
    EXPECT_EQ(StitchIconResource(3), 177);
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
    EXPECT_FALSE(StatusMessageForNewChild(ChildFrameClass::Other).has_value());
}

} // namespace
