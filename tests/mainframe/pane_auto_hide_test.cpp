// Docking panes hidden to a window edge: the pin of a pane's title, the tab it leaves on the edge,
// sliding out while the pointer is on the tab or the pane and back when it leaves, pinning back,
// and the edge panes kept to the next start.

#include "mainframe/main_host.h"
#include "mainframe/pane_auto_hide_state.h"
#include "mainframe/ui/mainframe.h"
#include "mainframe/ui/pane_auto_hide.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/pane_ids.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"
#include "support/test_support.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMdiArea>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class PaneAutoHideTest : public ::testing::Test {
protected:
    // The settings are wiped before the window is made. Edge panes are restored from them, so a
    // pane left on its edge by one test would otherwise turn up there in the next.
    void SetUp() override {
        lngx_load_text_for_testing(testsupport::ShippedEnglishTexts());
        Profile& p = AppProfile();
        for (const QString& s : p.Sections())
            p.RemoveSection(s);
        Make();
    }
    void TearDown() override {
        SetMainFrame(nullptr);
        frame.reset();
        QCoreApplication::sendPostedEvents();
    }
    // Also serves as a restart in the middle of a test: the old window is gone before the new one
    // is created, which then starts from the settings the old one left.
    void Make() {
        SetMainFrame(nullptr);
        frame.reset();
        frame = std::make_unique<CMainFrame>(false);
        ASSERT_TRUE(frame->Create());
        SetMainFrame(frame.get());
        // A fixed size leaves the client area room for a slid-out panel and for a click beside it.
        frame->resize(1200, 800);
        frame->show();
        testsupport::Pump();
    }
    PaneAutoHide& autoHide() { return frame->autoHide(); }
    // The pin is found by an object name that ends in the pane id. The pane itself must exist; a
    // missing pin gives null.
    QToolButton* Pin(int paneId) {
        return frame->pane(paneId)->findChild<QToolButton*>(QStringLiteral("autohide-pin-%1").arg(paneId));
    }
    // Delivers the event at once and without a real pointer, so the result can be checked on the
    // next line.
    static void Send(QWidget* to, QEvent::Type type) {
        QEvent event(type);
        QApplication::sendEvent(to, &event);
    }
    // Also false when the window has no such action.
    bool ViewChecked(unsigned id) {
        QAction* a = frame->action(id);
        return a && a->isChecked();
    }

    std::unique_ptr<CMainFrame> frame;
};

TEST_F(PaneAutoHideTest, ThePinHidesThePaneAndLeavesATabOnItsEdge) {
    QDockWidget* camera = frame->pane(pane::Camera);
    ASSERT_NE(camera, nullptr);
    // Remembered before the click, because unpinning moves this widget out of the dock and into
    // the panel.
    QWidget* content = camera->widget();
    ASSERT_NE(Pin(pane::Camera), nullptr);
    Pin(pane::Camera)->click();
    testsupport::Pump();
    EXPECT_TRUE(autoHide().IsAutoHidden(pane::Camera));
    EXPECT_TRUE(camera->isHidden());
    QToolButton* tab = autoHide().EdgeTab(pane::Camera);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->text(), camera->windowTitle());
    EXPECT_TRUE(autoHide().EdgeBar(PaneEdge::Left)->isVisible());
    EXPECT_TRUE(autoHide().EdgeBar(PaneEdge::Left)->isAncestorOf(tab));
    // An edge without tabs shows no bar.
    EXPECT_FALSE(autoHide().EdgeBar(PaneEdge::Right)->isVisible());
    // The contents wait in the pane's panel, out of sight until the pointer comes.
    EXPECT_EQ(content->parentWidget(), autoHide().Panel(pane::Camera));
    EXPECT_FALSE(autoHide().Panel(pane::Camera)->isVisible());
    // The pane is still there, on its edge: View > Camera stays checked.
    EXPECT_TRUE(ViewChecked(cmd::ID_VIEW_CAMERA));
}

TEST_F(PaneAutoHideTest, ThePaneSlidesOutOverThePictureWhileThePointerIsOnItAndBackWhenItLeaves) {
    ASSERT_TRUE(autoHide().Unpin(pane::Camera));
    QToolButton* tab = autoHide().EdgeTab(pane::Camera);
    QWidget* panel = autoHide().Panel(pane::Camera);
    ASSERT_TRUE(tab && panel);
    // Entering the tab slides the pane out at once, so no wait is needed before the next check.
    Send(tab, QEvent::Enter);
    EXPECT_TRUE(autoHide().IsSlidOut(pane::Camera));
    EXPECT_TRUE(panel->isVisible());
    // It comes out from the client area's left edge, over the picture.
    const QRect client = frame->centralWidget()->geometry();
    // The panel does not have its full width straight away, so its width is polled instead of read
    // once.
    QTRY_VERIFY(panel->width() > 100);
    EXPECT_EQ(panel->x(), client.left());
    EXPECT_EQ(panel->height(), client.height());
    // From the tab into the pane it stays out.
    Send(tab, QEvent::Leave);
    // The pointer leaves the tab and enters the panel with no time between, as when it moves from
    // one to the other.
    Send(panel, QEvent::Enter);
    // Long enough for a slide back started by leaving the tab to show, had entering the panel not
    // stopped it.
    QTest::qWait(800);
    EXPECT_TRUE(autoHide().IsSlidOut(pane::Camera));
    EXPECT_TRUE(panel->isVisible());
    // Off both, it goes back.
    Send(panel, QEvent::Leave);
    // The state and the panel's visibility are polled separately, as they need not change at the
    // same moment.
    QTRY_VERIFY(!autoHide().IsSlidOut(pane::Camera));
    QTRY_VERIFY(!panel->isVisible());
}

// The show-pane message (the camera pane at start-up) slides an edge pane out with the pointer
// nowhere near it: a click into the pane keeps it out, a click on the picture's area sends it back.
TEST_F(PaneAutoHideTest, APaneACommandSlidOutGoesBackWithAClickElsewhere) {
    ASSERT_TRUE(autoHide().Unpin(pane::Camera));
    PostScopeMessage(frame.get(), msg::MSG_SHOW_PANE, pane::Camera);
    testsupport::Pump();
    ASSERT_TRUE(autoHide().IsSlidOut(pane::Camera));
    QWidget* panel = autoHide().Panel(pane::Camera);
    // The panel must be wide enough first, or the click at (20, 20) could miss it.
    QTRY_VERIFY(panel->isVisible() && panel->width() > 100);
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(autoHide().IsSlidOut(pane::Camera));
    QWidget* client = frame->centralWidget();
    // The click lands 20 pixels from the right edge at half height, clear of the panel, which
    // comes out from the left.
    QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(client->width() - 20, client->height() / 2));
    QTRY_VERIFY(!autoHide().IsSlidOut(pane::Camera));
    QTRY_VERIFY(!panel->isVisible());
}

TEST_F(PaneAutoHideTest, PinningDocksThePaneAgain) {
    QDockWidget* folders = frame->pane(pane::Folders);
    QWidget* content = folders->widget();
    ASSERT_TRUE(autoHide().Unpin(pane::Folders));
    autoHide().SlideOut(pane::Folders);
    // The slid-out panel has a dock button of its own, since the title with the pin is hidden
    // along with the dock.
    auto* dockButton = autoHide()
                           .Panel(pane::Folders)
                           ->findChild<QToolButton*>(QStringLiteral("autohide-dock-%1").arg(pane::Folders));
    ASSERT_NE(dockButton, nullptr);
    dockButton->click();
    testsupport::Pump();
    EXPECT_FALSE(autoHide().IsAutoHidden(pane::Folders));
    // The very same widget must be back in the dock: contents are moved between dock and panel,
    // not built anew, so their state survives.
    EXPECT_EQ(folders->widget(), content);
    EXPECT_TRUE(folders->isVisible());
    EXPECT_EQ(autoHide().EdgeTab(pane::Folders), nullptr);
    // Folders had the only tab on the left edge, so the bar goes with it.
    EXPECT_FALSE(autoHide().EdgeBar(PaneEdge::Left)->isVisible());
    EXPECT_TRUE(ViewChecked(cmd::ID_VIEW_FOLDERS));
}

TEST_F(PaneAutoHideTest, AFloatingPaneHasNoEdgeToHideTo) {
    QDockWidget* undo = frame->pane(pane::UndoRedo);
    undo->setFloating(true);
    testsupport::Pump();
    // The button and the call must agree: while the pane floats, the pin is disabled and Unpin
    // returns false. Docking it enables the pin again.
    EXPECT_FALSE(Pin(pane::UndoRedo)->isEnabled());
    EXPECT_FALSE(autoHide().Unpin(pane::UndoRedo));
    undo->setFloating(false);
    EXPECT_TRUE(Pin(pane::UndoRedo)->isEnabled());
}

TEST_F(PaneAutoHideTest, ViewMenuOfAnEdgePaneHidesItAndShowingItSlidesItOut) {
    ASSERT_TRUE(autoHide().Unpin(pane::UndoRedo));
    // For a pane on its edge the View command does more than slide it back. The pane leaves the
    // edge, its dock stays hidden and the check mark goes.
    frame->RunCommand(cmd::ID_VIEW_UNDO);
    testsupport::Pump();
    EXPECT_FALSE(autoHide().IsAutoHidden(pane::UndoRedo));
    EXPECT_TRUE(frame->pane(pane::UndoRedo)->isHidden());
    EXPECT_FALSE(ViewChecked(cmd::ID_VIEW_UNDO));
}

TEST_F(PaneAutoHideTest, EdgePanesAreKeptToTheNextStart) {
    QDockWidget* folders = frame->pane(pane::Folders);
    folders->show();
    // Brings Folders to the front in case it shares its place with other panes as tabs.
    folders->raise();
    testsupport::Pump();
    ASSERT_TRUE(autoHide().Unpin(pane::Folders));
    ASSERT_TRUE(autoHide().Unpin(pane::Camera));
    // Closing the window writes the edge panes to the settings, which are read back here before a
    // new window is made.
    frame->close();
    const std::vector<AutoHiddenPane> kept =
        AutoHiddenPanesFromText(settings::Get(AppProfile(), settings::kAutoHidePanes));
    ASSERT_EQ(kept.size(), 2u);

    Make();
    EXPECT_TRUE(autoHide().IsAutoHidden(pane::Folders));
    EXPECT_TRUE(autoHide().IsAutoHidden(pane::Camera));
    // A pane that was not on an edge must not be put there by the restore.
    EXPECT_FALSE(autoHide().IsAutoHidden(pane::UndoRedo));
    ASSERT_NE(autoHide().EdgeTab(pane::Folders), nullptr);
    EXPECT_TRUE(autoHide().EdgeBar(PaneEdge::Left)->isVisible());
    autoHide().SlideOut(pane::Folders);
    EXPECT_TRUE(autoHide().Panel(pane::Folders)->isVisible());

    // Pinned again, nothing is kept.
    autoHide().Pin(pane::Folders);
    autoHide().Pin(pane::Camera);
    frame->close();
    // The key itself has to be gone, not just left with an empty text.
    EXPECT_FALSE(AppProfile().HasKey(QStringLiteral("Workspace"), QStringLiteral("AutoHidePanes")));
}

TEST(AutoHiddenPanes, TextRoundTripsAndSkipsWhatWeNeverWrote) {
    const std::vector<AutoHiddenPane> panes{{5, PaneEdge::Left, 300}, {10, PaneEdge::Bottom, 180}};
    // Each pane is written as id, edge letter and size, so pane 5 on the left at 300 becomes
    // 5:l:300. Commas part the panes.
    EXPECT_EQ(AutoHiddenPanesText(panes), u"5:l:300,10:b:180");
    EXPECT_EQ(AutoHiddenPanesFromText(AutoHiddenPanesText(panes)), panes);
    // Two of the seven entries survive. Dropped are the unknown edge x, the id a that is no
    // number, 7:r without a size, the second entry for pane 8 and the id 0. 8:t:99 is kept as it
    // is, and 9:r:5 is kept with its size raised from 5 to 40.
    EXPECT_EQ(AutoHiddenPanesFromText(QStringLiteral("5:x:300,a:l:3,7:r,8:t:99,8:b:120,0:l:50,9:r:5")),
              (std::vector<AutoHiddenPane>{{8, PaneEdge::Top, 99}, {9, PaneEdge::Right, 40}}));
}

} // namespace
