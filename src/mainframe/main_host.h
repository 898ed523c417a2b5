#pragma once
// The application's module host: it keeps what the modules registered, runs their step bodies, and
// hands out the main window's services while a main window is attached. One host serves the
// process; registrations may come before any window exists and outlive it.

#include "platform/module_host.h"

#include <map>
#include <typeindex>
#include <vector>

// The main window's side of the host: all five services of the main window in one object.
class MainWindowServices : public MainWindowAccess,
                           public CurrentVideoFrame,
                           public StatusPaneTexts,
                           public ActivityWordAccess,
                           public MainToolbarBoxes {};

class MainHost final : public ModuleHost {
public:
    MainHost();
    ~MainHost() override;
    MainHost(const MainHost&) = delete;
    MainHost& operator=(const MainHost&) = delete;

    // Starts a module: what it registers stays its own until StopModule withdraws it. A module of
    // the same kind started again (a second application object) takes over the first one's steps.
    void StartModule(Module& module);
    void StopModule(Module& module);

    void AddCommand(CommandRegistration command) override;
    void DeclareCommands(std::span<const CommandDeclaration> commands) override;
    void AddPane(PaneRegistration pane) override;
    void AddMenuTable(std::span<const MenuEntry> entries) override;
    void AddStatusPane(StatusPaneRegistration pane) override;
    void SetStatusLayout(StatusLayout layout, StatusLayoutPanes panes) override;
    void AddOptionPage(OptionPageRegistration page) override;
    void SetMessageHandler(int message, MessageHandler handler) override;
    void SetChildFrameFactory(ChildFrameClass frameClass, ChildFrameFactory factory) override;
    void AddStartupStep(StartupStep step, StartupHandler body) override;
    void AddShutdownStep(ShutdownStep step, ShutdownHandler body) override;
    void SetActivityTaskGroups(std::function<std::vector<ActivityTaskGroup>()> groups) override;

    MainWindowAccess& Window() override { return *window_; }
    CurrentVideoFrame& VideoFrame() override { return *window_; }
    StatusPaneTexts& StatusPanes() override { return *window_; }
    ActivityWordAccess& Activity() override { return *window_; }
    MainToolbarBoxes& Toolbar() override { return *window_; }

    // What the main window reads of the registrations.
    const CommandRegistration* FindCommand(unsigned commandId) const;
    std::vector<CommandRegistration> CommandsWithUpdateRules() const;
    // The declared look of a command; null when no module declared one.
    const CommandLook* FindLook(unsigned commandId) const;
    // Every declared look, in the order the modules declared them.
    std::vector<CommandDeclaration> Declarations() const;
    const PaneRegistration* FindPane(int paneId) const;
    std::vector<PaneRegistration> Panes() const;
    // In the order the modules added them.
    std::vector<MenuEntry> MenuEntries() const;
    std::vector<StatusPaneRegistration> RegisteredStatusPanes() const;
    // The registered panes of a layout in the configuration; none when no module registered it.
    std::vector<StatusPaneSpec> StatusLayoutPanesFor(StatusLayout layout, bool astronomy) const;
    std::vector<OptionPageRegistration> OptionPages() const;
    // Copies: a handler or factory may replace itself while it runs.
    MessageHandler HandlerFor(int message) const;
    ChildFrameFactory FactoryFor(ChildFrameClass frameClass) const;
    std::vector<ActivityTaskGroup> ActivityTaskGroups() const;

    // Runs the registered bodies of a step in their order; false when a start-up body ended the
    // start-up.
    bool RunStartupStep(StartupStep step);
    void RunShutdownStep(ShutdownStep step);

    // The main window hands its services over while it exists; detaching another window's
    // services changes nothing.
    void AttachWindow(MainWindowServices* window);
    void DetachWindow(MainWindowServices* window);

protected:
    void OfferService(std::type_index type, std::any service) override;
    const std::any* FindService(std::type_index type) const override;

private:
    template <class T> struct Owned {
        T value;
        const Module* owner = nullptr;
    };
    template <class Body> struct StepBody {
        int step = 0;
        std::type_index kind = typeid(void); // the kind of module that registered it
        const Module* owner = nullptr;
        Body body;
    };
    void Declare(const CommandDeclaration& declaration);
    template <class Body> void AddStep(std::vector<StepBody<Body>>& steps, int step, Body body);
    void Withdraw(const Module& module);

    MainWindowServices* window_;
    const Module* starting_ = nullptr;
    std::map<unsigned, Owned<CommandRegistration>> commands_;
    std::vector<Owned<CommandDeclaration>> declarations_;
    std::map<int, Owned<PaneRegistration>> panes_;
    std::vector<Owned<MenuEntry>> menuEntries_;
    std::vector<Owned<StatusPaneRegistration>> statusPanes_;
    std::map<StatusLayout, Owned<StatusLayoutPanes>> statusLayouts_;
    std::vector<Owned<OptionPageRegistration>> optionPages_;
    std::map<int, Owned<MessageHandler>> handlers_;
    std::map<ChildFrameClass, Owned<ChildFrameFactory>> factories_;
    std::vector<StepBody<StartupHandler>> startup_;
    std::vector<StepBody<ShutdownHandler>> shutdown_;
    Owned<std::function<std::vector<ActivityTaskGroup>()>> taskGroups_;
    std::map<std::type_index, Owned<std::any>> services_;
};

// The host of this process, made on first use; it is then the active module host.
MainHost& TheMainHost();
