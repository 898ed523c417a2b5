/*
 * Runs the counting commands by their ids in the main window, on a drawn picture whose number of
 * objects is known. A count leaves its source alone and opens a result window, which the tests
 * pick up as the active view and then check through its history, its object list or its counting
 * session. Commands and mouse input are followed by pumping events where windows or previews have
 * to catch up. Copies of the picture taken beforehand show, byte by byte, whether a step wrote
 * into it.
 */
#include "counting/ui/count_colour_cube_dialog.h"
#include "counting/ui/count_histogram_dialog.h"
#include "counting/ui/count_module.h"
#include "counting/ui/count_options_dialog.h"
#include "counting/ui/count_result_dialog.h"
#include "document/image_window.h"
#include "document/new_image_window.h"
#include "document/ui/view_cursors.h"
#include "mainframe/main_host.h"
#include "platform/command_ids.h"
#include "sdk/lngx/lngx.h"
#include "support/main_app_fixture.h"
#include "support/shown_frames.h"
#include "view/ui/image_window_history.h"
#include "view/ui/scope_view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <opencv2/imgproc.hpp>

namespace {

class CountCommandsTest : public MainAppFixture {
protected:
    CountCommandsTest() : MainAppFixture("ScopeCountTests") {}
    void SetUp() override {
        MainAppFixture::SetUp();
        // The counting commands can ask for options. This runner accepts the dialog at once, so a
        // command runs through without a user.
        SetCountOptionsRunnerForTesting([](CCountOptionsDlg& dialog) {
            dialog.accept();
            return true;
        });
    }
    void TearDown() override {
        // The runner is set outside the fixture object, so it is taken out again before the next
        // test.
        SetCountOptionsRunnerForTesting(nullptr);
        MainAppFixture::TearDown();
    }

    // Two touching dark discs and a lone one on a bright field, 24-bit.
    CScopeView* OpenPicture(int bits = 24) {
        // The picture is 300 wide and 200 high. The first two discs cover x from 30 to 90 and from
        // 80 to 140, so they share a neck around x = 85; the third covers 205 to 255 and stands
        // apart. Counting dark objects thus gives 2, and 3 after a cut through the neck.
        cv::Mat bgr(200, 300, CV_8UC3, cv::Scalar(230, 230, 230));
        cv::circle(bgr, {60, 100}, 30, cv::Scalar(20, 20, 20), cv::FILLED);
        cv::circle(bgr, {110, 100}, 30, cv::Scalar(20, 20, 20), cv::FILLED);
        cv::circle(bgr, {230, 100}, 25, cv::Scalar(20, 20, 20), cv::FILLED);
        PackedDib image = PackedDib::Create(bgr.cols, bgr.rows, bits);
        // The discs are copied in for 24 bits only; the 8-bit picture serves the check of the
        // command states. The Mat wraps the image's own memory with its stride, so copyTo writes
        // straight into it.
        if (bits == 24)
            bgr.copyTo(cv::Mat(bgr.rows, bgr.cols, CV_8UC3, image.bits(), image.stride()));
        auto* frame = testsupport::FrameOf(OpenImageWindow(image, {}));
        testsupport::Pump();
        return frame ? frame->View() : nullptr;
    }
    // A count opens its result in a new window that becomes the current one, so calling this right
    // after a count gives the result view. It is null when the current window is no image frame.
    CScopeView* ActiveView() {
        auto* frame = qobject_cast<CScopeFrame*>(main().mdiArea()->currentSubWindow());
        return frame ? frame->View() : nullptr;
    }
    QAction* Action(unsigned id) {
        // The states are brought up to date first; otherwise the action could still show those
        // from before the last command.
        main().RefreshCommandStates();
        return main().action(id);
    }
    bool Enabled(unsigned id) {
        QAction* a = Action(id);
        return a && a->isEnabled();
    }
    const DocumentHistory* HistoryOf(CScopeView* view) {
        return view ? &view->Document().History() : nullptr;
    }
    // Hidden dialogs can still be among the top-level widgets, so visibility is checked too.
    CCountResultDlg* ResultList() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<CCountResultDlg*>(w); d && d->isVisible())
                return d;
        return nullptr;
    }
    // The picture counted for dark objects by Otsu, and the result window's list opened.
    struct CountedList {
        CScopeView* result = nullptr;
        CCountResultDlg* list = nullptr;
    };
    // A step that fails leaves null pointers in the returned pair, so callers assert both before
    // going on.
    CountedList CountDarkAndList() {
        if (!OpenPicture())
            return {};
        Run(cmd::ID_COUNT_OTSU_DARK);
        CScopeView* result = ActiveView();
        if (!result)
            return {};
        Run(cmd::ID_COUNT_RESULT);
        return {result, ResultList()};
    }
};

TEST_F(CountCommandsTest, GatesFollowTheImageAndTheResultsMethod) {
    CScopeView* grey = OpenPicture(8);
    ASSERT_TRUE(grey);
    for (unsigned id : {cmd::ID_COUNT_WATERSHED, cmd::ID_COUNT_OTSU_DARK, cmd::ID_COUNT_OTSU_BRIGHT,
                        cmd::ID_COUNT_SPLIT_OBJECTS, cmd::ID_COUNT_RESULT})
        EXPECT_FALSE(Enabled(id)) << id;
    CScopeView* colour = OpenPicture();
    ASSERT_TRUE(colour);
    EXPECT_TRUE(Enabled(cmd::ID_COUNT_WATERSHED));
    EXPECT_FALSE(Enabled(cmd::ID_COUNT_RESULT));
    const PackedDib before = colour->Document().Image()->Clone();
    Run(cmd::ID_COUNT_OTSU_DARK);
    CScopeView* result = ActiveView();
    ASSERT_NE(result, colour) << "the result opens in a new window";
    EXPECT_EQ(0, std::memcmp(before.data(), colour->Document().Image()->data(), before.size()))
        << "the source keeps its picture";
    // A result can be counted again with the method that made it, while the other methods are off.
    // Splitting and the list become available because there are now objects to work on.
    EXPECT_TRUE(Enabled(cmd::ID_COUNT_OTSU_DARK));
    EXPECT_FALSE(Enabled(cmd::ID_COUNT_WATERSHED));
    EXPECT_FALSE(Enabled(cmd::ID_COUNT_OTSU_BRIGHT));
    EXPECT_TRUE(Enabled(cmd::ID_COUNT_SPLIT_OBJECTS));
    EXPECT_TRUE(Enabled(cmd::ID_COUNT_RESULT));
    // The count holds the result's picture: editing commands stay off it, not off the source.
    EXPECT_FALSE(result->CanEditImage());
    EXPECT_TRUE(colour->CanEditImage());
    const DocumentHistory* history = HistoryOf(result);
    ASSERT_TRUE(history);
    // The count itself is recorded as a step, so a fresh result starts with one history item.
    ASSERT_EQ(history->Items().size(), 1u);
    EXPECT_EQ(history->Items()[0].kind, HistoryItemKind::CountingStep);
}

TEST_F(CountCommandsTest, ListShowsTheObjectsAndSplitsAreUndoSteps) {
    const auto [result, list] = CountDarkAndList();
    ASSERT_TRUE(result && list);
    EXPECT_EQ(list->List()->rowCount(), 2) << "the touching pair is one object for Otsu";
    // The centre is one "(x, y)" column after the number.
    ASSERT_GE(list->List()->columnCount(), 2);
    EXPECT_EQ(list->List()->horizontalHeaderItem(1)->text(), lngx_string("ids_sheet2"));
    // Both coordinates have two decimals, in the form "(12.34, 56.78)".
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\(\d+\.\d\d, \d+\.\d\d\)$)"))
                    .match(list->List()->item(0, 1)->text())
                    .hasMatch())
        << list->List()->item(0, 1)->text().toStdString();

    // Split mode: a stroke across the pair's neck cuts it.
    Run(cmd::ID_COUNT_SPLIT_OBJECTS);
    ASSERT_TRUE(Action(cmd::ID_COUNT_SPLIT_OBJECTS));
    EXPECT_TRUE(Action(cmd::ID_COUNT_SPLIT_OBJECTS)->isChecked());
    // At 1:1 in a window larger than the picture, one picture pixel is one viewport pixel, so the
    // offsets below are picture coordinates.
    result->resize(600, 400);
    result->Zooming().SetZoom(1, 1);
    testsupport::Pump();
    // The image rectangle less the scroll position gives the picture's top left corner in the
    // viewport, where the mouse events are sent.
    const QPoint origin = result->GetImageRect().topLeft() - result->ScrollPosition();
    QWidget* port = result->viewport();
    const PackedDib before = result->Document().Image()->Clone();
    // The pen shows over the view while split mode is on.
    QTest::mouseMove(port, origin + QPoint(85, 40));
    EXPECT_EQ(port->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(port->cursor().hotSpot(), PenCursor().hotSpot());
    // At x = 85 the pair is dark from about y = 83 to 117. The stroke from 40 to 160 starts and
    // ends on the bright field, so it cuts right through.
    QTest::mousePress(port, Qt::LeftButton, {}, origin + QPoint(85, 40));
    for (int y = 50; y <= 160; y += 10)
        QTest::mouseMove(port, origin + QPoint(85, y));
    // The line is drawn over the picture, never into it.
    EXPECT_EQ(0, std::memcmp(before.data(), result->Document().Image()->data(), before.size()));
    QTest::mouseRelease(port, Qt::LeftButton, {}, origin + QPoint(85, 160));
    testsupport::Pump();
    EXPECT_EQ(list->List()->rowCount(), 3) << "the list follows the split";
    const DocumentHistory* history = HistoryOf(result);
    ASSERT_TRUE(history);
    ASSERT_EQ(history->Items().size(), 2u);
    EXPECT_EQ(history->Items()[1].kind, HistoryItemKind::CountingStep);

    // Undo shows the count again, redo the split.
    Run(cmd::ID_EDIT_UNDO);
    EXPECT_EQ(list->List()->rowCount(), 2);
    Run(cmd::ID_EDIT_REDO);
    EXPECT_EQ(list->List()->rowCount(), 3);

    // Copy: the table as text without a line end after the last row.
    list->CopyToClipboard();
    const QString text = QApplication::clipboard()->text();
    // Three line ends without one at the end make four lines: the header and the three objects.
    EXPECT_EQ(text.count(QLatin1Char('\n')), 3);
    EXPECT_FALSE(text.endsWith(QLatin1Char('\n')));

    // The workbook reads back in Python with the objects below the header.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("count.xlsx"));
    ASSERT_TRUE(list->Export(path));
    // Read back with Python's zip reader: four rows (header and three objects) and the picture.
    QProcess python;
    python.start(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); "
                        "s=z.read('xl/worksheets/sheet1.xml').decode(); "
                        "print(s.count('<row '), sum(n.startswith('xl/media/') for n in z.namelist()))"),
         path});
    // This also fails when python3 cannot be started, so the machine running the tests needs it.
    ASSERT_TRUE(python.waitForFinished(20000));
    EXPECT_EQ(python.readAllStandardOutput().trimmed(), QByteArray("4 1"));
}

TEST_F(CountCommandsTest, HistogramCountPreviewsOverTheViewAndCountsTheRange) {
    CScopeView* source = OpenPicture();
    ASSERT_TRUE(source);
    const PackedDib before = source->Document().Image()->Clone();
    Run(cmd::ID_COUNT_RGB_HISTOGRAM);
    CCountHistogramDlg* dialog = nullptr;
    // The command returns with the dialog still open, so the test can look it up and work with it
    // beside the view.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<CCountHistogramDlg*>(w); d && d->isVisible())
            dialog = d;
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(Enabled(cmd::ID_COUNT_OTSU_DARK)) << "one count at a time on a view";
    // The graph shows the picture's red histogram: most pixels are the bright field.
    EXPECT_GT(dialog->Graph()->histograms().counts[2][230], 40000u);
    HistogramLevels levels;
    // The discs have the value 20 and the field 230 in each channel, so an upper limit of 60
    // separates them.
    for (std::size_t c = 0; c < 3; ++c)
        levels.high[c] = 60; // dark pixels only
    dialog->SetLevels(levels);
    // Pumping lets the preview be drawn before the picture is compared with its copy.
    testsupport::Pump();
    EXPECT_EQ(0, std::memcmp(before.data(), source->Document().Image()->data(), before.size()))
        << "the preview is drawn over the view, never into its picture";
    dialog->accept();
    testsupport::Pump();
    CScopeView* result = ActiveView();
    ASSERT_NE(result, source);
    EXPECT_EQ(0, std::memcmp(before.data(), source->Document().Image()->data(), before.size()));
    EXPECT_TRUE(Enabled(cmd::ID_COUNT_RGB_HISTOGRAM));
    EXPECT_FALSE(Enabled(cmd::ID_COUNT_HSV_HISTOGRAM));
    Run(cmd::ID_COUNT_RESULT);
    CCountResultDlg* list = ResultList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->List()->rowCount(), 2);
}

TEST_F(CountCommandsTest, ColourCubePicksOnTheSourceAndCountsThePickedColours) {
    CScopeView* source = OpenPicture();
    ASSERT_TRUE(source);
    const PackedDib before = source->Document().Image()->Clone();
    Run(cmd::ID_COUNT_COLOR_CUBE);
    // The host finds the module by its attachment interface; the cast gives access to the dialog
    // and the session kept for a window.
    auto* module = dynamic_cast<CountModule*>(TheMainHost().Find<CountingAttachment>());
    ASSERT_TRUE(module);
    CCountColorCubeDlg* dialog = module->CubeDialogOf(&source->AsImageWindow());
    ASSERT_TRUE(dialog);
    // OK is off until a colour has been picked, as there is nothing to count before that.
    EXPECT_FALSE(dialog->OkButton()->isEnabled());
    EXPECT_FALSE(Enabled(cmd::ID_COUNT_WATERSHED)) << "one counting dialog at a time";
    dialog->SetTolerance(5, 5, 5);
    // A click on a dark disc of the picture picks its colour.
    source->resize(600, 400);
    source->Zooming().SetZoom(1, 1);
    testsupport::Pump();
    const QPoint origin = source->GetImageRect().topLeft() - source->ScrollPosition();
    QTest::mouseClick(source->viewport(), Qt::LeftButton, {}, origin + QPoint(60, 100));
    testsupport::Pump();
    EXPECT_TRUE(dialog->OkButton()->isEnabled());
    testsupport::Pump();
    EXPECT_EQ(0, std::memcmp(before.data(), source->Document().Image()->data(), before.size()))
        << "the preview is drawn over the view, never into its picture";
    dialog->accept();
    testsupport::Pump();
    CScopeView* result = ActiveView();
    ASSERT_NE(result, source);
    EXPECT_EQ(0, std::memcmp(before.data(), source->Document().Image()->data(), before.size()));
    // The session belongs to the result's window and holds the segmentation, so the objects can be
    // counted without opening the list.
    CountSession* session = module->SessionOf(&result->AsImageWindow());
    ASSERT_TRUE(session);
    EXPECT_EQ(pxwk_segm_result(*session->context).size(), 2u) << "the touching pair and the lone disc";

    // Picking on from the result: removing the dark colour leaves nothing, and Cancel keeps the count.
    Run(cmd::ID_COUNT_COLOR_CUBE);
    CCountColorCubeDlg* again = module->CubeDialogOf(&result->AsImageWindow());
    ASSERT_TRUE(again);
    again->SetAdding(false);
    // Pick takes picture coordinates. This is the centre of the lone disc, but the three discs
    // have the same colour, so removing it affects them all.
    again->Pick({230, 100});
    again->close();
    testsupport::Pump();
    // The session is looked up again, so the check reads what the window holds after the dialog
    // has closed.
    EXPECT_EQ(pxwk_segm_result(*module->SessionOf(&result->AsImageWindow())->context).size(), 2u);
}

TEST_F(CountCommandsTest, SelectedRowsAloneKeepTheirLabels) {
    const auto [result, list] = CountDarkAndList();
    ASSERT_TRUE(result && list);
    ASSERT_EQ(list->List()->rowCount(), 2);
    // The labels are part of the result's own picture, so selecting a row changes its bytes. This
    // copy, taken before a row is selected, is the state that clearing the selection must bring
    // back exactly.
    const PackedDib all = result->Document().Image()->Clone();
    list->List()->selectRow(0);
    testsupport::Pump();
    const PackedDib one = result->Document().Image()->Clone();
    EXPECT_NE(0, std::memcmp(all.data(), one.data(), all.size())) << "the other object lost its label";
    list->List()->clearSelection();
    testsupport::Pump();
    EXPECT_EQ(0, std::memcmp(all.data(), result->Document().Image()->data(), all.size()))
        << "with no selection every label is back";
}

} // namespace
