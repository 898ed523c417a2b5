// What a subsystem brings to the main window through the module host alone: a menu entry at a named
// place, a docking pane, a status pane and an option page; and the one route of a command (the
// active child first, then the modules, then the window's own), whose states follow the same order.

#include "mainframe/main_host.h"
#include "mainframe/ui/mainframe.h"
#include "mainframe/ui/status_bar.h"
#include "platform/command_ids.h"
#include "platform/messages.h"
#include "sdk/lngx/lngx.h"

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr unsigned kSampleCommand = 40100;
constexpr int kSamplePane = 41;
constexpr unsigned kSampleStatusPane = 40101;
constexpr std::uint32_t kIdleLayout = 1u << 0;

// Into the View menu's full-screen group, which nobody else fills here.
constexpr MenuEntry kSampleMenus[] = {{"mnu_view", MenuGroup::ViewFullScreen, 10, kSampleCommand}};

// Browse: a command whose look and button a module declares while nobody handles it here.
constexpr CommandDeclaration kSampleLooks[] = {
    {cmd::ID_FILE_BROWSE, {"folder-open", "ids_browse", {ToolbarGroup::Browse, 10}}},
};

// A subsystem the main window has never heard of. Its command brings its own look: menu text, icon,
// tooltip and a button on the microscope toolbar.
class SampleSubsystem final : public Module {
public:
    void Start(ModuleHost& host) override {
        host.AddCommand({kSampleCommand,
                         [this] { ++runs; },
                         [this] {
                             return CommandState{enabled, false, {}};
                         },
                         {"system-run", "ids_sampletip", {ToolbarGroup::Report, 10}, {}, "ids_sampletext"}});
        host.DeclareCommands(kSampleLooks);
        host.AddMenuTable(kSampleMenus);
        host.AddPane({kSamplePane, "ids_sample", PaneSide::Right, 0, [](QWidget* parent) {
                          auto* content = new QLabel(QStringLiteral("sample"), parent);
                          content->setObjectName(QStringLiteral("samplePane"));
                          return content;
                      }});
        host.AddStatusPane({kSampleStatusPane, kIdleLayout, 80});
        host.AddOptionPage({"ids_samplepage", [](QWidget* parent) { return new QLabel(parent); }});
    }
    int runs = 0;
    bool enabled = true;
};

class ModuleContributionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheMainHost().StartModule(sample);
        frame = std::make_unique<CMainFrame>(false);
        ASSERT_TRUE(frame->Create());
        SetMainFrame(frame.get());
    }
    void TearDown() override {
        SetMainFrame(nullptr);
        frame.reset();
        TheMainHost().StopModule(sample);
        QCoreApplication::sendPostedEvents();
    }
    QAction* MenuEntry(const char* menuKey, unsigned id) {
        auto* menu = frame->menuBar()->findChild<QMenu*>(QString::fromLatin1(menuKey));
        if (!menu)
            return nullptr;
        for (QAction* a : menu->actions())
            if (a->data().toUInt() == id)
                return a;
        return nullptr;
    }

    SampleSubsystem sample;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(ModuleContributionsTest, MenuEntryRunsAndFollowsItsRule) {
    QAction* entry = MenuEntry("mnu_view", kSampleCommand);
    ASSERT_NE(entry, nullptr);
    auto* view = frame->menuBar()->findChild<QMenu*>(QStringLiteral("mnu_view"));
    const QList<QAction*> items = view->actions();
    const qsizetype at = items.indexOf(entry);
    ASSERT_GT(at, 0);
    ASSERT_LT(at + 2, items.size());
    EXPECT_TRUE(items[at - 1]->isSeparator()) << "its group is parted from the panes' group";
    EXPECT_TRUE(items[at + 1]->isSeparator());
    EXPECT_EQ(items[at + 2]->data().toUInt(), cmd::ID_CUSTOMIZE_TOOLBAR) << "the toolbar's group follows";
    frame->RefreshCommandStates();
    EXPECT_TRUE(entry->isEnabled());
    entry->trigger();
    EXPECT_EQ(sample.runs, 1);
    sample.enabled = false;
    frame->RefreshCommandStates();
    EXPECT_FALSE(entry->isEnabled());
}

TEST_F(ModuleContributionsTest, PaneStatusPaneAndOptionPageAreThere) {
    QDockWidget* pane = frame->pane(kSamplePane);
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(pane->widget(), nullptr);
    EXPECT_EQ(pane->widget()->objectName(), u"samplePane");

    CMFCStatusBarMoreClick* bar = frame->statusBarEx();
    const int index = bar->PaneIndex(kSampleStatusPane);
    ASSERT_GE(index, 0) << "shown in the idle layout";
    TheMainHost().StatusPanes().SetText(kSampleStatusPane, QStringLiteral("42 objects"));
    EXPECT_EQ(bar->PaneText(index), u"42 objects");

    const std::vector<OptionPageRegistration> pages = TheMainHost().OptionPages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_STREQ(pages[0].captionKey, "ids_samplepage");
    QWidget parent;
    EXPECT_NE(pages[0].page(&parent), nullptr);
}

TEST_F(ModuleContributionsTest, StoppedModuleTakesItsContributionsAlong) {
    TheMainHost().StopModule(sample);
    EXPECT_TRUE(TheMainHost().MenuEntries().empty());
    EXPECT_TRUE(TheMainHost().RegisteredStatusPanes().empty());
    EXPECT_TRUE(TheMainHost().OptionPages().empty());
    frame->RefreshCommandStates();
    EXPECT_FALSE(MenuEntry("mnu_view", kSampleCommand)->isEnabled()) << "nobody handles it now";
    TheMainHost().StartModule(sample);
}

// The content of a child window that takes one command itself.
class CommandTakingContent final : public QWidget, public ChildCommandTarget {
public:
    explicit CommandTakingContent(unsigned id) : id_(id) {}
    std::optional<CommandState> CommandStateOf(unsigned commandId) const override {
        if (commandId != id_)
            return std::nullopt;
        return CommandState{enabled, false, {}};
    }
    bool event(QEvent* e) override {
        if (e->type() != ScopeMessageEvent::EventType())
            return QWidget::event(e);
        auto* m = static_cast<ScopeMessageEvent*>(e);
        const bool mine = m->message() == msg::MSG_COMMAND && unsigned(m->wParam()) == id_;
        m->setAccepted(mine);
        runs += mine ? 1 : 0;
        return true;
    }
    int runs = 0;
    bool enabled = true;

private:
    unsigned id_;
};

TEST_F(ModuleContributionsTest, ActiveChildComesBeforeTheModules) {
    auto* content = new CommandTakingContent(kSampleCommand);
    auto* child = new QMdiSubWindow;
    child->setWidget(content);
    frame->mdiArea()->addSubWindow(child);
    child->show();
    frame->mdiArea()->setActiveSubWindow(child);
    ASSERT_EQ(frame->mdiArea()->currentSubWindow(), child);

    frame->RunCommand(kSampleCommand);
    EXPECT_EQ(content->runs, 1);
    EXPECT_EQ(sample.runs, 0) << "the child took it";
    content->enabled = false;
    sample.enabled = true;
    frame->RefreshCommandStates();
    EXPECT_FALSE(MenuEntry("mnu_view", kSampleCommand)->isEnabled()) << "the child's state wins";

    // A command the child leaves alone goes on to the module.
    child->setWidget(new QWidget);
    frame->RunCommand(kSampleCommand);
    EXPECT_EQ(sample.runs, 1);
    frame->RefreshCommandStates();
    EXPECT_TRUE(MenuEntry("mnu_view", kSampleCommand)->isEnabled());
}

TEST_F(ModuleContributionsTest, CommandBringsItsTextIconTooltipAndButton) {
    lngx_load_text_for_testing(
        QStringLiteral("ids_sampletext = Sa&mple\tCtrl+F9\nids_sampletip = A sample\n"));
    SetMainFrame(nullptr);
    frame = std::make_unique<CMainFrame>(false);
    ASSERT_TRUE(frame->Create());
    SetMainFrame(frame.get());
    QAction* entry = MenuEntry("mnu_view", kSampleCommand);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), u"Sa&mple");
    EXPECT_EQ(entry->shortcut(), QKeySequence(QStringLiteral("Ctrl+F9")));
    EXPECT_EQ(entry->toolTip(), u"A sample");
    EXPECT_EQ(frame->services().CommandIconName(kSampleCommand), u"system-run");
    // The buttons in their groups' order, the window's own boxes between them.
    std::vector<unsigned> buttons;
    for (const QAction* a : frame->mainToolBar()->actions())
        buttons.push_back(a->isSeparator() ? 0u : a->data().toUInt());
    EXPECT_EQ(buttons,
              (std::vector<unsigned>{cmd::ID_FILE_BROWSE, 0, cmd::ID_UNIT_COMBO, cmd::ID_MAGNIFICATION_COMBO,
                                     cmd::ID_ZOOM_COMBO, 0, kSampleCommand}));
    // The module's looks go with it.
    TheMainHost().StopModule(sample);
    EXPECT_TRUE(frame->services().CommandIconName(kSampleCommand).isEmpty());
    EXPECT_TRUE(frame->services().CommandIconName(cmd::ID_FILE_BROWSE).isEmpty());
    TheMainHost().StartModule(sample);
    lngx_load_text_for_testing(QString());
}

TEST_F(ModuleContributionsTest, CommandsNobodyHandlesAreDisabled) {
    frame->RefreshCommandStates();
    // Browse belongs to a module not started here; Exit is the window's own.
    ASSERT_NE(frame->action(cmd::ID_FILE_BROWSE), nullptr);
    EXPECT_FALSE(frame->action(cmd::ID_FILE_BROWSE)->isEnabled());
    EXPECT_FALSE(frame->IsCommandHandled(cmd::ID_FILE_BROWSE));
    ASSERT_NE(frame->action(cmd::ID_APP_EXIT), nullptr);
    EXPECT_TRUE(frame->action(cmd::ID_APP_EXIT)->isEnabled());
    // A pane toggle is disabled while no module brought its pane.
    ASSERT_NE(frame->action(cmd::ID_VIEW_PROPERTY), nullptr);
    EXPECT_FALSE(frame->action(cmd::ID_VIEW_PROPERTY)->isEnabled());
}

} // namespace
