/*
 * Drives hand counting of marks from the menu command through the dialog to mouse clicks on a real
 * view. Each test opens a window, runs the command, finds the visible dialog and adds a category
 * before clicking, because clicks without a current category leave nothing. The dialog follows the
 * active window, so the tests check both that marks stay with their window and that the categories
 * travel to the next one. The two derived fixtures repeat this on a live camera window and on a
 * window that steps through SER frames.
 */
#include "camera/ui/camera_commands.h"
#include "camera/ui/camera_window.h"
#include "counting/ui/count_module.h"
#include "counting/ui/manual_count_dialog.h"
#include "counting/ui/manual_counting.h"
#include "document/image_window.h"
#include "document/live_geometry.h"
#include "document/new_image_window.h"
#include "document/ui/view_cursors.h"
#include "files/ui/document_open.h"
#include "files/ui/ser_commands.h"
#include "mainframe/main_host.h"
#include "platform/child_frame_class.h"
#include "platform/command_ids.h"
#include "platform/profile.h"
#include "sdk/lngx/lngx.h"
#include "support/camera_bench.h"
#include "support/live_windows.h"
#include "support/main_app_fixture.h"
#include "support/mono_ser_file.h"
#include "support/shown_frames.h"
#include "support/test_images.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"
#include "view/ui/view_zoom.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Both constructor and SetUp run before each test body, and the base SetUp comes first. The
// helpers set views to 1:1, so one viewport pixel is one image pixel and click coordinates can be
// compared directly with stored marks.
class ManualCountTest : public MainAppFixture {
protected:
    ManualCountTest() : MainAppFixture("ScopeManualCountTests") {}
    void SetUp() override {
        MainAppFixture::SetUp();
        // The categories last left behind live as long as the process; each test starts without.
        CountCategoryStore().reset();
    }

    // Gives an evenly filled picture in a view zoomed to 1:1, which ClickPixel relies on. Returns
    // null when no frame or view came up, so callers assert the result before using it.
    CScopeView* OpenPicture(int width = 120, int height = 80, int bits = 24) {
        PackedDib image = PackedDib::Create(width, height, bits);
        // The length leaves out everything before the pixel rows, so the fill covers only the
        // pixels and the header and colour table stay intact.
        std::memset(image.bits(), 200, image.size() - (image.bits() - image.data()));
        auto* frame = testsupport::FrameOf(OpenImageWindow(image, {}));
        testsupport::Pump();
        if (!frame || !frame->View())
            return nullptr;
        CScopeView* view = frame->View();
        view->resize(400, 300);
        view->Zooming().SetZoom(1, 1);
        testsupport::Pump();
        return view;
    }
    // Looks only for a visible dialog, so one that was closed but still exists is not returned.
    // The result is null when none is on show.
    CCountManualDlg* Dialog() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<CCountManualDlg*>(w); d && d->isVisible())
                return d;
        return nullptr;
    }
    // A left click on image pixel (x, y) of a view at 1:1.
    static void ClickPixel(CScopeView* view, int x, int y) {
        // The image corner in viewport coordinates is its place in the view less the scroll
        // offset. With the corner at (5, 5) and a scroll of (0, 2), image pixel (10, 10) is
        // clicked at (15, 13).
        const QPoint origin = view->GetImageRect().topLeft() - view->ScrollPosition();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, origin + QPoint(x, y));
        testsupport::Pump();
    }
    // The colour keeps red in its low byte: 0x0000FF comes out as (0, 0, 255) in the
    // blue-green-red export. The 1 is the mark size that the erase distances below depend on.
    static CountCategoryTemplate Kind(const char* name) { return {QString::fromUtf8(name), 0x0000FF, 1, 0}; }
    // The picture of the active window, top row first, blue-green-red.
    cv::Mat ActivePicture() {
        // An active window of another kind, or one without an image, gives an empty matrix, so the
        // callers' checks of type or size fail instead of a null pointer being read.
        auto* frame = qobject_cast<CScopeFrame*>(main().mdiArea()->currentSubWindow());
        const PackedDib* image = frame && frame->View() ? frame->View()->Document().Image() : nullptr;
        return image ? testsupport::MatOf(*image) : cv::Mat();
    }
};

// The export draws on a 24-bit copy of any picture: palette, grey, deep grey and deep colour too.
TEST_F(ManualCountTest, ImageExportDrawsTheMarksOnEveryDepth) {
    for (int bits : {8, 16, 24, 48}) {
        SCOPED_TRACE(bits);
        CScopeView* view = OpenPicture(120, 80, bits);
        ASSERT_TRUE(view);
        Run(cmd::ID_COUNT_MANUAL);
        CCountManualDlg* dialog = Dialog();
        ASSERT_TRUE(dialog);
        ASSERT_EQ(dialog->View(), &view->AsImageWindow());
        dialog->AddCategory({QStringLiteral("a"), 0x0000FF, 3, 0}); // a red square
        ClickPixel(view, 30, 20);
        // Counted before the export, so that one more frame afterwards shows the result opened in
        // a window of its own and did not replace the source.
        const std::size_t windows = Frames().size();
        ASSERT_TRUE(dialog->ExportImage(100, 1));
        EXPECT_EQ(Frames().size(), windows + 1);
        const cv::Mat picture = ActivePicture();
        ASSERT_EQ(picture.type(), CV_8UC3);
        ASSERT_EQ(picture.size(), cv::Size(120, 80));
        // OpenCV takes the row first, so (20, 30) is the pixel clicked at x = 30, y = 20.
        EXPECT_EQ(picture.at<cv::Vec3b>(20, 30), cv::Vec3b(0, 0, 255));
        // A pixel far from the mark must still be a light neutral grey. The check asks for equal
        // channels above 150, not for an exact level, so it holds for every source depth.
        const cv::Vec3b away = picture.at<cv::Vec3b>(70, 100);
        EXPECT_EQ(away[0], away[1]);
        EXPECT_EQ(away[1], away[2]);
        EXPECT_GT(away[0], 150);
        // The dialog and the windows go before the next depth, so the next pass finds its own
        // dialog and view and not those of this one.
        dialog->close();
        CloseWindows();
    }
}

TEST_F(ManualCountTest, MarksArePlacedInsideThePictureAndErased) {
    CScopeView* view = OpenPicture();
    ASSERT_TRUE(view);
    ASSERT_TRUE(Enabled(cmd::ID_COUNT_MANUAL));
    Run(cmd::ID_COUNT_MANUAL);
    CCountManualDlg* dialog = Dialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->View(), &view->AsImageWindow());
    // Automatic counting stays off a view that is being counted by hand.
    EXPECT_FALSE(Enabled(cmd::ID_COUNT_OTSU_DARK));

    // Without a category clicks add nothing.
    ClickPixel(view, 10, 10);
    dialog->AddCategory(Kind("a"));
    dialog->AddCategory(Kind("b"));
    EXPECT_EQ(dialog->List()->rowCount(), 3) << "two categories and the total";
    // A newly added category becomes the current one, so the next clicks go to "b", index 1, until
    // SetCurrent changes that.
    EXPECT_EQ(dialog->Current(), 1);
    // Every heading shows whole ("Percentage" the widest).
    QHeaderView* header = dialog->List()->horizontalHeader();
    for (int c = 0; c < header->count(); ++c) {
        const QString heading = dialog->List()->horizontalHeaderItem(c)->text();
        EXPECT_GE(header->sectionSize(c), header->fontMetrics().horizontalAdvance(heading))
            << heading.toStdString();
    }
    ClickPixel(view, 119, 5); // the last column
    ClickPixel(view, 120, 5); // one further: outside
    // The picture is 120 wide, so its columns run from 0 to 119. A single mark here proves that
    // the click at x = 120 was refused and not clamped to the edge.
    ASSERT_EQ(dialog->Categories()[1].marks.size(), 1u);
    EXPECT_EQ(dialog->Categories()[1].marks[0], (CountMark{119, 5}));
    // Over the picture the pointer must be the one for adding marks. The comparison is made on the
    // hot spot, the point of the cursor that decides which pixel a click hits.
    QTest::mouseMove(view->viewport(),
                     view->GetImageRect().topLeft() - view->ScrollPosition() + QPoint(30, 30));
    EXPECT_EQ(view->viewport()->cursor().hotSpot(), CountAddCursor().hotSpot());

    dialog->SetCurrent(0);
    // Three marks for "a" beside the one for "b" make four in all, hence the shares of 75.00% and
    // 25.00% in the text below.
    for (int x : {20, 40, 60})
        ClickPixel(view, x, 40);
    // Cells are parted by tabs and rows by CR LF, with no line end after the last row. The
    // headings come from the language table, so the test holds in any interface language, and the
    // total reads 100% without decimals.
    const QString expected = lngx_string("ids_type") + "\t" + lngx_string("ids_count") + "\t" +
                             lngx_string("ids_perct") + "\r\na\t3\t75.00%\r\nb\t1\t25.00%\r\n" +
                             lngx_string("ids_total") + "\t4\t100%";
    EXPECT_EQ(dialog->ClipboardText(), expected);
    // Row 2 is the total, after the two category rows. The count sits in column 3 of the list
    // although it is the second field of the copied text.
    EXPECT_EQ(dialog->List()->item(2, 3)->text(), QStringLiteral("4"));

    // Erase mode leaves no category current; a size-1 mark goes at 2 pixels, not at 3.
    dialog->SetErasing(true);
    EXPECT_EQ(dialog->Current(), -1);
    // The nearest mark is at x = 40, three pixels away, so nothing goes. The next click at x = 42
    // is two away and removes only that mark; the other two keep their order.
    ClickPixel(view, 43, 40);
    EXPECT_EQ(dialog->Categories()[0].marks.size(), 3u);
    ClickPixel(view, 42, 40);
    EXPECT_EQ(dialog->Categories()[0].marks, (std::vector<CountMark>{{20, 40}, {60, 40}}));
    // Choosing a category ends erasing.
    dialog->SetCurrent(0);
    EXPECT_FALSE(dialog->Erasing());
    // Deletes "a", which SetCurrent(0) has just chosen. No neighbour is selected in its place, so
    // a category has to be chosen again before clicks count.
    dialog->DeleteCurrent();
    EXPECT_EQ(dialog->Current(), -1);
    EXPECT_EQ(dialog->List()->rowCount(), 1) << "one category, no total row";
}

// Marks belong to a window and categories to the counting session: switching windows swaps the
// marks but keeps the list of names.
TEST_F(ManualCountTest, WindowFollowsTheActiveViewAndMarksComeBack) {
    CScopeView* first = OpenPicture();
    ASSERT_TRUE(first);
    Run(cmd::ID_COUNT_MANUAL);
    CCountManualDlg* dialog = Dialog();
    ASSERT_TRUE(dialog);
    dialog->AddCategory(Kind("cells"));
    ClickPixel(first, 5, 5);
    ClickPixel(first, 6, 50);

    // Opening a picture also makes its window the active one, which is what moves the dialog. No
    // further command is run.
    CScopeView* second = OpenPicture();
    ASSERT_TRUE(second);
    EXPECT_EQ(dialog->View(), &second->AsImageWindow());
    ASSERT_EQ(dialog->Categories().size(), 1u) << "the categories come along without marks";
    EXPECT_EQ(dialog->Categories()[0].name, QStringLiteral("cells"));
    EXPECT_TRUE(dialog->Categories()[0].marks.empty());

    // Going back to the first window must bring back both marks set before the switch, which shows
    // that they were put aside and not cleared.
    main().mdiArea()->setActiveSubWindow(first->Frame());
    testsupport::Pump();
    EXPECT_EQ(dialog->View(), &first->AsImageWindow());
    EXPECT_EQ(dialog->Categories()[0].marks.size(), 2u);
}

// The set is read back with LoadCountSets and not from the dialog, so the test covers what was
// written to the profile. The ampersand in the name must survive the trip unchanged.
TEST_F(ManualCountTest, SavedSetsGoThroughTheProfile) {
    ASSERT_TRUE(OpenPicture());
    Run(cmd::ID_COUNT_MANUAL);
    CCountManualDlg* dialog = Dialog();
    ASSERT_TRUE(dialog);
    // Colour, 5 and 6 all differ from each other and from the values in Kind, so two fields
    // swapped while saving or loading would show up in the comparison.
    dialog->AddCategory({QStringLiteral("x"), 0x00FF00, 5, 6});
    dialog->AddCategory(Kind("y"));
    dialog->SaveSetAs(QStringLiteral("R&D"));
    std::vector<CountSet> stored;
    LoadCountSets(AppProfile(), stored);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].name, QStringLiteral("R&D"));
    ASSERT_EQ(stored[0].categories.size(), 2u);
    EXPECT_EQ(stored[0].categories[0], (CountCategoryTemplate{QStringLiteral("x"), 0x00FF00, 5, 6}));

    // Applying a set drops the marks.
    dialog->SetCurrent(0);
    // The mark is put straight into the list, since only its loss matters here. ApplySet(0) takes
    // the first stored set, and the size of 2 afterwards shows that the set replaces the
    // categories and is not appended to them.
    dialog->Categories()[0].marks.push_back({1, 1});
    dialog->ApplySet(0);
    EXPECT_TRUE(dialog->Categories()[0].marks.empty());
    EXPECT_EQ(dialog->Categories().size(), 2u);
}

// The counting window on live windows: marks in live-frame pixels, following the activation, and an
// export of the frame grabbed now, cropped to the selection with the marks moved by the crop.
class LiveManualCountTest : public ManualCountTest {
protected:
    // These members are built after the base fixture object but before SetUp runs, and they are
    // destroyed only after TearDown. The camera setup therefore spans the whole life of the main
    // window's test.
    CameraBench cameras_;
    testsupport::SmallCameras smallCameras_;
};

TEST_F(LiveManualCountTest, MarksOnTheLiveWindowFollowAndExportCropped) {
    CameraWindowController* camera = testsupport::OpenLiveCamera(main());
    ASSERT_NE(camera, nullptr);
    testsupport::Pump();
    QMdiSubWindow* w = testsupport::FrameOf(camera->subWindow());
    CScopeView* live = testsupport::FrameOf(camera->subWindow())->View();
    ASSERT_NE(live, nullptr);
    w->resize(LiveFrameWidth() + 120, LiveFrameHeight() + 120); // the whole frame in sight at 1:1
    live->Zooming().SetZoom(1, 1);
    testsupport::Pump();
    const int width = LiveFrameWidth(), height = LiveFrameHeight();
    // The selection used later ends at x = 20 + 40 = 60 and y = 10 + 30 = 40, so a smaller frame
    // could not hold it and the expected crop size would be wrong.
    ASSERT_GT(width, 60);
    ASSERT_GT(height, 40);

    ASSERT_TRUE(Enabled(cmd::ID_COUNT_MANUAL));
    Run(cmd::ID_COUNT_MANUAL);
    CCountManualDlg* dialog = Dialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->View(), &live->AsImageWindow());
    dialog->AddCategory({QStringLiteral("cells"), 0x0000FF, 3, 0});
    ClickPixel(live, 40, 30);
    ClickPixel(live, width - 1, 2); // the frame's last column
    ClickPixel(live, width, 2);     // one further: outside the frame
    // Marks are stored in pixels of the live frame, so the last valid column is width - 1. The
    // third click is dropped, as it is on a still picture.
    ASSERT_EQ(dialog->Categories()[0].marks, (std::vector<CountMark>{{40, 30}, {width - 1, 2}}));

    // Another window takes the counting window; the live window's marks come back with it.
    CScopeView* still = OpenPicture();
    ASSERT_TRUE(still);
    EXPECT_EQ(dialog->View(), &still->AsImageWindow());
    EXPECT_TRUE(dialog->Categories()[0].marks.empty());
    main().mdiArea()->setActiveSubWindow(w);
    testsupport::Pump();
    EXPECT_EQ(dialog->View(), &live->AsImageWindow());
    ASSERT_EQ(dialog->Categories()[0].marks.size(), 2u);

    // Paused, the grabbed frame is the one on show; the selection crops it from (20, 10).
    ASSERT_FALSE(camera->liveSession().TogglePause());
    testsupport::Pump();
    live->SetSelection(QRectF(20, 10, 40, 30));
    ASSERT_TRUE(dialog->ExportImage(100, 1));
    const cv::Mat picture = ActivePicture();
    // The export takes the size of the selection and not of the frame. The second mark, at row 2,
    // lies above the selection's top at row 10 and plays no part in the result.
    ASSERT_EQ(picture.size(), cv::Size(40, 30));
    // The mark at (40, 30) less the crop corner (20, 10) lands on (20, 20) of the exported
    // picture.
    EXPECT_EQ(picture.at<cv::Vec3b>(30 - 10, 40 - 20), cv::Vec3b(0, 0, 255)) << "the mark moved by the crop";
    auto* exported = qobject_cast<CScopeFrame*>(main().mdiArea()->currentSubWindow());
    ASSERT_TRUE(exported && exported->View());
    EXPECT_EQ(exported->View()->Document().Calibration(), 0.0) << "a live frame carries no calibration";
}

// SER files open in astronomy mode; their windows step through frames and are never edited.
class SerManualCountTest : public ManualCountTest {
protected:
    // Set in the constructor because GoogleTest calls SetUp only afterwards, so the mode is in
    // place before the base fixture starts its work.
    SerManualCountTest() { astronomy_ = true; }
};

TEST_F(SerManualCountTest, MarksStayWhileTheWindowSteps) {
    QTemporaryDir dir;
    CScopeFrame* frame = testsupport::OpenSerWindow(
        main(), testsupport::WriteMonoSer(dir.filePath(QStringLiteral("steps.ser")), 3, 40, 30));
    ASSERT_NE(frame, nullptr);
    CScopeView* view = frame->View();
    ASSERT_TRUE(view && view->Document().Ser());
    view->Zooming().SetZoom(1, 1);
    testsupport::Pump();
    ASSERT_TRUE(Enabled(cmd::ID_COUNT_MANUAL));
    Run(cmd::ID_COUNT_MANUAL);
    CCountManualDlg* dialog = Dialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->View(), &view->AsImageWindow());
    dialog->AddCategory(Kind("stars"));
    ClickPixel(view, 39, 29); // the last column and row
    // Stepping by one goes from frame 0 to frame 1 in the same window. The marks belong to the
    // window and not to a frame, so the mark in the far corner must still be there at the same
    // pixel.
    StepSerFrame(frame->View()->AsImageWindow(), 1);
    testsupport::Pump();
    ASSERT_EQ(view->Document().Ser()->Index(), 1);
    EXPECT_EQ(dialog->Categories()[0].marks, (std::vector<CountMark>{{39, 29}}));
}

} // namespace
