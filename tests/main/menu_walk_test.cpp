// Every entry of the running program's menus, toolbar and toolbar drop-downs, in both
// configurations: none is enabled unless someone (the active window, a module, the main window)
// handles its command.

#include "config/app_identity.h"
#include "main/scope_app.h"
#include "main/startup_foundation.h"
#include "mainframe/ui/mainframe.h"
#include "platform/command_ids.h"
#include "platform/main_messages.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "support/test_images.h"
#include "support/test_support.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <set>

namespace {

using testsupport::Pump;
using testsupport::RandomDib;

// Gathers the actions a user can reach and checks those that are enabled and visible against the
// main window's command handlers. CollectMenu flattens nested menus, EveryEntry joins menu bar and
// toolbar into one list, and the fixture counts the enabled entries so that the test can compare
// an idle window with one showing an image. SetUp has to prepare the profile and the mode before
// InitInstance, because the application starts there under the configuration given by the test
// parameter.
void CollectMenu(QMenu& menu, std::vector<QAction*>& entries) {
    for (QAction* a : menu.actions()) {
        // An action that owns a submenu is just the way into it, so its entries are taken and the
        // action itself is left out.
        if (a->menu())
            CollectMenu(*a->menu(), entries);
        else if (!a->isSeparator())
            entries.push_back(a);
    }
}

// The menu bar's entries, the toolbar's buttons and the entries of the buttons' drop-down menus.
std::vector<QAction*> EveryEntry(CMainFrame& main) {
    std::vector<QAction*> entries;
    for (QAction* top : main.menuBar()->actions()) {
        if (top->menu())
            CollectMenu(*top->menu(), entries);
        else
            entries.push_back(top);
    }
    for (QAction* a : main.mainToolBar()->actions()) {
        if (a->isSeparator() || qobject_cast<QWidgetAction*>(a))
            continue;
        entries.push_back(a);
        // A drop-down button gives its own action and its menu's entries, since a press and a
        // choice are separate commands.
        if (auto* button = qobject_cast<QToolButton*>(main.mainToolBar()->widgetForAction(a));
            button && button->menu())
            CollectMenu(*button->menu(), entries);
    }
    return entries;
}

class MenuWalkTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // This loader sets the names and leaves astronomyMode alone, so running it cannot undo the
        // mode assigned below.
        SetConfigurationLoaderForTesting([] {
            MutableAppIdentity().productName = QStringLiteral("ScopeMenuWalkTest");
            MutableAppIdentity().companyName = QStringLiteral("ScopeTests");
            return std::optional<QString>();
        });
        Profile& p = AppProfile();
        for (const QString& s : p.Sections())
            p.RemoveSection(s);
        MutableAppIdentity().astronomyMode = GetParam();
        ASSERT_TRUE(core_.InitInstance({QStringLiteral("scope")}));
    }
    void TearDown() override {
        // subWindowList returns a copy of the list, so closing windows inside the loop does not
        // disturb it.
        for (QMdiSubWindow* w : main().mdiArea()->subWindowList())
            SendScopeMessage(w, msg::MSG_CLOSE_FRAME, 0, 0);
        Pump();
        main().close();
        core_.ExitInstance(0);
        // The identity is shared by the whole process; later tests must not inherit the astronomy
        // mode.
        MutableAppIdentity().astronomyMode = false;
    }
    CMainFrame& main() { return *core_.mainFrame(); }

    // Every enabled entry has a handler; returns how many entries were enabled.
    int ExpectNoEnabledEntryWithoutHandler() {
        main().RefreshCommandStates();
        int enabled = 0;
        for (QAction* a : EveryEntry(main())) {
            if (!a->isEnabled() || !a->isVisible())
                continue;
            ++enabled;
            // toUInt gives 0 for an action without a number in its data, so an enabled entry with
            // no command fails too.
            const unsigned id = a->data().toUInt();
            EXPECT_TRUE(id != 0 && main().IsCommandHandled(id))
                << "enabled without a handler: " << id << " " << a->text().toStdString();
        }
        return enabled;
    }

    ScopeAppCore core_;
};

TEST_P(MenuWalkTest, NoEntryIsEnabledWithoutAHandler) {
    const int idle = ExpectNoEnabledEntryWithoutHandler();
    // The lower bound keeps the walk from passing merely because it found next to nothing enabled.
    EXPECT_GT(idle, 5) << "the window's own commands and the modules' stay enabled";
    ASSERT_NE(main().action(cmd::ID_FILE_SAVE), nullptr);
    EXPECT_FALSE(main().action(cmd::ID_FILE_SAVE)->isEnabled()) << "nothing to save without a window";

    // With an image window active its commands join in.
    PostScopeMessage(&main(), msg::MSG_OPEN_DIB, 0, 0,
                     MakePayload(std::make_unique<PackedDib>(RandomDib(64, 48, 24, 3))));
    // The image message is posted, so its window exists after the event loop has run.
    Pump();
    ASSERT_FALSE(main().mdiArea()->subWindowList().isEmpty());
    main().mdiArea()->setActiveSubWindow(main().mdiArea()->subWindowList().front());
    const int withImage = ExpectNoEnabledEntryWithoutHandler();
    EXPECT_GT(withImage, idle);
    EXPECT_TRUE(main().action(cmd::ID_FILE_SAVE_AS)->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(BothConfigurations, MenuWalkTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Astronomy" : "Microscope"; });

} // namespace
