/*
 * Tests the folder browser, the thumbnail strip, batch saving and the mosaic pages by running
 * commands, sending keys and drop events, and then looking at files on disk, the clipboard,
 * command states and the windows themselves. Tests built on the fixture get a fresh temporary
 * directory, and pictures are written there before the browser opens on them. Opening goes through
 * the Folders pane and then waits for the model to load, because selections are made by item index
 * and need the items in place. The clipboard, the batch save dialog runner, the external program
 * setting and the mosaic layout outlive a single window, so they are put back after use. The plain
 * tests at the end check path rules, page planning and page drawing without a main window.
 */
#include "document/image_document.h"
#include "document/image_window.h"
#include "document/new_image_window.h"
#include "files/auto_names.h"
#include "files/browser/file_transfer.h"
#include "files/browser/folder_load_patience.h"
#include "files/browser/mosaic_layout.h"
#include "files/browser/thumbnail_making.h"
#include "files/browser/ui/batch_save.h"
#include "files/browser/ui/browse_view.h"
#include "files/browser/ui/browser_context.h"
#include "files/browser/ui/folders_pane.h"
#include "files/browser/ui/mosaic_dialog.h"
#include "files/browser/ui/strip_view.h"
#include "files/browser/ui/window_file_commands.h"
#include "image/dib_convert.h"
#include "mainframe/main_host.h"
#include "platform/app_settings.h"
#include "platform/browser_selection.h"
#include "platform/command_ids.h"
#include "platform/settings_keys.h"
#include "platform/strip_selection.h"
#include "sdk/imagefile/fotrix.h"
#include "sdk/lngx/lngx.h"
#include "support/main_app_fixture.h"
#include "support/test_images.h"
#include "view/ui/scope_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The random seed is width plus height, so pictures of equal size share a seed: both 20 x 10 files
// in the trash test use 30.
void SavePicture(int width, int height, const QString& path) {
    const PackedDib image = testsupport::RandomDib(width, height, 24, unsigned(width + height));
    ImageFileInfo info{};
    info.FormatId = -1;
    // A failed assertion returns from this helper only; the calling test carries on without the
    // file.
    ASSERT_TRUE(Fotrix_Save(path.toStdString(), image, &info));
}

// A new fixture object is made for each test, so the temporary directory and everything below it
// goes away with that test.
class BrowserWindowTest : public MainAppFixture {
protected:
    BrowserWindowTest() : MainAppFixture("BrowserWindowTests") {}
    void SetUp() override {
        MainAppFixture::SetUp();
        // The pictures sit one level below the temporary directory, which leaves room beside them
        // for other destinations such as "other" and "links".
        folder = dir.path() + "/pictures";
        QDir().mkpath(folder);
    }
    void TearDown() override {
        // The clipboard belongs to the whole process; a file list left by a copy test would still
        // be on offer in the next test.
        QGuiApplication::clipboard()->clear();
        MainAppFixture::TearDown();
    }
    FoldersPane* Pane() { return main().findChild<FoldersPane*>(); }
    // Ctrl+B, then the folder picked in the Folders pane, loaded.
    BrowseView* OpenBrowserOn(const QString& path) {
        Run(cmd::ID_FILE_BROWSE);
        BrowseView* view = main().findChild<BrowseView*>();
        // Callers must assert on the result, since null comes back when either the view or the
        // pane was not created.
        if (!view || !Pane())
            return nullptr;
        Pane()->SelectFolder(path);
        // Events are pumped before the wait so that work queued by the folder choice can run, and
        // again after it so that the view can catch up with the loaded items.
        testsupport::Pump();
        // A timeout here marks the test as failed but still returns the view, so the later checks
        // run too.
        EXPECT_TRUE(view->Context().Model()->WaitAllLoaded(kLoadPatienceMs));
        testsupport::Pump();
        return view;
    }
    QStringList Names(BrowseView& view) {
        QStringList names;
        for (const auto& item : view.Context().Model()->Items())
            names << item->FileName();
        // Sorted to make comparisons independent of the model's order. Positions in this list are
        // therefore not valid indices for SelectOnly, which counts in model order.
        names.sort();
        return names;
    }
    CScopeView* OpenPicture(int width, int height) {
        PackedDib image = testsupport::RandomDib(width, height, 24, 5);
        // No path is given, so the window counts as untitled, which the strip and batch save tests
        // depend on.
        ImageWindow* window = OpenImageWindow(image, {});
        testsupport::Pump();
        return window ? CScopeView::Showing(window->Document()) : nullptr;
    }
    QString Path(const QString& name) const { return folder + "/" + name; }
    QTemporaryDir dir;
    QString folder;
};

TEST_F(BrowserWindowTest, CtrlBShowsTheFoldersPaneFolderOnceAndItsThumbnails) {
    SavePicture(400, 300, Path("a.png"));
    SavePicture(50, 40, Path("b.png"));
    BrowseView* view = OpenBrowserOn(folder);
    ASSERT_TRUE(view);
    EXPECT_EQ(Names(*view), QStringList({"a.png", "b.png"}));
    EXPECT_TRUE(view->Context().Model()->Items().front()->IsReady());
    Run(cmd::ID_FILE_BROWSE); // a second Browse activates the same window
    EXPECT_EQ(main().findChildren<BrowseView*>().size(), 1);

    // The browser's selection is offered to the composite jobs.
    view->SelectOnly({1});
    // The selection is looked up through the main host by its interface, so the test sees what
    // other parts of the program would see rather than asking the view.
    BrowserSelection* selection = TheMainHost().Find<BrowserSelection>();
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->SelectedFiles().size(), 1);
    EXPECT_EQ(selection->Folder(), folder);
    // The full list stays at two files while the selection holds one.
    EXPECT_EQ(selection->AllFiles().size(), 2);
}

TEST_F(BrowserWindowTest, TheFoldersPaneOffersTheCaptureAndRecordingFolders) {
    Run(cmd::ID_FILE_BROWSE);
    ASSERT_TRUE(Pane());
    QStringList order;
    // The actions use their decimal command id as object name, which is how the ids are matched
    // below; unnamed actions are skipped.
    for (QAction* action : Pane()->findChildren<QAction*>())
        if (!action->objectName().isEmpty())
            order << action->objectName();
    for (unsigned id : {cmd::ID_FOLDERS_BACK, cmd::ID_FOLDERS_FORWARD, cmd::ID_FOLDERS_SHOW_BROWSER,
                        cmd::ID_FOLDERS_BROWSE_AUTO_FOLDER, cmd::ID_FOLDERS_OPEN_AUTO_FOLDER,
                        cmd::ID_FOLDERS_OPEN_RECORD_FOLDER})
        EXPECT_TRUE(order.contains(QString::number(id))) << id;
    QAction* record = Pane()->findChild<QAction*>(QString::number(cmd::ID_FOLDERS_OPEN_RECORD_FOLDER));
    ASSERT_TRUE(record);
    // This local hides the fixture's folder of the same name: here it is the recording folder from
    // the settings, in native separators as the tooltip shows it.
    const QString folder = QDir::toNativeSeparators(SaveDirectoryPath(settings::kRecordFolder));
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(record->toolTip(), lngx_string("ids_open") + " " + folder);
}

TEST_F(BrowserWindowTest, BackAndForwardThroughTheFoldersChosen) {
    for (const char* name : {"A", "B", "C"})
        QDir(dir.path()).mkpath(name);
    // No Browse command is run first, so this test relies on the pane being part of the main
    // window from the start.
    EXPECT_FALSE(Pane()->CanGoBack()); // only the first folder is recorded
    Pane()->SelectFolder(dir.path() + "/A");
    Pane()->SelectFolder(dir.path() + "/B");
    Pane()->SelectFolder(dir.path() + "/C");
    // With A, B and C visited, the first step back lands on B and the second on A. One step
    // forward returns to B, and C is still ahead, so going forward must remain possible.
    Pane()->GoBack();
    EXPECT_EQ(Pane()->CurrentFolder(), dir.path() + "/B");
    Pane()->GoBack();
    EXPECT_EQ(Pane()->CurrentFolder(), dir.path() + "/A");
    Pane()->GoForward();
    EXPECT_EQ(Pane()->CurrentFolder(), dir.path() + "/B");
    EXPECT_TRUE(Pane()->CanGoForward());
}

TEST_F(BrowserWindowTest, CopyPasteKeepsTheClipboardCutPasteEmptiesIt) {
    SavePicture(20, 10, Path("a.png"));
    const QString other = dir.path() + "/other";
    QDir().mkpath(other);
    BrowseView* view = OpenBrowserOn(folder);
    ASSERT_TRUE(view);
    view->SelectOnly({0});
    ASSERT_TRUE(view->OnCommand(cmd::ID_EDIT_COPY));
    // The paths are read back from the clipboard's own data, so this checks what a paste will
    // receive.
    EXPECT_EQ(ReadFilesMimeData(QGuiApplication::clipboard()->mimeData()).paths,
              QStringList({Path("a.png")}));

    // The folder chosen in the pane is the paste destination; the view itself is not told of it
    // separately.
    Pane()->SelectFolder(other);
    testsupport::Pump();
    ASSERT_TRUE(view->OnCommand(cmd::ID_EDIT_PASTE));
    EXPECT_TRUE(QFileInfo::exists(other + "/a.png"));
    EXPECT_TRUE(QFileInfo::exists(Path("a.png")));
    // A copy leaves its source in place, so the same files can be pasted again elsewhere.
    EXPECT_TRUE(OffersFiles(QGuiApplication::clipboard()->mimeData()));

    Pane()->SelectFolder(folder);
    testsupport::Pump();
    // The view has been on another folder in between, so index 0 is meaningful again only once
    // this folder's items are back.
    ASSERT_TRUE(view->Context().Model()->WaitAllLoaded(kLoadPatienceMs));
    view->SelectOnly({0});
    view->OnCommand(cmd::ID_EDIT_CUT);
    EXPECT_TRUE(ReadFilesMimeData(QGuiApplication::clipboard()->mimeData()).cut);
    EXPECT_FALSE(view->CommandStateOf(cmd::ID_BROWSE_PASTE_SHORTCUT)->enabled); // links after Copy only
    // The parent directory is a destination with no a.png of its own, so the move meets no name
    // clash.
    Pane()->SelectFolder(dir.path());
    testsupport::Pump();
    view->OnCommand(cmd::ID_EDIT_PASTE);
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/a.png"));
    EXPECT_FALSE(QFileInfo::exists(Path("a.png")));
    // The cut files have left their old paths, so a clipboard that still listed them would point
    // at nothing.
    EXPECT_FALSE(OffersFiles(QGuiApplication::clipboard()->mimeData()));
}

// Ctrl+C and Delete act on a selection made after the window last refreshed its commands (opened
// with nothing selected, no menu opened since): the keys ask the command's state as they are pressed.
TEST_F(BrowserWindowTest, CtrlCAndDeleteKeysActOnAPlainSelection) {
    SavePicture(20, 10, Path("a.png"));
    BrowseView* view = OpenBrowserOn(folder);
    ASSERT_TRUE(view);
    // Key presses reach shortcuts only in an active window, so the window is shown and activated
    // before the view takes the focus.
    main().show();
    main().activateWindow();
    QApplication::setActiveWindow(&main());
    main().RefreshCommandStates(); // nothing selected: Copy and Delete are grey
    // The commands are deliberately not refreshed after this selection: their stored state is
    // still grey when the key arrives.
    view->SelectOnly({0});
    view->setFocus();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    testsupport::Pump();
    EXPECT_EQ(ReadFilesMimeData(QGuiApplication::clipboard()->mimeData()).paths,
              QStringList({Path("a.png")}));

    QTest::keyClick(view, Qt::Key_Delete);
    testsupport::Pump();
    EXPECT_FALSE(QFileInfo::exists(Path("a.png")));
    // The view drops the deleted item without a call to Refresh.
    EXPECT_TRUE(Names(*view).isEmpty());
}

TEST_F(BrowserWindowTest, PasteShortcutMakesALinkWithTheSourcesName) {
    SavePicture(30, 20, Path("a.png"));
    const QString links = dir.path() + "/links";
    QDir().mkpath(links);
    BrowseView* view = OpenBrowserOn(folder);
    ASSERT_TRUE(view);
    view->SelectOnly({0});
    view->OnCommand(cmd::ID_EDIT_COPY);
    Pane()->SelectFolder(links);
    testsupport::Pump();
    // The clipboard holds a copy, not a cut, which is the condition for pasting links.
    ASSERT_TRUE(view->CommandStateOf(cmd::ID_BROWSE_PASTE_SHORTCUT)->enabled);
    view->OnCommand(cmd::ID_BROWSE_PASTE_SHORTCUT);
    const QFileInfo link(links + "/a.png");
    EXPECT_TRUE(link.isSymLink());
    EXPECT_EQ(link.symLinkTarget(), Path("a.png"));
    // The link shows as an item whose picture comes from its target.
    view->Refresh();
    ASSERT_TRUE(view->Context().Model()->WaitAllLoaded(kLoadPatienceMs));
    ASSERT_EQ(view->Context().Model()->Items().size(), 1u);
    // The item stores the fully resolved path, so the expected one is made canonical as well; the
    // temporary directory may itself be reached through a link.
    EXPECT_EQ(view->Context().Model()->Items().front()->target, QFileInfo(Path("a.png")).canonicalFilePath());
}

TEST_F(BrowserWindowTest, DeleteSendsTheSelectionToTheTrash) {
    SavePicture(20, 10, Path("gone.png"));
    SavePicture(20, 10, Path("kept.png"));
    BrowseView* view = OpenBrowserOn(folder);
    ASSERT_TRUE(view);
    const auto& items = view->Context().Model()->Items();
    // The model's order is not assumed; the index of the file to delete is found by name. The
    // reference to the items is not used again after the deletion changes them.
    view->SelectOnly({items[0]->FileName() == "gone.png" ? 0 : 1});
    view->DeleteSelected(false);
    EXPECT_FALSE(QFileInfo::exists(Path("gone.png")));
    EXPECT_EQ(Names(*view), QStringList({"kept.png"}));
    // The file sits in a freedesktop trash, with its origin recorded.
    bool trashed = false;
    // Which trash is used depends on the file system: files on the home volume go to the user's
    // data directory, while other volumes have a per-user trash at their root, in one of two
    // layouts. The temporary directory can be on either, so all three places are searched.
    const QStringList trashes = {
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash",
        QStorageInfo(folder).rootPath() + QStringLiteral("/.Trash-%1").arg(getuid()),
        QStorageInfo(folder).rootPath() + QStringLiteral("/.Trash/%1").arg(getuid())};
    for (const QString& trash : trashes)
        for (QDirIterator it(trash + "/info", {"gone*.trashinfo"}); it.hasNext();) {
            QFile info(it.next());
            info.open(QIODevice::ReadOnly);
            trashed = trashed || info.readAll().contains("gone.png");
        }
    EXPECT_TRUE(trashed);
}

TEST_F(BrowserWindowTest, DropsFollowTheKeysAndRefuseOtherPlaces) {
    // The table pairs the place of origin and the three key flags with the expected effect. From
    // elsewhere, no keys or the second flag alone moves, the first alone copies, and the first two
    // together or the third alone link. For the browser's own files a move or copy turns into
    // nothing, but a link is still made.
    struct Case {
        bool own;
        DropKeys keys;
        DropEffect effect;
    } cases[] = {
        {false, {}, DropEffect::Move},
        {false, {true, false, false}, DropEffect::Copy},
        {false, {true, true, false}, DropEffect::Link},
        {false, {false, false, true}, DropEffect::Link},
        {false, {false, true, false}, DropEffect::Move},
        {true, {}, DropEffect::None},
        {true, {true, false, false}, DropEffect::None},
        {true, {false, false, true}, DropEffect::Link},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseDropEffect(true, c.own, c.keys), c.effect);
    // With the first argument false, the drop that moved in the first row has no effect.
    EXPECT_EQ(ChooseDropEffect(false, false, {}), DropEffect::None);

    QMimeData data;
    // One local file and one web address: the first is kept as a path, the second only raises the
    // refused count.
    data.setUrls({QUrl::fromLocalFile("/tmp/x/../a.png"), QUrl("http://example.com/b.png")});
    const OfferedFiles offered = ReadFilesMimeData(&data);
    EXPECT_EQ(offered.paths.size(), 1);
    EXPECT_EQ(offered.refused, 1);
    // Only the last part of the source path is joined to the folder, so directory steps in it
    // can't lead out of the folder. When that last part is "..", there is no file name and the
    // result is empty.
    EXPECT_EQ(DestinationIn(folder, "/elsewhere/../../etc/passwd"), folder + "/passwd");
    EXPECT_EQ(DestinationIn(folder, "/elsewhere/.."), QString());
}

TEST_F(BrowserWindowTest, StripShowsStillImagesAndCloseKeepsFiles) {
    // The width sets the scale: 128 / 6000 of 4000 is 85.3, cut to 85. The 600 x 400 picture below
    // has the same proportions and the same result.
    EXPECT_EQ(FitThumbnailSize(6000, 4000, 128, 128), QSize(128, 85));
    CScopeView* first = OpenPicture(600, 400);
    CScopeView* second = OpenPicture(100, 50);
    ASSERT_TRUE(first && second);
    Run(cmd::ID_FILE_THUMBNAIL);
    StripView* strip = StripView::Instance();
    ASSERT_TRUE(strip);
    ASSERT_EQ(strip->CellCount(), 2);
    // A picture that already fits the 128 pixel box keeps its size and is not enlarged.
    EXPECT_EQ(strip->PictureAt(1).size(), QSize(100, 50));
    EXPECT_EQ(strip->PictureAt(0).size(), QSize(128, 85));
    // The cells are selected in reverse, so that selection order and cell order differ; the second
    // window must come first.
    strip->SetSelected(1, true);
    strip->SetSelected(0, true);
    StripSelection* selection = TheMainHost().Find<StripSelection>();
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->SelectedWindowsInSelectionOrder().front(), second->Frame());
    // Untitled images have no file to copy.
    EXPECT_FALSE(strip->CommandStateOf(cmd::ID_EDIT_COPY)->enabled);
    EXPECT_FALSE(strip->CommandStateOf(cmd::ID_BROWSE_CONTAINING_FOLDER)->enabled);
    // Leaves only the second cell selected, so the close command takes one window and one cell
    // remains.
    strip->SetSelected(0, false);
    strip->OnCommand(cmd::ID_STRIP_CLOSE);
    testsupport::Pump();
    EXPECT_EQ(strip->CellCount(), 1);
    Run(cmd::ID_FILE_THUMBNAIL); // the one strip is activated again
    EXPECT_EQ(main().findChildren<StripView*>().size(), 1);
}

TEST_F(BrowserWindowTest, FilesDroppedOnTheStripOpenAndF7TakesOneImageWithAProgram) {
    SavePicture(60, 40, Path("dropped.png"));
    ASSERT_TRUE(OpenPicture(30, 20));
    Run(cmd::ID_FILE_THUMBNAIL);
    StripView* strip = StripView::Instance();
    ASSERT_TRUE(strip && strip->CellCount() == 1);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Path("dropped.png"))});
    // Drag events go to the viewport, as that is the widget a scroll area receives them on. The
    // mime data is only pointed to by both events and has to outlive them.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(strip->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(strip->viewport(), &drop);
    testsupport::Pump();
    // The dropped file has opened as an image window, which gained its own cell beside the
    // untitled one.
    ASSERT_EQ(strip->CellCount(), 2);

    // The setting is shared by the program, so its value is kept here and restored at the end.
    const QString saved = Settings().externalProgram;
    // The command needs a program and exactly one selected image: it is off with one image and no
    // program, on once a program is set, and off again when a second image is selected.
    MutableAppSettings().externalProgram.clear();
    strip->SetSelected(0, true);
    EXPECT_FALSE(strip->CommandStateOf(cmd::ID_EXTERNAL_APPLICATION)->enabled);
    MutableAppSettings().externalProgram = QStringLiteral("/bin/true");
    EXPECT_TRUE(strip->CommandStateOf(cmd::ID_EXTERNAL_APPLICATION)->enabled);
    strip->SetSelected(1, true);
    EXPECT_FALSE(strip->CommandStateOf(cmd::ID_EXTERNAL_APPLICATION)->enabled);
    MutableAppSettings().externalProgram = saved;
}

TEST_F(BrowserWindowTest, BatchSaveNumbersUntitledImagesAndCancelSavesNothing) {
    CScopeView* a = OpenPicture(30, 20);
    CScopeView* b = OpenPicture(30, 20);
    ASSERT_TRUE(a && b);
    // New pictures are marked as changed so that there is something to save.
    a->SetImageModified();
    b->SetImageModified();
    ASSERT_TRUE(NeedsSaving(a->AsImageWindow()));
    // An empty optional plays the part of a cancelled dialog. The batch must then report false and
    // leave the images still needing a save.
    SetBatchSaveDialogRunnerForTesting([](QWidget*) { return std::optional<BatchNaming>(); });
    EXPECT_FALSE(BatchSaveViews({&a->AsImageWindow(), &b->AsImageWindow()}, nullptr));
    EXPECT_TRUE(NeedsSaving(a->AsImageWindow()));

    SetBatchSaveDialogRunnerForTesting([this](QWidget*) {
        BatchNaming naming;
        naming.folder = folder;
        naming.prefix = "shot";
        naming.sequence = true;
        // Numbers are padded to four digits and go up by one for each image in list order, so a
        // start of 7 gives shot0007 and shot0008.
        naming.sequenceStart = 7;
        return std::optional<BatchNaming>(naming);
    });
    EXPECT_TRUE(BatchSaveViews({&a->AsImageWindow(), &b->AsImageWindow()}, nullptr));
    // The runner captures this fixture, so it must be removed before the test object is gone.
    SetBatchSaveDialogRunnerForTesting(nullptr);
    // Saving also gives the untitled document its new path, not just a file on disk.
    EXPECT_EQ(a->Document().Path(), Path("shot0007.png"));
    EXPECT_EQ(b->Document().Path(), Path("shot0008.png"));
    EXPECT_TRUE(QFileInfo::exists(Path("shot0008.png")));
    EXPECT_FALSE(NeedsSaving(b->AsImageWindow()));
}

// An untitled image offers nothing, a web address has a path to copy and properties but no folder,
// and a local file offers everything. Opening the folder follows the same column as browsing to
// it.
TEST(WindowFileCommands, EnablingFollowsTheWindowsFile) {
    struct Case {
        const char* path;
        bool url;
        bool copy, browse, properties;
    } cases[] = {{"", false, false, false, false},
                 {"http://example.com/a.png", true, true, false, true},
                 {"/data/a.png", false, true, true, true}};
    for (const Case& c : cases) {
        const WindowFileState s = WindowFileStateOf(QString::fromLatin1(c.path), c.url);
        EXPECT_EQ(s.copyPath, c.copy) << c.path;
        EXPECT_EQ(s.browseFolder, c.browse) << c.path;
        EXPECT_EQ(s.openFolder, c.browse) << c.path;
        EXPECT_EQ(s.properties, c.properties) << c.path;
    }
}

TEST(MosaicPages, GridPagesAndNumbers) {
    int rows = 0, columns = 0;
    AutoMosaicGrid(5, &rows, &columns);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(rows, 2);
    // Four images also get three columns and two rows, which leaves two of the six cells empty.
    AutoMosaicGrid(4, &rows, &columns);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(rows, 2);
    const MosaicLayout layout;
    // A 2 x 2 grid holds four images, so five need a second page with a single one on it.
    const auto plan = PlanMosaic(5, false, 2, 2, layout, 20);
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->pages.size(), 2u);
    EXPECT_EQ(plan->pages[1].size(), 1u);
    EXPECT_EQ(MosaicPageNumberText(2, 2), "Pg.   2/2");
    // Cells under one pixel make no page.
    EXPECT_FALSE(PlanMosaic(5, false, 1, 2000, layout, 20));
    EXPECT_FALSE(PlanMosaic(0, true, 1, 1, layout, 20));
}

TEST(MosaicPages, PagesAreReadByImageMagick) {
    if (QStandardPaths::findExecutable("identify").isEmpty())
        GTEST_SKIP() << "ImageMagick is not installed";
    QTemporaryDir dir;
    std::vector<MosaicImage> images;
    for (int i = 0; i < 5; ++i) {
        QImage picture(300 + 50 * i, 200, QImage::Format_RGB888);
        // Red rises by 40 from picture to picture while green stays at 100, the value looked for
        // on the finished page.
        picture.fill(QColor(40 * i, 100, 200));
        images.push_back({QStringLiteral("img%1.png").arg(i), picture});
    }
    const std::vector<QImage> pages = DrawMosaicPages(images, false, 2, 2, MosaicLayout{}, QFont());
    ASSERT_EQ(pages.size(), 2u);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const QString path = dir.filePath(QStringLiteral("page%1.png").arg(i + 1));
        // The page is converted to a packed DIB and back before saving, so the conversion is
        // checked along with the drawing.
        ASSERT_TRUE(PackedDibToQImage(PackedDibFromQImage(pages[i])).save(path));
        QProcess identify;
        identify.start("identify", {"-format", "%m %w %h %[type]", path});
        ASSERT_TRUE(identify.waitForFinished(20000));
        // Only format, width and height are compared; the colour type that follows them is cut
        // off.
        EXPECT_EQ(QString::fromLatin1(identify.readAllStandardOutput()).section(' ', 0, 2), "PNG 1024 1280");
    }
    // The page holds the pictures: the first cell's middle is the first image's colour.
    const QColor middle = pages[0].pixelColor(pages[0].width() / 4, pages[0].height() / 4);
    EXPECT_EQ(middle.green(), 100);
}

TEST(MosaicPages, PrinterPaperAndQuarterSizeGiveThePageSize) {
    // A4 (8268 x 11693 thousandths of an inch) at 600 dpi, a quarter each way.
    EXPECT_EQ(MosaicPrinterPageSize(8268, 11693, 600, 600, true), QSize(1240, 1753));
    EXPECT_EQ(MosaicPrinterPageSize(8268, 11693, 600, 600, false), QSize(4960, 7015));
    // Switching the quarter size off multiplies by four, and 1753 x 4 is 7012: the three pixels
    // lost in the division don't come back.
    EXPECT_EQ(MosaicQuarterFlip(QSize(1240, 1753), true), QSize(4960, 7012));
    EXPECT_EQ(MosaicQuarterFlip(QSize(4960, 7015), false), QSize(1240, 1753));
}

TEST_F(BrowserWindowTest, MosaicPageSetupFollowsThePrinterQuarterSizeAndDefault) {
    // The layout is shared between dialogs and read when one opens, so it is reset before the
    // dialog is built and again at the end.
    MosaicDialog::Layout() = MosaicLayout{};
    MosaicDialog dialog({}, &main());
    // The controls are found by their numeric ids, which serve as object names.
    auto* width = dialog.findChild<QSpinBox*>("1505");
    auto* height = dialog.findChild<QSpinBox*>("1506");
    auto* byDefault = dialog.findChild<QRadioButton*>("1507");
    auto* printer = dialog.findChild<QRadioButton*>("1508");
    auto* change = dialog.findChild<QPushButton*>("1509");
    auto* quarter = dialog.findChild<QCheckBox*>("1511");
    ASSERT_TRUE(width && height && byDefault && printer && change && quarter);
    // Opening: the printer's size (the last layout's) with the quarter size ticked.
    EXPECT_TRUE(printer->isChecked());
    EXPECT_TRUE(quarter->isChecked());
    EXPECT_FALSE(width->isEnabled());
    EXPECT_EQ(width->value(), 1024);
    // Hands over paper size and resolution directly, so no printer or print dialog is needed. The
    // quarter size is ticked, hence the small page.
    dialog.ApplyPaper(8268, 11693, 600, 600);
    EXPECT_EQ(QSize(width->value(), height->value()), QSize(1240, 1753));
    EXPECT_EQ(dialog.findChild<QLabel*>("1510")->text(), "8268 x 11693");
    quarter->click();
    EXPECT_FALSE(quarter->isChecked());
    // The height is 7012 and not the 7015 of the full paper, because the click scales the page
    // size shown instead of working it out from the paper again.
    EXPECT_EQ(QSize(width->value(), height->value()), QSize(4960, 7012));
    // The shared layout follows the click at once, without the dialog being accepted.
    EXPECT_EQ(MosaicDialog::Layout().pageWidth, 4960);
    // The default size can be edited by hand, while the printer's button and the quarter size make
    // no sense for it and are greyed.
    byDefault->click();
    EXPECT_EQ(QSize(width->value(), height->value()), QSize(1024, 1280));
    EXPECT_TRUE(width->isEnabled());
    EXPECT_FALSE(change->isEnabled());
    EXPECT_FALSE(quarter->isEnabled());
    // Returning to the printer brings back its last size with the quarter size still off, so the
    // visit to the default has not overwritten it.
    printer->click();
    EXPECT_EQ(width->value(), 4960);
    QFont font("DejaVu Sans");
    font.setPointSizeF(11.2);
    dialog.SetTitleFont(font);
    // The label shows whole points rounded up: 11.2 becomes 12, where rounding to the nearest
    // would give 11.
    EXPECT_EQ(dialog.findChild<QLabel*>("1512")->text(), "DejaVu Sans  12");
    MosaicDialog::Layout() = MosaicLayout{};
}

} // namespace
