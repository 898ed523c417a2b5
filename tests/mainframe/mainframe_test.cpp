/*
 * Builds a real CMainFrame on the shared main host and checks its menus, toolbar, status bar,
 * child windows, close checks and command routing. The fixture loads the texts, starts a small
 * module and registers factories for fake child frames before it creates the window, and takes
 * these down in the opposite direction afterwards. Tests drive the window by direct calls or by
 * posted messages; a posted message does its work only when events are delivered, so Pump comes
 * before the check of its result. The last tests use the same window to check image opening.
 */
#include "mainframe/main_host.h"
#include "mainframe/ui/mainframe.h"
#include "mainframe/ui/status_bar.h"
#include "platform/child_view_state.h"
#include "platform/command_ids.h"
#include "platform/main_messages.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/status_pane_ids.h"
#include "sdk/lngx/lngx.h"
#include "support/test_support.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// A child frame as an image window will be: it answers the close checks and may refuse to close
// (its own save question answered with Cancel).
class FakeImageFrame : public QMdiSubWindow, public ChildViewState {
public:
    // Handed out by ViewFlags. Close tests set a nonzero value to make the frame count as
    // modified, and refuseClose works only together with one.
    std::uint32_t flags = 0;
    bool refuseClose = false;
    QString path;
    bool HasView() const override { return true; }
    std::uint32_t ViewFlags() const override { return flags; }
    int LayerCount() const override { return 0; }
    QString ViewPath() const override { return path; }

protected:
    // An ignored close event makes QWidget::close() return false and leaves the frame in the MDI
    // area, which is how the main window learns of the refusal. Other closes must reach the base
    // class, or the sub window would skip its own closing work.
    void closeEvent(QCloseEvent* e) override {
        if (refuseClose && flags) {
            e->ignore();
            return;
        }
        QMdiSubWindow::closeEvent(e);
    }
};

std::vector<FakeImageFrame*> g_made;

// Six frame classes share one factory. EdfFrame must stay out of this list, because
// FailedChildCreationPostsNothing relies on it having no factory.
void RegisterFakeFactories() {
    for (ChildFrameClass c :
         {ChildFrameClass::ImageFrame, ChildFrameClass::SerFrame, ChildFrameClass::VideoFrame,
          ChildFrameClass::PlaybackFrame, ChildFrameClass::BrowseFrame, ChildFrameClass::StitchFrame}) {
        TheMainHost().SetChildFrameFactory(c, [](int resourceId) {
            auto f = std::make_unique<FakeImageFrame>();
            // The sub window takes ownership of this plain widget.
            // FitZoomUsesTheMdiClientOrTheScreen needs it, as it passes the frame's widget on.
            f->setWidget(new QWidget);
            f->setWindowTitle(QStringLiteral("child %1").arg(resourceId));
            g_made.push_back(f.get());
            // The lambda names no return type, so the conversion to the base pointer is spelled
            // out here to match what the host expects of a factory.
            return std::unique_ptr<QMdiSubWindow>(std::move(f));
        });
    }
}

// What the modules bring that these tests look at: File > Open, View > Actual Size, the Camera menu
// with Capture Image, About, and the image, live and live stitching status layouts.
constexpr MenuEntry kModuleMenus[] = {
    {kMenuBar, MenuGroup::BarCamera, 0, 0, MenuShown::Always, "mnu_camera"},
    {"mnu_file", MenuGroup::FileOpen, 10, cmd::ID_FILE_OPEN},
    {"mnu_view", MenuGroup::ViewZoom, 10, cmd::ID_VIEW_ACTUAL_SIZE},
    {"mnu_camera", MenuGroup::CameraCapture, 10, cmd::ID_CAPTURE_IMAGE},
    {"mnu_help", MenuGroup::HelpAbout, 10, cmd::ID_APP_ABOUT},
};

// File > Open's look and button.
constexpr CommandDeclaration kModuleCommands[] = {
    {cmd::ID_FILE_OPEN, {"document-open", "ids_open", {ToolbarGroup::File, 10}, {ToolbarGroup::File, 10}}},
};

// Registers menus, looks and layouts but no command handler. A test that needs a command to run
// starts a module of its own as well.
class ModuleParts final : public Module {
public:
    void Start(ModuleHost& host) override {
        host.AddMenuTable(kModuleMenus);
        host.DeclareCommands(kModuleCommands);
        // The layout is a function asked for its panes. Its bool argument is ignored here, so both
        // values give the same two panes.
        host.SetStatusLayout(StatusLayout::Image, [](bool) {
            // Two tests rely on how these panes differ: Zoom names a command for the double click
            // but has no menu, while Name has a menu but no command.
            std::vector<StatusPaneSpec> panes = {
                StatusPane(status_pane::Name, PaneWidthKind::Proportional, 200),
                StatusPane(status_pane::Zoom, PaneWidthKind::Fixed, 120, {}, 0, cmd::ID_VIEW_ACTUAL_SIZE)};
            // The order counts: PaneMenuIsTheLayouts picks the last entry and expects
            // ID_COPY_FULL_PATH to run.
            panes[0].menu = {cmd::ID_FILE_PROPERTIES, cmd::ID_COPY_FULL_PATH};
            return panes;
        });
        host.SetStatusLayout(StatusLayout::Video, [](bool) {
            return std::vector<StatusPaneSpec>{
                StatusPane(status_pane::Video, PaneWidthKind::Proportional, 200)};
        });
        // SerFrameIndexAndStitchIcons finds its StitchQuality pane through this layout.
        host.SetStatusLayout(StatusLayout::Stitch, [](bool) {
            return std::vector<StatusPaneSpec>{
                StatusPane(status_pane::Size, PaneWidthKind::Per1024, 240),
                StatusPane(status_pane::StitchQuality, PaneWidthKind::Per1024, 40)};
        });
    }
};

class MainFrameTest : public ::testing::Test {
protected:
    // The texts come first because the captions that the tests compare are taken from them when
    // the window is built. A failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override {
        lngx_load_text_for_testing(testsupport::ShippedEnglishTexts());
        // The build puts the user manual beside the test programs; the frame is built here from an
        // empty program folder, the way a build without the manual lays it out.
        ASSERT_TRUE(programFolder.isValid());
        // Only the path is set. No file is made there, so the folder stays empty.
        SetExecutablePathForTesting(programFolder.filePath(QStringLiteral("bin/scope")));
        // Must come before Create, which builds the menu bar and toolbar from what the modules
        // have registered by then.
        TheMainHost().StartModule(parts);
        RegisterFakeFactories();
        g_made.clear();
        // False asks for the ordinary window; AstronomyModeHasHistogram passes true to get the
        // other kind.
        frame = std::make_unique<CMainFrame>(false);
        ASSERT_TRUE(frame->Create());
        // Lets calls that take no frame argument, such as SetActivityFlags and OpenImageWindow,
        // reach this window.
        SetMainFrame(frame.get());
        frame->show();
    }
    // The pointer is cleared before the frame is destroyed, so that nobody finds a half-destroyed
    // window through it. The module stops last, when no window shows its parts any more.
    void TearDown() override {
        SetMainFrame(nullptr);
        frame.reset();
        QCoreApplication::sendPostedEvents();
        TheMainHost().StopModule(parts);
        SetExecutablePathForTesting(QString());
    }
    // Handling one message can post another or ask for a deletion, so a single round may leave
    // work behind. Three rounds let such short chains finish.
    void Pump() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            // Outside a running event loop Qt holds back deletions asked for with deleteLater, so
            // they are requested by type here.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    // Returns the ids in index order, so comparing the result checks the order of the panes as
    // well as which ones are there.
    std::vector<unsigned> PaneIds() const {
        std::vector<unsigned> ids;
        for (int i = 0; i < frame->statusBarEx()->PaneCount(); ++i)
            ids.push_back(frame->statusBarEx()->PaneId(i));
        return ids;
    }
    QTemporaryDir programFolder;
    // Handed to the host by reference and registered from SetUp to TearDown, so it has to live as
    // long as the fixture.
    ModuleParts parts;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(MainFrameTest, WindowHasMenusToolbarPanesAndIdleStatus) {
    const QList<QAction*> tops = frame->menuBar()->actions();
    // The skeleton's menus with the module's Camera menu merged in at its place (Edit has no entries
    // without the image windows' module).
    ASSERT_EQ(tops.size(), 6);
    EXPECT_EQ(tops[0]->text(), u"&File");
    // An ASSERT, because the lines below dereference these menus and a null one would crash the
    // test program.
    for (int i : {1, 2, 3, 4})
        ASSERT_NE(tops[i]->menu(), nullptr) << i;
    EXPECT_EQ(tops[1]->menu()->objectName(), u"mnu_view");
    EXPECT_EQ(tops[2]->menu()->objectName(), u"mnu_camera");
    EXPECT_EQ(tops[3]->menu()->objectName(), u"mnu_options");
    EXPECT_EQ(tops[4]->menu()->objectName(), u"mnu_window");
    // No help document beside the test program: the Help menu became a plain "About" entry.
    EXPECT_EQ(tops[5]->text(), u"&About");
    EXPECT_EQ(tops[5]->menu(), nullptr);
    ASSERT_NE(frame->action(cmd::ID_FILE_OPEN), nullptr);
    EXPECT_EQ(frame->action(cmd::ID_FILE_OPEN)->data().toUInt(), cmd::ID_FILE_OPEN);
    EXPECT_EQ(frame->action(cmd::ID_FILE_OPEN)->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(frame->action(cmd::ID_CAPTURE_IMAGE)->text(), u"&Capture Image");
    EXPECT_FALSE(frame->action(cmd::ID_FILE_OPEN)->icon().isNull());
    // The module's button, then the window's own boxes.
    std::vector<unsigned> buttons;
    // Each action carries its command id as data, and 0 is noted for a separator. One list thus
    // checks ids, order and grouping together.
    for (const QAction* a : frame->mainToolBar()->actions())
        buttons.push_back(a->isSeparator() ? 0u : a->data().toUInt());
    EXPECT_EQ(buttons, (std::vector<unsigned>{cmd::ID_FILE_OPEN, 0, cmd::ID_UNIT_COMBO,
                                              cmd::ID_MAGNIFICATION_COMBO, cmd::ID_ZOOM_COMBO}));
    EXPECT_EQ(frame->action(cmd::ID_FILE_OPEN)->toolTip(), u"Open");
    for (int id : {21, 22, 23})
        ASSERT_NE(frame->pane(id), nullptr) << id;
    EXPECT_EQ(frame->pane(21)->windowTitle(), u"Camera");
    EXPECT_EQ(frame->pane(30), nullptr); // histogram only in astronomy mode
    EXPECT_EQ(frame->mdiArea()->viewMode(), QMdiArea::TabbedView);
    EXPECT_EQ(PaneIds(), std::vector<unsigned>{status_pane::Idle});
    EXPECT_TRUE(frame->statusBarEx()->PaneHasIcon(0));
    // Without an X display the global hot keys are simply off.
    EXPECT_FALSE(frame->hotKeyActive(0));
    EXPECT_FALSE(frame->hotKeyActive(1));
}

TEST_F(MainFrameTest, AstronomyModeHasHistogram) {
    // A second window beside the fixture's, not made the main frame. As a local it is destroyed
    // before TearDown stops the module that it took its menus from.
    CMainFrame sky(true);
    ASSERT_TRUE(sky.Create());
    EXPECT_EQ(sky.menuBar()->actions().size(), 6);
    ASSERT_NE(sky.action(cmd::ID_VIEW_HISTOGRAM), nullptr) << "its pane's entry in View";
    ASSERT_NE(sky.pane(30), nullptr);
    EXPECT_EQ(sky.action(cmd::ID_PLAY), nullptr); // the play button is removed at creation
}

TEST_F(MainFrameTest, PaneCommandsToggleVisibility) {
    QDockWidget* folders = frame->pane(22);
    // isHidden tells whether the pane itself was hidden, whatever the state of the window around
    // it.
    EXPECT_FALSE(folders->isHidden());
    frame->RunCommand(cmd::ID_VIEW_FOLDERS);
    EXPECT_TRUE(folders->isHidden());
    EXPECT_FALSE(frame->action(cmd::ID_VIEW_FOLDERS)->isChecked());
    // The message takes 2 for the pane that pane() finds under 22. Showing is one-way here, unlike
    // the command above, which toggles.
    PostScopeMessage(frame.get(), msg::MSG_SHOW_PANE, 2);
    Pump();
    EXPECT_FALSE(folders->isHidden());
}

// The layout changes through posted messages, so each step is pumped before the bar is read.
TEST_F(MainFrameTest, StatusBarFollowsCreatedAndActivatedChildren) {
    QMdiSubWindow* image = frame->CreateChildFrame(ChildFrameClass::ImageFrame, 130);
    ASSERT_NE(image, nullptr);
    Pump();
    EXPECT_EQ(frame->statusLayout(), StatusLayout::Image);
    EXPECT_EQ(PaneIds(), (std::vector<unsigned>{status_pane::Name, status_pane::Zoom}))
        << "the module's layout";

    // A playback frame uses the Video layout; there is no layout of its own for it in the module.
    QMdiSubWindow* video = frame->CreateChildFrame(ChildFrameClass::PlaybackFrame, 119);
    ASSERT_NE(video, nullptr);
    Pump();
    EXPECT_EQ(frame->statusLayout(), StatusLayout::Video);
    EXPECT_EQ(PaneIds().front(), status_pane::Video);

    // Going back to the older child must bring its layout back, so the bar follows activation and
    // not just creation.
    frame->mdiArea()->setActiveSubWindow(image);
    Pump();
    EXPECT_EQ(frame->statusLayout(), StatusLayout::Image);

    image->close();
    video->close();
    Pump();
    EXPECT_EQ(frame->statusLayout(), StatusLayout::Idle);
    EXPECT_EQ(PaneIds(), std::vector<unsigned>{status_pane::Idle});
}

// Creation can fail in two ways, by a factory that returns null and by a class without a factory.
// Both must give nullptr.
TEST_F(MainFrameTest, FailedChildCreationPostsNothing) {
    TheMainHost().SetChildFrameFactory(ChildFrameClass::ThumbnailFrame,
                                       [](int) { return std::unique_ptr<QMdiSubWindow>(); });
    EXPECT_EQ(frame->CreateChildFrame(ChildFrameClass::ThumbnailFrame, 117), nullptr);
    EXPECT_EQ(frame->CreateChildFrame(ChildFrameClass::EdfFrame, 556), nullptr); // no factory at all
    // Had a failed attempt posted a layout change, this would deliver it and the layout would no
    // longer be Idle.
    Pump();
    EXPECT_EQ(frame->statusLayout(), StatusLayout::Idle);
}

TEST_F(MainFrameTest, SerFrameIndexAndStitchIcons) {
    SetMainFrame(frame.get());
    // The value 1 brings up the stitch layout, although no child window is open.
    PostScopeMessage(frame.get(), msg::MSG_STATUS_STITCH, 1);
    Pump();
    auto* bar = frame->statusBarEx();
    const int quality = bar->PaneIndex(status_pane::StitchQuality);
    ASSERT_GE(quality, 0);
    EXPECT_EQ(bar->PaneText(quality), u"Quality");
    // 1 puts an icon on the pane. 0 takes away the icon and the "Quality" caption too, and a later
    // 1 must still bring the icon back.
    frame->SetStitchStatusIcon(1);
    EXPECT_TRUE(bar->PaneHasIcon(quality));
    frame->SetStitchStatusIcon(0);
    EXPECT_FALSE(bar->PaneHasIcon(quality));
    EXPECT_TRUE(bar->PaneText(quality).isEmpty());
    frame->SetStitchStatusIcon(1);
    EXPECT_TRUE(bar->PaneHasIcon(quality));
    // The SER frame pane exists only in the astronomy image layout; elsewhere the message changes nothing.
    PostScopeMessage(frame.get(), msg::MSG_SER_FRAME_INDEX, 0, 250);
    Pump();
    EXPECT_EQ(bar->PaneIndex(status_pane::SerFrame), -1);
}

TEST_F(MainFrameTest, CloseAllPromptsOnceAndCancelKeepsModifiedWindows) {
    // The cast holds because the factory registered for ImageFrame makes a FakeImageFrame.
    auto* a = static_cast<FakeImageFrame*>(frame->CreateChildFrame(ChildFrameClass::ImageFrame, 130));
    auto* b = static_cast<FakeImageFrame*>(frame->CreateChildFrame(ChildFrameClass::ImageFrame, 130));
    QMdiSubWindow* c = frame->CreateChildFrame(ChildFrameClass::BrowseFrame, 131);
    Pump();
    // Two windows count as modified and will refuse to close. The browse frame keeps flags 0, so
    // nothing holds it open.
    a->flags = b->flags = 0x10000000;
    a->refuseClose = b->refuseClose = true;
    int prompts = 0;
    // Answers in place of the save question and counts the calls. Two modified windows must lead
    // to one prompt, not two.
    frame->setPromptSaveHook([&] {
        ++prompts;
        return PromptSaveAnswer::Cancel;
    });
    frame->RunCommand(cmd::ID_CLOSE_ALL);
    Pump();
    EXPECT_EQ(prompts, 1);
    const auto open = frame->mdiArea()->subWindowList();
    // Of three windows only the browse frame closes, which leaves 3 - 1 = 2.
    EXPECT_EQ(open.size(), 2);
    EXPECT_TRUE(open.contains(a) && open.contains(b));
    EXPECT_FALSE(open.contains(c));
    // The answer holds for one Close All only. It must be back to None afterwards, so that a later
    // close does not find the old Cancel.
    EXPECT_EQ(CurrentPromptSaveAnswer(), PromptSaveAnswer::None);
}

TEST_F(MainFrameTest, MainWindowStaysOpenWhileAnImageKeepsUnsavedChanges) {
    auto* a = static_cast<FakeImageFrame*>(frame->CreateChildFrame(ChildFrameClass::ImageFrame, 130));
    Pump();
    a->flags = 0x10000000;
    a->refuseClose = true; // its own question was answered with Cancel
    // close() returns false when the close event was ignored, so this shows that the child's
    // refusal reaches the main window.
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    // The flags stay nonzero, so the second attempt succeeds because the child agrees to close,
    // not because it stopped counting as modified.
    a->refuseClose = false; // answered with No this time
    EXPECT_TRUE(frame->close());
}

// The message carries the address of the window to keep. A value that matches no child must close
// nothing, instead of closing every window that differs from it.
TEST_F(MainFrameTest, CloseMessageNeverClosesEverythingForAForeignWindow) {
    QMdiSubWindow* a = frame->CreateChildFrame(ChildFrameClass::ImageFrame, 130);
    QMdiSubWindow* b = frame->CreateChildFrame(ChildFrameClass::ImageFrame, 130);
    Pump();
    PostScopeMessage(frame.get(), msg::MSG_CLOSE_IMAGE_WINDOWS, 12345);
    Pump();
    EXPECT_EQ(frame->mdiArea()->subWindowList().size(), 2);
    // With b named as the window to keep, a closes and b alone is left.
    PostScopeMessage(frame.get(), msg::MSG_CLOSE_IMAGE_WINDOWS, reinterpret_cast<std::intptr_t>(b));
    Pump();
    EXPECT_EQ(frame->mdiArea()->subWindowList(), QList<QMdiSubWindow*>{b});
    (void)a;
}

TEST_F(MainFrameTest, ActivityWordAndZoomText) {
    // The flag is added and then removed: the word goes from 0 to 1024 and back to 0.
    SetActivityFlags(true, 1024);
    EXPECT_EQ(frame->activity(), 1024u);
    SetActivityFlags(false, 1024);
    EXPECT_EQ(frame->activity(), 0u);
    // The zoom is given as a ratio: 1 / 3 is 33.3 percent, shown without decimals as 33%.
    frame->SetZoomText(1, 3);
    // The box's object name is its command id written in decimal.
    auto* zoom = frame->mainToolBar()->findChild<QComboBox*>(QString::number(cmd::ID_ZOOM_COMBO));
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->currentText(), u"33%");
}

// Records the commands it is asked to run.
class RecordingModule final : public Module {
public:
    explicit RecordingModule(unsigned id) : id_(id) {}
    void Start(ModuleHost& host) override {
        // The handler captures this, so the module has to be stopped before it is destroyed. The
        // null in third place means that it brings no state rule.
        host.AddCommand({id_, [this] { ran.push_back(id_); }, nullptr});
    }
    // Gets one entry per run and is not cleared, so it shows repeated runs as well as missing
    // ones.
    std::vector<unsigned> ran;

private:
    unsigned id_;
};

// A command whose rule checks it (Start/Pause while paused, a mouse mode, a grid kind) shows the
// check mark in its menus and toolbars, and loses it when the rule does.
TEST_F(MainFrameTest, RuledCommandsShowTheirCheckMark) {
    class CheckedModule final : public Module {
    public:
        void Start(ModuleHost& host) override {
            // The rule is asked at each refresh. Changing checked does nothing to the action by
            // itself, so the test calls RefreshCommandStates after every change.
            host.AddCommand({cmd::ID_VIEW_ACTUAL_SIZE, [] {},
                             [this] {
                                 return CommandState{true, checked, {}};
                             }});
        }
        bool checked = false;
    } module;
    // The window already exists here, so a rule that arrives late must be picked up without
    // building the window again.
    TheMainHost().StartModule(module);
    QAction* a = frame->action(cmd::ID_VIEW_ACTUAL_SIZE);
    ASSERT_NE(a, nullptr);
    frame->RefreshCommandStates();
    EXPECT_FALSE(a->isChecked());
    module.checked = true;
    frame->RefreshCommandStates();
    EXPECT_TRUE(a->isCheckable());
    EXPECT_TRUE(a->isChecked());
    module.checked = false;
    frame->RefreshCommandStates();
    EXPECT_FALSE(a->isChecked());
    // The module is a local, so the host has to let go of it before the test returns.
    TheMainHost().StopModule(module);
}

// A right click on a pane opens the menu its layout gives it, and runs the chosen command.
TEST_F(MainFrameTest, PaneMenuIsTheLayouts) {
    // ModuleParts only puts this command into the pane's menu; this module handles it and records
    // the run.
    RecordingModule copyPath(cmd::ID_COPY_FULL_PATH);
    TheMainHost().StartModule(copyPath);
    ASSERT_NE(frame->CreateChildFrame(ChildFrameClass::ImageFrame, 130), nullptr);
    Pump();
    // Opens a pane's menu, picks its last entry and returns the ids it showed, or {0} if no menu
    // came up. The timer is set before the message is posted, because an open popup can hold the
    // caller in an event loop of its own until it closes.
    const auto openMenu = [this](unsigned paneId) {
        std::vector<unsigned> shown;
        bool opened = false;
        QTimer::singleShot(50, frame.get(), [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            opened = true;
            for (QAction* a : menu->actions())
                shown.push_back(a->data().toUInt());
            // For the Name pane the last entry is ID_COPY_FULL_PATH. Return runs it and closes the
            // menu, which lets the pump go on.
            menu->setActiveAction(menu->actions().back());
            QTest::keyClick(menu, Qt::Key_Return);
        });
        PostScopeMessage(frame.get(), msg::MSG_STATUS_PANE_MENU, paneId, 0);
        Pump();
        // The timer callback writes to this lambda's locals, so the wait of 100 ms has to outlast
        // the timer's 50 ms.
        QTest::qWait(100);
        Pump();
        return opened ? shown : std::vector<unsigned>{0};
    };
    EXPECT_EQ(openMenu(status_pane::Name),
              (std::vector<unsigned>{cmd::ID_FILE_PROPERTIES, cmd::ID_COPY_FULL_PATH}));
    EXPECT_EQ(copyPath.ran, std::vector<unsigned>{cmd::ID_COPY_FULL_PATH});
    EXPECT_EQ(openMenu(status_pane::Zoom), std::vector<unsigned>{0}) << "no menu for a pane without one";
    TheMainHost().StopModule(copyPath);
}

// The layout names the command behind a pane; a double click runs it once the click is over.
TEST_F(MainFrameTest, PaneDoubleClickPostsTheLayoutsCommand) {
    RecordingModule actualSize(cmd::ID_VIEW_ACTUAL_SIZE);
    TheMainHost().StartModule(actualSize);
    ASSERT_NE(frame->CreateChildFrame(ChildFrameClass::ImageFrame, 130), nullptr);
    Pump();
    ASSERT_EQ(frame->statusLayout(), StatusLayout::Image);
    // The signal is raised directly, so no mouse position over the pane has to be worked out.
    emit frame->statusBarEx()->paneDoubleClicked(status_pane::Zoom);
    EXPECT_TRUE(actualSize.ran.empty()); // posted, not run at once
    Pump();
    EXPECT_EQ(actualSize.ran, std::vector<unsigned>{cmd::ID_VIEW_ACTUAL_SIZE});
    emit frame->statusBarEx()->paneDoubleClicked(status_pane::Name); // names no command
    Pump();
    EXPECT_EQ(actualSize.ran.size(), 1u);
    TheMainHost().StopModule(actualSize);
}

TEST_F(MainFrameTest, FitZoomUsesTheMdiClientOrTheScreen) {
    QMdiSubWindow* a = frame->CreateChildFrame(ChildFrameClass::ImageFrame, 130);
    Pump();
    // A 10 by 10 image has room to spare, yet the result is 1:1: fitting does not enlarge here.
    const ZoomRatio small = frame->ComputeFitZoom(a->widget(), 10, 10, true, false);
    EXPECT_EQ(small, (ZoomRatio{1, 1}));
    // The ratio stops at 1:20, which still leaves 100000 / 20 = 5000 pixels on each side.
    const ZoomRatio huge = frame->ComputeFitZoom(a->widget(), 100000, 100000, false, true);
    EXPECT_EQ(huge, (ZoomRatio{1, 20}));
    // A null widget is accepted. The result 1:5 leaves a width of 100000 / 5 = 20000 pixels, so
    // this too is a limit and not a full fit.
    const ZoomRatio orphan = frame->ComputeFitZoom(nullptr, 100000, 10, false, false);
    EXPECT_EQ(orphan, (ZoomRatio{1, 5}));
}

} // namespace

#include "document/new_image_window.h"

namespace {

TEST(OpenImage, ColourCountCompletedForPaletteDepths) {
    // Up to 8 bits the count is two to the power of the depth: 4 bits give 16, 8 bits give 256. An
    // image of 24 bits has no palette, so its count stays 0.
    for (auto [bits, count] : {std::pair{1, 2u}, {4, 16u}, {8, 256u}, {24, 0u}}) {
        PackedDib dib = PackedDib::Create(4, 4, bits);
        ASSERT_FALSE(dib.empty());
        // In a bitmap header 0 stands for the full palette of the depth. Clearing it makes
        // CompleteColorCount work out the number itself.
        dib.header()->biClrUsed = 0;
        CompleteColorCount(dib);
        EXPECT_EQ(dib.header()->biClrUsed, count) << bits;
    }
}

TEST_F(MainFrameTest, ImageStaysWithTheCallerWhenNoWindowTakesIt) {
    PackedDib dib = PackedDib::Create(8, 8, 24);
    // An image that had been moved away would no longer have this size, so comparing it later
    // shows that the caller still holds the pixels.
    const std::size_t size = dib.size();
    // A frame is made but nothing attaches the image yet: the frame goes again.
    EXPECT_EQ(OpenImageWindow(dib, NewPictureArgs{}), nullptr);
    Pump();
    EXPECT_TRUE(frame->mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(dib.size(), size);
    EXPECT_EQ(OpenImageCopy(dib), nullptr);
    EXPECT_EQ(dib.size(), size);
    // An empty image gives nullptr as well, the same result as an image that no window takes.
    PackedDib empty;
    EXPECT_EQ(OpenImageCopy(empty), nullptr);
}

} // namespace
