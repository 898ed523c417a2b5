// The main window's tab groups driven through its commands: making groups, moving windows between
// them, the tab menu's group items, activation and Next Window across groups, an emptied group going,
// and the groups kept to the next start.

#include "mainframe/main_host.h"
#include "mainframe/ui/mainframe.h"
#include "mainframe/ui/tab_groups.h"
#include "mainframe/ui/windows_dialog.h"
#include "platform/command_ids.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"
#include "support/test_support.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class TabGroupsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        lngx_load_text_for_testing(testsupport::ShippedEnglishTexts());
        Profile& p = AppProfile();
        for (const QString& s : p.Sections())
            p.RemoveSection(s);
        TheMainHost().SetChildFrameFactory(ChildFrameClass::BrowseFrame, [](int id) {
            auto w = std::make_unique<QMdiSubWindow>();
            w->setWidget(new QWidget);
            w->widget()->setFocusPolicy(Qt::StrongFocus);
            w->setWindowTitle(QStringLiteral("window %1").arg(id));
            return w;
        });
        Make();
    }
    void TearDown() override {
        SetMainFrame(nullptr);
        frame.reset();
        TheMainHost().SetChildFrameFactory(ChildFrameClass::BrowseFrame, nullptr);
        QCoreApplication::sendPostedEvents();
    }
    void Make() {
        SetMainFrame(nullptr);
        frame.reset();
        frame = std::make_unique<CMainFrame>(false);
        ASSERT_TRUE(frame->Create());
        SetMainFrame(frame.get());
        frame->show();
        frame->activateWindow();
        testsupport::Pump();
    }
    QMdiSubWindow* Open(int id) {
        QMdiSubWindow* w = frame->CreateChildFrame(ChildFrameClass::BrowseFrame, id);
        testsupport::Pump();
        return w;
    }
    MdiTabGroups& groups() { return *frame->tabGroups(); }
    std::size_t GroupCount() { return groups().Groups().size(); }
    int GroupIndexOf(QMdiSubWindow* w) {
        const auto all = groups().Groups();
        const auto it = std::find(all.begin(), all.end(), groups().GroupOf(w));
        return it == all.end() ? -1 : int(it - all.begin());
    }
    bool Enabled(unsigned id) {
        frame->RefreshCommandStates();
        QAction* a = frame->action(id);
        return a && a->isEnabled();
    }
    void Run(unsigned id) {
        frame->RunCommand(id);
        testsupport::Pump();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        testsupport::Pump();
    }
    std::vector<unsigned> GroupItemsOfTabMenu() {
        std::vector<unsigned> ids;
        if (std::unique_ptr<QMenu> menu = frame->TabContextMenu())
            for (QAction* a : menu->actions())
                if (const unsigned id = a->data().toUInt();
                    id >= cmd::ID_NEW_HORIZONTAL_TAB_GROUP && id <= cmd::ID_MOVE_TO_PREVIOUS_TAB_GROUP)
                    ids.push_back(id);
        return ids;
    }

    std::unique_ptr<CMainFrame> frame;
};

TEST_F(TabGroupsWindowTest, ALoneWindowMakesNoGroupAndTwoMayStartEitherArrangement) {
    QMdiSubWindow* first = Open(1);
    // Tiled or cascaded, its title bar shows the program's icon, not the toolkit's logo.
    EXPECT_TRUE(first->testAttribute(Qt::WA_SetWindowIcon));
    EXPECT_EQ(first->windowIcon().cacheKey(), frame->windowIcon().cacheKey());
    EXPECT_FALSE(Enabled(cmd::ID_NEW_VERTICAL_TAB_GROUP));
    EXPECT_FALSE(Enabled(cmd::ID_MOVE_TO_NEXT_TAB_GROUP));
    EXPECT_TRUE(GroupItemsOfTabMenu().empty());
    Open(2);
    EXPECT_TRUE(Enabled(cmd::ID_NEW_VERTICAL_TAB_GROUP));
    EXPECT_TRUE(Enabled(cmd::ID_NEW_HORIZONTAL_TAB_GROUP));
    EXPECT_FALSE(Enabled(cmd::ID_MOVE_TO_PREVIOUS_TAB_GROUP));
    EXPECT_EQ(GroupItemsOfTabMenu(),
              (std::vector<unsigned>{cmd::ID_NEW_HORIZONTAL_TAB_GROUP, cmd::ID_NEW_VERTICAL_TAB_GROUP}));
}

TEST_F(TabGroupsWindowTest, NewGroupTakesTheActiveWindowAndOffersOnlyPossibleMoves) {
    QMdiSubWindow* a = Open(1);
    QMdiSubWindow* b = Open(2);
    QMdiSubWindow* c = Open(3);
    ASSERT_EQ(groups().Current(), c);
    Run(cmd::ID_NEW_VERTICAL_TAB_GROUP);
    ASSERT_EQ(GroupCount(), 2u);
    EXPECT_EQ(groups().Split(), TabGroupSplit::SideBySide);
    EXPECT_EQ(GroupIndexOf(c), 1);
    EXPECT_EQ(GroupIndexOf(a), 0);
    EXPECT_EQ(GroupIndexOf(b), 0);
    EXPECT_EQ(groups().Current(), c);
    // c is alone in the last group: it can only go back.
    EXPECT_EQ(GroupItemsOfTabMenu(), (std::vector<unsigned>{cmd::ID_MOVE_TO_PREVIOUS_TAB_GROUP}));
    EXPECT_FALSE(Enabled(cmd::ID_NEW_HORIZONTAL_TAB_GROUP));
    // b in the first group of two windows: another group side by side, or on to the next one.
    groups().Activate(b);
    EXPECT_EQ(groups().Current(), b);
    EXPECT_EQ(GroupItemsOfTabMenu(),
              (std::vector<unsigned>{cmd::ID_NEW_VERTICAL_TAB_GROUP, cmd::ID_MOVE_TO_NEXT_TAB_GROUP}));
    Run(cmd::ID_MOVE_TO_NEXT_TAB_GROUP);
    EXPECT_EQ(GroupIndexOf(b), 1);
    EXPECT_EQ(groups().Current(), b);
    EXPECT_EQ(groups().GroupOf(b)->subWindowList(), (QList<QMdiSubWindow*>{c, b}));
}

TEST_F(TabGroupsWindowTest, AGroupGoesWithItsLastWindowMovedOrClosed) {
    QMdiSubWindow* a = Open(1);
    Open(2);
    QMdiSubWindow* c = Open(3);
    Run(cmd::ID_NEW_HORIZONTAL_TAB_GROUP);
    ASSERT_EQ(GroupCount(), 2u);
    EXPECT_EQ(groups().Split(), TabGroupSplit::Stacked);
    Run(cmd::ID_MOVE_TO_PREVIOUS_TAB_GROUP);
    EXPECT_EQ(GroupCount(), 1u);
    EXPECT_EQ(groups().Current(), c);
    EXPECT_EQ(GroupIndexOf(c), 0);

    // Closing the only window of the second group: the group goes and the first group's shown
    // window becomes the active one, which the commands then reach.
    groups().Activate(a);
    Run(cmd::ID_NEW_VERTICAL_TAB_GROUP);
    ASSERT_EQ(GroupCount(), 2u);
    ASSERT_EQ(groups().Current(), a);
    QMdiArea* first = groups().Groups().front();
    const int shownTab = first->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly)->currentIndex();
    ASSERT_GE(shownTab, 0);
    QMdiSubWindow* shown = first->subWindowList().at(shownTab);
    Run(cmd::ID_CLOSE_WINDOW);
    EXPECT_EQ(GroupCount(), 1u);
    EXPECT_EQ(groups().Children().size(), 2);
    EXPECT_EQ(groups().Current(), shown);
    EXPECT_EQ(frame->services().ActiveChild(), shown);
}

// Each group shows the window of its chosen tab filling the group, also the group a window left and
// a group that is not the active one.
TEST_F(TabGroupsWindowTest, EveryGroupShowsItsChosenTabsWindowFillingIt) {
    Open(1);
    Open(2);
    QMdiSubWindow* c = Open(3);
    const auto expectEveryGroupFilled = [this](const char* step) {
        SCOPED_TRACE(step);
        for (QMdiArea* group : groups().Groups()) {
            const QTabBar* tabs = group->findChild<QTabBar*>();
            ASSERT_TRUE(tabs);
            const QList<QMdiSubWindow*> windows = group->subWindowList();
            ASSERT_TRUE(tabs->currentIndex() >= 0 && tabs->currentIndex() < windows.size());
            EXPECT_TRUE(windows.at(tabs->currentIndex())->isMaximized());
        }
    };
    Run(cmd::ID_NEW_VERTICAL_TAB_GROUP);
    ASSERT_EQ(GroupCount(), 2u);
    expectEveryGroupFilled("moved into a new group");
    Open(4);
    Run(cmd::ID_MOVE_TO_PREVIOUS_TAB_GROUP);
    expectEveryGroupFilled("moved back");
    groups().Activate(c);
    testsupport::Pump();
    QMdiArea* other = groups().Groups().front();
    const QTabBar* tabs = other->findChild<QTabBar*>();
    ASSERT_TRUE(tabs);
    other->subWindowList().at(tabs->currentIndex())->close();
    testsupport::Pump();
    expectEveryGroupFilled("the chosen tab of the other group closed");
}

TEST_F(TabGroupsWindowTest, ActivationAndNextWindowCrossGroups) {
    QMdiSubWindow* a = Open(1);
    QMdiSubWindow* b = Open(2);
    QMdiSubWindow* c = Open(3);
    Run(cmd::ID_NEW_VERTICAL_TAB_GROUP);
    std::vector<QMdiSubWindow*> seen;
    frame->services().FollowActiveChild(frame.get(), [&seen](QMdiSubWindow* w) { seen.push_back(w); });
    // A click on the tab its group already shows makes that window the active one.
    QTabBar* firstTabs =
        groups().Groups().front()->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(firstTabs, nullptr);
    const int shown = firstTabs->currentIndex();
    ASSERT_GE(shown, 0);
    QTest::mouseClick(firstTabs, Qt::LeftButton, {}, firstTabs->tabRect(shown).center());
    testsupport::Pump();
    QMdiSubWindow* firstShown = groups().Groups().front()->subWindowList().at(shown);
    EXPECT_EQ(groups().Current(), firstShown);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), firstShown);
    // Only one window in the main window is active: the other group's window lost its activation.
    EXPECT_FALSE(c->windowState() & Qt::WindowActive);
    EXPECT_TRUE(firstShown->windowState() & Qt::WindowActive);

    // Ctrl+Tab goes on from the last tab of a group into the next group, and round.
    groups().Activate(b);
    QTest::keyClick(b, Qt::Key_Tab, Qt::ControlModifier);
    testsupport::Pump();
    EXPECT_EQ(groups().Current(), c);
    QTest::keyClick(c, Qt::Key_Tab, Qt::ControlModifier);
    testsupport::Pump();
    EXPECT_EQ(groups().Current(), a);
    QTest::keyClick(a, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    testsupport::Pump();
    EXPECT_EQ(groups().Current(), c);

    // Windows... lists the windows of every group and activates the chosen one across groups.
    CMFCWindowsManagerDialogEx dialog(frame->tabGroups(), {}, frame.get());
    ASSERT_EQ(dialog.list()->count(), 3);
    dialog.list()->clearSelection();
    dialog.list()->item(0)->setSelected(true);
    dialog.findChild<QPushButton*>(QStringLiteral("16920"))->click();
    EXPECT_EQ(groups().Current(), a);
}

TEST_F(TabGroupsWindowTest, CloseAllClosesTheWindowsOfEveryGroup) {
    Open(1);
    Open(2);
    Open(3);
    Run(cmd::ID_NEW_VERTICAL_TAB_GROUP);
    ASSERT_EQ(GroupCount(), 2u);
    frame->CloseImageWindows(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    testsupport::Pump();
    EXPECT_TRUE(groups().Children().isEmpty());
    EXPECT_EQ(GroupCount(), 1u);
}

// A restart brings back one group: the windows the groups held do not come back, and a kept group
// would stand empty beside the first.
TEST_F(TabGroupsWindowTest, ARestartBringsBackOneGroupNotEmptySplitHalves) {
    Open(1);
    Open(2);
    Open(3);
    Run(cmd::ID_NEW_VERTICAL_TAB_GROUP);
    ASSERT_EQ(GroupCount(), 2u);
    frame->close(); // the windows close with it

    Make();
    EXPECT_EQ(GroupCount(), 1u);
    EXPECT_EQ(groups().Split(), TabGroupSplit::None);
    QMdiSubWindow* a = Open(4);
    Open(5);
    EXPECT_EQ(GroupIndexOf(a), 0);
    EXPECT_FALSE(Enabled(cmd::ID_MOVE_TO_NEXT_TAB_GROUP));
    EXPECT_TRUE(Enabled(cmd::ID_NEW_VERTICAL_TAB_GROUP));
}

} // namespace
