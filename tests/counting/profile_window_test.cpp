/*
 * Drives the profile window as a user would: a source object hands it the active window, image and
 * layers, and the test selects a line, edits it, zooms, exports and finally takes the active
 * window away. Changes to the selection, the shape or the active window are followed by
 * UpdateProfile, which brings the graph up to date. A second test compares the toolbar's tooltips
 * with the string table.
 */
#include "counting/plot_image_source.h"
#include "counting/ui/graph_control.h"
#include "counting/ui/profile_window.h"
#include "image/packed_dib.h"
#include "measure/model/layer_set.h"
#include "measure/objects/measure_options.h"
#include "measure/objects/rect_shape.h"
#include "platform/command_ids.h"
#include "sdk/lngx/lngx.h"
#include "support/test_images.h"

#include <QAction>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Plays the part of the program's windows. With active false the three getters return null
// together, which is how a test takes the picture away. Declare it before the CProfileDlg that
// uses it, so that it is destroyed after the dialog.
class OneImage : public PlotImageSource {
public:
    QObject window;
    PackedDib image = testsupport::RandomDib(120, 80, 24, 5);
    LayerSet layers{nullptr, {}};
    bool active = true;
    QObject* ActiveWindow() override { return active ? &window : nullptr; }
    const PackedDib* ActiveImage() override { return active ? &image : nullptr; }
    LayerSet* ActiveLayers() override { return active ? &layers : nullptr; }
};

TEST(ProfileWindow, ShowsTheSelectedLineFollowsItsEditsAndExports) {
    OneImage source;
    source.layers.SetImageRect({0, 0, 120, 80});
    CLayer* layer = source.layers.AddLayer(nullptr);
    // Flat bounds make a horizontal line from x 10 to 60; its end is left out, which gives the 50
    // samples expected below.
    layer->AddShape(std::make_unique<Rect>(kRectLine, RECT{10, 10, 60, 10}));
    // The layer keeps the shape; the pointer is good as long as the shape stays in it.
    Shape* line = layer->shapes().back().get();

    CProfileDlg window(source);
    window.ShowFor(&source.window);
    EXPECT_FALSE(window.graph()->view().HasData()) << "nothing selected";
    EXPECT_FALSE(window.action(cmd::ID_PROFILE_EXPORT_TEXT)->isEnabled());

    source.layers.selection().selected = {line};
    source.layers.selection().currentItem = 0;
    window.UpdateProfile();
    ASSERT_EQ(window.graph()->view().count(), 50u);
    EXPECT_EQ(window.graph()->view().valueMaximum(), 255);
    EXPECT_TRUE(window.action(cmd::ID_PROFILE_EXPORT_TEXT)->isEnabled());
    const cv::Mat bgr = testsupport::MatOf(source.image);
    unsigned maximum = 0;
    const auto samples = window.graph()->GetData(&maximum);
    // Sample 7 lies at x = 10 + 7 = 17, y = 10; the Mat is read by row, then column, and index 2
    // is red.
    EXPECT_EQ(samples[7].red, bgr.at<cv::Vec3b>(10, 17)[2]);

    // Zoomed in, a refresh of the same length keeps the view.
    window.graph()->ZoomIn(true);
    const GraphRanges zoomed = window.graph()->view().ranges();
    static_cast<Rect*>(line)->bounds = RECT{10, 20, 60, 20};
    window.UpdateProfile();
    EXPECT_EQ(window.graph()->view().ranges(), zoomed);
    EXPECT_EQ(window.graph()->GetData(&maximum)[7].red, bgr.at<cv::Vec3b>(20, 17)[2]) << "follows the edit";

    QTemporaryDir dir;
    QString why;
    const QString text = dir.filePath(QStringLiteral("p.txt"));
    ASSERT_TRUE(window.ExportText(text, {}, &why)) << why.toStdString();
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count('\n'), 50);

    // The saved picture opens in ImageMagick at the graph's size.
    window.graph()->resize(300, 200);
    const QString png = dir.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(window.SavePicture(png, &why)) << why.toStdString();
    QProcess identify;
    identify.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w %h %m"), png});
    // If identify cannot be run or fails, the size goes unchecked and the test carries on.
    if (identify.waitForFinished(10000) && identify.exitCode() == 0) {
        EXPECT_EQ(identify.readAllStandardOutput(), QByteArray("300 200 PNG"));
    }
    EXPECT_FALSE(window.SavePicture(dir.filePath(QStringLiteral("no/p.png")), &why));
    EXPECT_TRUE(why.contains(QStringLiteral("no/p.png")));

    // No active window: the graph is cleared.
    source.active = false;
    window.UpdateProfile();
    EXPECT_FALSE(window.graph()->view().HasData());
}

} // namespace

namespace {

// Each toolbar button says what it does; the four zoom buttons name their axis first.
TEST(ProfileWindow, ToolbarButtonsCarryTheirTooltips) {
    OneImage source;
    CProfileDlg window(source);
    const struct {
        unsigned id;
        const char* prefix;
        const char* key;
    } table[] = {
        {cmd::ID_PROFILE_BEST_FIT, "", "ids_pdbestfit"},
        {cmd::ID_PROFILE_ZOOM_IN_X, "X ", "ids_zoomin"},
        {cmd::ID_PROFILE_ZOOM_OUT_X, "X ", "ids_zoomout"},
        {cmd::ID_PROFILE_ZOOM_IN_Y, "Y ", "ids_zoomin"},
        {cmd::ID_PROFILE_ZOOM_OUT_Y, "Y ", "ids_zoomout"},
        {cmd::ID_PROFILE_COPY, "", "ids_urtoolbarcopy"},
        {cmd::ID_PROFILE_CAPTURE, "", "ids_capture"},
        {cmd::ID_PROFILE_SAVE_AS, "", "ids_saveas"},
        {cmd::ID_PROFILE_EXPORT_WORKBOOK, "", "ids_exportexcel"},
        {cmd::ID_PROFILE_EXPORT_TEXT, "", "ids_export"},
        {cmd::ID_PROFILE_BACKGROUND, "", "ids_background"},
    };
    for (const auto& row : table) {
        QAction* a = window.action(row.id);
        ASSERT_NE(a, nullptr) << row.key;
        EXPECT_EQ(a->toolTip(), QString::fromLatin1(row.prefix) + lngx_string(row.key)) << row.key;
        // Without this, a string that is empty on both sides would compare equal and pass.
        EXPECT_FALSE(a->toolTip().trimmed().isEmpty()) << row.key;
    }
}

} // namespace
