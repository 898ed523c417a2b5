/*
 * Stores what modules register, tagging each entry with the module being started at that moment,
 * and hands it out on request. StartModule sets starting_ around the module's Start, the
 * registration methods copy it as the owner, and StopModule removes the entries by that owner.
 * Maps hold one entry per key, so a later registration replaces an earlier one, while vectors keep
 * the order of registration. window_ points to the attached main window or else to an object that
 * does nothing, so it is never null.
 */
#include "mainframe/main_host.h"

#include <algorithm>

namespace {

// The services while no main window exists: nothing to make, show or find.
class NoMainWindow final : public MainWindowServices {
public:
    // Pointers come back null here, so callers that may run without a main window must test them.
    QWidget* Widget() override { return nullptr; }
    QMdiSubWindow* ActiveChild() override { return nullptr; }
    QList<QMdiSubWindow*> Children() override { return {}; }
    void ActivateChild(QMdiSubWindow*) override {}
    QMetaObject::Connection FollowActiveChild(QObject*, std::function<void(QMdiSubWindow*)>) override {
        return {};
    }
    QMdiSubWindow* CreateChildFrame(ChildFrameClass, int) override { return nullptr; }
    // The frame arrives by value in a unique_ptr and no window takes it, so it is destroyed when
    // the call ends.
    QMdiSubWindow* AddChildFrame(ChildFrameClass, std::unique_ptr<QMdiSubWindow>) override { return nullptr; }
    void RunCommand(unsigned) override {}
    QAction* Action(unsigned) override { return nullptr; }
    QMenu* Menu(const QString&) override { return nullptr; }
    void RefreshCommandStates() override {}
    QString CommandIconName(unsigned) override { return {}; }
    std::optional<std::pair<int, int>> FitZoom(QWidget*, int, int, bool, bool) override { return {}; }
    StandingSaveAnswer CloseAllAnswer() override { return StandingSaveAnswer::Ask; }
    QMdiSubWindow* Get() override { return nullptr; }
    void Set(QMdiSubWindow*) override {}
    void SetText(unsigned, const QString&) override {}
    void SetStitchStatusIcon(int) override {}
    void SetTooltip(unsigned, const QString&) override {}
    void SetProgress(unsigned, int) override {}
    void EndProgress(unsigned) override {}
    void Set(bool, std::uint32_t) override {}
    std::uint32_t Value() override { return 0; }
    QComboBox* Box(unsigned) override { return nullptr; }
    QToolButton* Button(unsigned) override { return nullptr; }
    void RefillTargetBox() override {}
    void ShowZoom(int, int) override {}
};

// One shared object is enough because it has no state; DetachWindow and AttachWindow fall back to
// it.
NoMainWindow& NoWindow() {
    static NoMainWindow none;
    return none;
}

// For the maps, whose entries carry the owner in the second half of the pair; EraseListedBy does
// the same for the vectors.
template <class Map> void EraseOwnedBy(Map& map, const Module* owner) {
    std::erase_if(map, [owner](const auto& entry) { return entry.second.owner == owner; });
}

template <class List> void EraseListedBy(List& list, const Module* owner) {
    std::erase_if(list, [owner](const auto& entry) { return entry.owner == owner; });
}

// Drops the owner tags and copies the values, so the result stays valid when modules are stopped
// later.
template <class T, class Owned> std::vector<T> ValuesOf(const std::vector<Owned>& list) {
    std::vector<T> values;
    for (const Owned& entry : list)
        values.push_back(entry.value);
    return values;
}

} // namespace

// Starts with the empty services because the accessors in the header dereference window_ without a
// test.
MainHost::MainHost() : window_(&NoWindow()) {}

// Clears the active host only if it is this one, so that another host made active meanwhile stays
// in place.
MainHost::~MainHost() {
    if (ActiveModuleHost() == this)
        SetActiveModuleHost(nullptr);
}

// The previous value is put back rather than null, so that a module may start another from its own
// Start: if A starts B, what A registers afterwards is again owned by A. Registrations made
// outside any Start get a null owner, and Withdraw does not remove them.
void MainHost::StartModule(Module& module) {
    const Module* outer = starting_;
    starting_ = &module;
    module.Start(*this);
    starting_ = outer;
}

void MainHost::StopModule(Module& module) {
    // Nothing registered may point into what Stop releases.
    Withdraw(module);
    module.Stop();
}

// Goes by the current owner of each entry. If A and then B register command 5, the entry is B's:
// withdrawing A leaves it, and withdrawing B removes it without bringing A's back. A new kind of
// registration needs its line here, or its entries outlive their module.
void MainHost::Withdraw(const Module& module) {
    EraseOwnedBy(commands_, &module);
    EraseListedBy(declarations_, &module);
    EraseOwnedBy(panes_, &module);
    EraseListedBy(menuEntries_, &module);
    EraseListedBy(statusPanes_, &module);
    EraseOwnedBy(statusLayouts_, &module);
    EraseListedBy(optionPages_, &module);
    EraseOwnedBy(handlers_, &module);
    EraseOwnedBy(factories_, &module);
    EraseOwnedBy(services_, &module);
    std::erase_if(startup_, [&module](const auto& s) { return s.owner == &module; });
    std::erase_if(shutdown_, [&module](const auto& s) { return s.owner == &module; });
    // There is a single slot for the task groups, so it is emptied only if this module was the
    // last to set it.
    if (taskGroups_.owner == &module)
        taskGroups_ = {};
}

namespace {

// A look counts as given as soon as one of its parts is set. AddCommand needs this so that a
// command registered without a look does not overwrite one declared earlier.
bool HasLook(const CommandLook& look) {
    return look.icon || look.tooltipKey || look.textKey || look.microscope.group != ToolbarGroup::None ||
           look.astronomy.group != ToolbarGroup::None;
}

} // namespace

void MainHost::AddCommand(CommandRegistration command) {
    // Read before the move below: the right side of an assignment is evaluated before the left, so
    // the subscript would otherwise read a moved-from object.
    const unsigned id = command.id;
    if (HasLook(command.look))
        Declare({id, command.look});
    commands_[id] = {std::move(command), starting_};
}

void MainHost::DeclareCommands(std::span<const CommandDeclaration> commands) {
    for (const CommandDeclaration& declaration : commands)
        Declare(declaration);
}

// A command declared again takes the new look in the old one's place.
void MainHost::Declare(const CommandDeclaration& declaration) {
    // A linear search in a vector, not a map, because Declarations has to return the looks in the
    // order they were declared. The owner is replaced along with the look.
    const auto same = std::find_if(declarations_.begin(), declarations_.end(),
                                   [&](const auto& d) { return d.value.id == declaration.id; });
    if (same != declarations_.end())
        *same = {declaration, starting_};
    else
        declarations_.push_back({declaration, starting_});
}

void MainHost::AddPane(PaneRegistration pane) {
    const int id = pane.paneId;
    panes_[id] = {std::move(pane), starting_};
}

void MainHost::AddMenuTable(std::span<const MenuEntry> entries) {
    for (const MenuEntry& entry : entries)
        menuEntries_.push_back({entry, starting_});
}

void MainHost::AddStatusPane(StatusPaneRegistration pane) {
    statusPanes_.push_back({pane, starting_});
}

void MainHost::SetStatusLayout(StatusLayout layout, StatusLayoutPanes panes) {
    statusLayouts_[layout] = {std::move(panes), starting_};
}

void MainHost::AddOptionPage(OptionPageRegistration page) {
    optionPages_.push_back({std::move(page), starting_});
}

void MainHost::SetMessageHandler(int message, MessageHandler handler) {
    // An empty handler removes the entry for the message, no matter which module had set it.
    if (handler)
        handlers_[message] = {std::move(handler), starting_};
    else
        handlers_.erase(message);
}

void MainHost::SetChildFrameFactory(ChildFrameClass frameClass, ChildFrameFactory factory) {
    // As with message handlers, an empty factory unregisters the frame class.
    if (factory)
        factories_[frameClass] = {std::move(factory), starting_};
    else
        factories_.erase(frameClass);
}

template <class Body> void MainHost::AddStep(std::vector<StepBody<Body>>& steps, int step, Body body) {
    // The module's type, not its address, identifies a step, so a second object of the same class
    // finds the entries of the first. Outside any Start the type is void.
    const std::type_index kind =
        starting_ ? std::type_index(typeid(*starting_)) : std::type_index(typeid(void));
    if (starting_) {
        // Replacing in place keeps the body's position in the running order. It also means that a
        // module adding two bodies to the same step keeps only the second. With no module
        // starting, this search is skipped and each body is appended.
        const auto same = std::find_if(steps.begin(), steps.end(),
                                       [&](const auto& s) { return s.step == step && s.kind == kind; });
        if (same != steps.end()) {
            same->owner = starting_;
            same->body = std::move(body);
            return;
        }
    }
    steps.push_back({step, kind, starting_, std::move(body)});
}

void MainHost::AddStartupStep(StartupStep step, StartupHandler body) {
    AddStep(startup_, int(step), std::move(body));
}

void MainHost::AddShutdownStep(ShutdownStep step, ShutdownHandler body) {
    AddStep(shutdown_, int(step), std::move(body));
}

void MainHost::SetActivityTaskGroups(std::function<std::vector<ActivityTaskGroup>()> groups) {
    taskGroups_ = {std::move(groups), starting_};
}

// The pointer leads into the map and holds until the command is withdrawn; registering the same id
// again changes the object behind it.
const CommandRegistration* MainHost::FindCommand(unsigned commandId) const {
    const auto it = commands_.find(commandId);
    return it == commands_.end() ? nullptr : &it->second.value;
}

std::vector<CommandRegistration> MainHost::CommandsWithUpdateRules() const {
    std::vector<CommandRegistration> ruled;
    // The map is ordered by key, so the commands come out by ascending id and not in the order of
    // registration.
    for (const auto& [id, command] : commands_)
        if (command.value.update)
            ruled.push_back(command.value);
    return ruled;
}

// The result points into a vector, so a further declaration or a withdrawal can invalidate it; use
// it at once or copy it.
const CommandLook* MainHost::FindLook(unsigned commandId) const {
    const auto it = std::find_if(declarations_.begin(), declarations_.end(),
                                 [commandId](const auto& d) { return d.value.id == commandId; });
    return it == declarations_.end() ? nullptr : &it->value.look;
}

std::vector<CommandDeclaration> MainHost::Declarations() const {
    return ValuesOf<CommandDeclaration>(declarations_);
}

const PaneRegistration* MainHost::FindPane(int paneId) const {
    const auto it = panes_.find(paneId);
    return it == panes_.end() ? nullptr : &it->second.value;
}

std::vector<PaneRegistration> MainHost::Panes() const {
    std::vector<PaneRegistration> panes;
    for (const auto& [id, pane] : panes_)
        panes.push_back(pane.value);
    return panes;
}

std::vector<MenuEntry> MainHost::MenuEntries() const {
    return ValuesOf<MenuEntry>(menuEntries_);
}

std::vector<StatusPaneSpec> MainHost::StatusLayoutPanesFor(StatusLayout layout, bool astronomy) const {
    const auto it = statusLayouts_.find(layout);
    // An unregistered layout and one registered with an empty function both give an empty list.
    // The function is called anew for each request, so its answer may change between calls.
    return it != statusLayouts_.end() && it->second.value ? it->second.value(astronomy)
                                                          : std::vector<StatusPaneSpec>();
}

std::vector<StatusPaneRegistration> MainHost::RegisteredStatusPanes() const {
    return ValuesOf<StatusPaneRegistration>(statusPanes_);
}

std::vector<OptionPageRegistration> MainHost::OptionPages() const {
    return ValuesOf<OptionPageRegistration>(optionPages_);
}

MessageHandler MainHost::HandlerFor(int message) const {
    const auto it = handlers_.find(message);
    return it == handlers_.end() ? MessageHandler() : it->second.value;
}

ChildFrameFactory MainHost::FactoryFor(ChildFrameClass frameClass) const {
    const auto it = factories_.find(frameClass);
    return it == factories_.end() ? ChildFrameFactory() : it->second.value;
}

std::vector<ActivityTaskGroup> MainHost::ActivityTaskGroups() const {
    // Asks the registered function each time; nothing is cached.
    return taskGroups_.value ? taskGroups_.value() : std::vector<ActivityTaskGroup>();
}

bool MainHost::RunStartupStep(StartupStep step) {
    // Copies: a body may start or stop modules.
    const std::vector<StepBody<StartupHandler>> steps = startup_;
    // An empty body counts as success. The first body to return false ends the loop, so later
    // bodies of the step do not run. Steps added by a body during the loop are not in the copy and
    // wait for the next run.
    for (const auto& s : steps)
        if (s.step == int(step) && s.body && !s.body())
            return false;
    return true;
}

void MainHost::RunShutdownStep(ShutdownStep step) {
    // Copied for the same reason as at start-up. Here the bodies return nothing that is looked at,
    // so none can keep the rest from running.
    const std::vector<StepBody<ShutdownHandler>> steps = shutdown_;
    for (const auto& s : steps)
        if (s.step == int(step) && s.body)
            s.body();
}

void MainHost::AttachWindow(MainWindowServices* window) {
    // Null is accepted and means the same as having no window.
    window_ = window ? window : &NoWindow();
}

void MainHost::DetachWindow(MainWindowServices* window) {
    // If window B attaches before the old window A detaches, A's late call must not cut off B.
    if (window_ == window)
        window_ = &NoWindow();
}

void MainHost::OfferService(std::type_index type, std::any service) {
    // An empty any withdraws the service of that type, whichever module offered it.
    if (service.has_value())
        services_[type] = {std::move(service), starting_};
    else
        services_.erase(type);
}

const std::any* MainHost::FindService(std::type_index type) const {
    const auto it = services_.find(type);
    return it == services_.end() ? nullptr : &it->second.value;
}

MainHost& TheMainHost() {
    // The lambda runs once, on the first call, so the host becomes active exactly then and later
    // calls do not override another host set active since. The inner static owns the object; the
    // outer one only keeps the reference.
    static MainHost& host = []() -> MainHost& {
        static MainHost made;
        SetActiveModuleHost(&made);
        return made;
    }();
    return host;
}
