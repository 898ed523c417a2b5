// The status layouts the modules register, as the running application has them: which panes each
// shows in both configurations, their flags, and their widths as the main window computes them.

#include "mainframe/main_host.h"
#include "mainframe/status_layout.h"
#include "platform/command_ids.h"
#include "platform/status_pane_ids.h"
#include "sdk/lngx/lngx.h"
#include "support/main_app_fixture.h"

#include <gtest/gtest.h>

namespace {

class StatusLayoutsTest : public MainAppFixture {
protected:
    StatusLayoutsTest() : MainAppFixture("StatusLayoutsTest") {}
    // The configuration is an argument and not the running program's own, so one start-up serves
    // to check both.
    static std::vector<StatusPaneSpec> Panes(StatusLayout layout, bool astronomy) {
        return TheMainHost().StatusLayoutPanesFor(layout, astronomy);
    }
    // Keeps the order of the panes, so comparing the result checks positions as well as presence.
    // The other tests pick panes by these positions.
    static std::vector<unsigned> Ids(StatusLayout layout, bool astronomy) {
        std::vector<unsigned> ids;
        for (const StatusPaneSpec& p : Panes(layout, astronomy))
            ids.push_back(p.id);
        return ids;
    }
};

TEST_F(StatusLayoutsTest, PaneIdsOfEachLayout) {
    using V = std::vector<unsigned>;
    using namespace status_pane;
    EXPECT_EQ(Ids(StatusLayout::Image, false),
              (V{Name, Size, Zoom, Selection, Pipette, cmd::ID_PANE_UNIT, BitsAndResolution}));
    // Only the sixth pane differs between the configurations: the frame pane stands where the unit
    // pane was.
    EXPECT_EQ(Ids(StatusLayout::Image, true),
              (V{Name, Size, Zoom, Selection, Pipette, SerFrame, BitsAndResolution}));
    EXPECT_EQ(Ids(StatusLayout::Video, false),
              (V{Video, cmd::ID_PANE_EXPOSURE, FrameRate, LiveSize, cmd::ID_PANE_MAGNIFICATION,
                 cmd::ID_PANE_TEMPERATURE, cmd::ID_PANE_UNIT}));
    // Without the magnification pane before it, the temperature pane moves from index 5 to index
    // 4, the index used for it below.
    EXPECT_EQ(Ids(StatusLayout::Video, true),
              (V{Video, cmd::ID_PANE_EXPOSURE, FrameRate, LiveSize, cmd::ID_PANE_TEMPERATURE}));
    EXPECT_EQ(Ids(StatusLayout::Browse, false), (V{BrowseCount, BrowseSelection, BrowseImage}));
    EXPECT_EQ(Ids(StatusLayout::Thumbnail, false), (V{StripCount}));
    EXPECT_EQ(Ids(StatusLayout::Stitch, false), (V{Size, StitchQuality, Zoom}));
    EXPECT_EQ(Ids(StatusLayout::Edf, false), (V{Size, Zoom}));
}

TEST_F(StatusLayoutsTest, StretchIconsAndTexts) {
    const auto image = Panes(StatusLayout::Image, false);
    // Stops the test before the indexing below could run past the end.
    ASSERT_EQ(image.size(), 7u);
    EXPECT_TRUE(image[0].stretch);
    EXPECT_FALSE(image[1].stretch);
    // Index 2 is the zoom pane and index 5 the unit pane.
    EXPECT_EQ(image[2].icon, 348);
    EXPECT_EQ(image[5].icon, 222);
    for (const auto& p : image)
        EXPECT_TRUE(p.clearText);
    EXPECT_FALSE(Panes(StatusLayout::Thumbnail, false)[0].stretch);
    EXPECT_TRUE(Panes(StatusLayout::Browse, false)[0].stretch);
    const auto stitch = Panes(StatusLayout::Stitch, false);
    ASSERT_EQ(stitch.size(), 3u);
    EXPECT_TRUE(stitch[0].stretch);
    EXPECT_TRUE(stitch[0].clearText);
    EXPECT_FALSE(stitch[1].clearText); // the match state's pane gets "ids_quality"
    EXPECT_EQ(stitch[2].icon, 348);
    // Index 4 is the temperature pane in the astronomy configuration.
    EXPECT_EQ(Panes(StatusLayout::Video, true)[4].icon, 198);
    for (const auto& p : Panes(StatusLayout::Edf, false))
        EXPECT_TRUE(p.clearText);
}

// A double click on a pane runs the command that shows or changes what the pane tells.
TEST_F(StatusLayoutsTest, DoubleClickCommands) {
    using P = std::pair<unsigned, unsigned>;
    // Panes whose command is 0 are left out. As the lists are compared whole, a pane missing from
    // an expected list, such as Selection, is thereby checked to have no command.
    const auto commands = [](StatusLayout layout, bool astronomy) {
        std::vector<P> pairs;
        for (const StatusPaneSpec& p : Panes(layout, astronomy))
            if (p.command != 0)
                pairs.emplace_back(p.id, p.command);
        return pairs;
    };
    EXPECT_EQ(commands(StatusLayout::Image, false),
              (std::vector<P>{{status_pane::Name, cmd::ID_FILE_PROPERTIES},
                              {status_pane::Size, cmd::ID_IMAGE_SIZE},
                              {status_pane::Zoom, cmd::ID_VIEW_ACTUAL_SIZE},
                              {cmd::ID_PANE_UNIT, cmd::ID_CUSTOMIZE_UNITS},
                              {status_pane::BitsAndResolution, cmd::ID_IMAGE_RESOLUTION}}));
    EXPECT_EQ(commands(StatusLayout::Video, false),
              (std::vector<P>{{status_pane::FrameRate, cmd::ID_CAMERA_DIAGNOSE},
                              {cmd::ID_PANE_MAGNIFICATION, cmd::ID_MAGNIFICATION},
                              {cmd::ID_PANE_UNIT, cmd::ID_CUSTOMIZE_UNITS}}));
    EXPECT_EQ(commands(StatusLayout::Stitch, false),
              (std::vector<P>{{status_pane::Size, cmd::ID_IMAGE_SIZE},
                              {status_pane::Zoom, cmd::ID_VIEW_ACTUAL_SIZE}}));
    EXPECT_TRUE(commands(StatusLayout::Browse, false).empty());
    // The file name's right-click menu: the file's commands.
    EXPECT_EQ(Panes(StatusLayout::Image, true)[0].menu,
              (std::vector<unsigned>{cmd::ID_FILE_PROPERTIES, cmd::ID_COPY_FULL_PATH,
                                     cmd::ID_BROWSE_CONTAINING_FOLDER, cmd::ID_OPEN_CONTAINING_FOLDER}));
}

TEST_F(StatusLayoutsTest, WidthsScaleWithScreenAndDpi) {
    // The measured widths depend on these words, so they are fixed here and do not follow the
    // shipped language table.
    lngx_load_text_for_testing(QStringLiteral("ids_zoom = Zoom\nids_mul = x\n"));
    PaneMetrics m;
    m.maximizedWidth = 1120;
    m.dpiX = 96;
    // Seven units for each character stand in for a real font, which keeps the expected widths the
    // same on every machine.
    m.textWidth = [](const QString& s) { return static_cast<int>(s.size()) * 7; };
    m.unitLabelWidth = [] { return 50; };
    // The panes are fetched once and measured twice, so any difference between w and wide comes
    // from the metrics alone.
    auto specs = Panes(StatusLayout::Image, false);
    auto w = ComputePaneWidths(specs, m);
    EXPECT_EQ(w[0], 200); // proportional: 200 * 1120 / 1120
    EXPECT_EQ(w[6], 240);
    // The widest sample has 13 characters, so the pane is 7 * 13 + 24 = 115 wide.
    EXPECT_EQ(w[2], 7 * QStringLiteral("Zoom: 9999.9%").size() + 24); // measured
    // The size sample also has 13 characters and comes to 115; its x is the text of ids_mul loaded
    // above.
    EXPECT_EQ(w[1], 7 * QStringLiteral("99999 x 99999").size() + 24);
    EXPECT_EQ(w[5], 24 + 50); // unit pane
    m.maximizedWidth = 2240;
    m.dpiX = 192;
    auto wide = ComputePaneWidths(specs, m);
    // Twice the screen width gives twice the pane: 200 * 2240 / 1120 = 400.
    EXPECT_EQ(wide[0], 400);
    // The fixed part doubles with the dpi, from 24 to 48, while the label width is added as the
    // callback returns it.
    EXPECT_EQ(wide[5], 48 + 50);

    // The same metrics are used on, so dpiX is still 192 for the browse panes.
    m.maximizedWidth = 1024;
    auto browse = ComputePaneWidths(Panes(StatusLayout::Browse, false), m);
    EXPECT_EQ(browse, (std::vector<int>{120, 200, 180}));
    lngx_load_text_for_testing(QString());
}

TEST_F(StatusLayoutsTest, TemperaturePaneWithoutSensorIsOnlyIconWide) {
    // The callbacks left unset matter here: no temperatureSample means no sensor, and
    // unitLabelWidth is not needed because this layout has no unit pane.
    PaneMetrics m;
    m.textWidth = [](const QString& s) { return static_cast<int>(s.size()) * 7; };
    const auto specs = Panes(StatusLayout::Video, true);
    EXPECT_EQ(ComputePaneWidths(specs, m)[4], 16 + 8);
    m.temperatureSample = [] { return std::optional<QString>(QStringLiteral("-999.9C")); };
    // The sample has 7 characters of 7 units each, so the pane grows from 24 to 24 + 49 = 73.
    EXPECT_EQ(ComputePaneWidths(specs, m)[4], 16 + 8 + 7 * 7);
}

} // namespace
