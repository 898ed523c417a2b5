/*
 * Builds the main window and ties its parts together: menus, toolbar, status bar, panes, tab
 * groups and hot keys, set up by Create() in an order where later steps use earlier ones. Modules
 * reach the window through the services object attached to the main host. MakeAction() keeps one
 * action per command id, which runs through RunCommand(). Messages arrive in event(), which asks
 * the window's own handler, then the modules, then its built-in cases. Child windows are recorded
 * with their frame class, from which the status bar's layout follows unless the child names its
 * own message.
 */
#include "mainframe/ui/mainframe.h"
#include "platform/measure_drawing.h"

#include "config/app_identity.h"
#include "mainframe/command_table.h"
#include "mainframe/global_hotkeys.h"
#include "mainframe/help_document.h"
#include "mainframe/main_host.h"
#include "mainframe/menu_merge.h"
#include "mainframe/ui/pane_auto_hide.h"
#include "mainframe/ui/preferences_command.h"
#include "mainframe/ui/shortcut_state_filter.h"
#include "mainframe/ui/status_bar.h"
#include "mainframe/ui/tab_groups.h"
#include "mainframe/ui/toolbar_boxes.h"
#include "platform/command_ids.h"
#include "platform/desktop_ids.h"
#include "platform/main_messages.h"
#include "platform/messages.h"
#include "platform/pane_ids.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "platform/status_pane_ids.h"
#include "sdk/lngx/lngx.h"
#include "sdk/lngx/lngx_missing.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

CMainFrame* g_mainFrame = nullptr;

// How often the toolbar's buttons take their commands' states.
constexpr int kCommandStateIntervalMs = 300;

// Scales a length given for 96 dpi to the primary screen: 220 becomes 275 at 120 dpi. Without a
// screen the length stays as it is.
int ScaledX(int px) {
    return MulDiv(px, qApp->primaryScreen() ? qRound(qApp->primaryScreen()->logicalDotsPerInchX()) : 96, 96);
}

Qt::DockWidgetArea DockAreaOf(PaneSide side) {
    switch (side) {
    case PaneSide::Right:
        return Qt::RightDockWidgetArea;
    case PaneSide::Top:
        return Qt::TopDockWidgetArea;
    case PaneSide::Bottom:
        return Qt::BottomDockWidgetArea;
    // Left is also the answer for a side this switch does not name.
    default:
        return Qt::LeftDockWidgetArea;
    }
}

// The main window as the module host hands it out.
class MainFrameServices final : public MainWindowServices {
public:
    // Stores the reference and calls nothing on the frame, since this object is built in the
    // frame's initializer list, before the window is set up.
    explicit MainFrameServices(CMainFrame& frame) : frame_(frame) {}

    QWidget* Widget() override { return &frame_; }
    // tabGroups() is null until Create() has made the groups and again during the window's
    // destruction, so this call and the three below it do nothing or answer with nothing then.
    QMdiSubWindow* ActiveChild() override {
        return frame_.tabGroups() ? frame_.tabGroups()->Current() : nullptr;
    }
    QList<QMdiSubWindow*> Children() override {
        return frame_.tabGroups() ? frame_.tabGroups()->Children() : QList<QMdiSubWindow*>{};
    }
    void ActivateChild(QMdiSubWindow* child) override {
        if (frame_.tabGroups())
            frame_.tabGroups()->Activate(child);
    }
    // An empty connection comes back when the groups do not exist; otherwise Qt drops the
    // connection when `context` is destroyed.
    QMetaObject::Connection FollowActiveChild(QObject* context,
                                              std::function<void(QMdiSubWindow*)> changed) override {
        if (!frame_.tabGroups())
            return {};
        return QObject::connect(frame_.tabGroups(), &MdiTabGroups::childActivated, context,
                                std::move(changed));
    }
    QMdiSubWindow* CreateChildFrame(ChildFrameClass frameClass, int resourceId) override {
        return frame_.CreateChildFrame(frameClass, resourceId);
    }
    QMdiSubWindow* AddChildFrame(ChildFrameClass frameClass, std::unique_ptr<QMdiSubWindow> child) override {
        return frame_.AddChildFrame(frameClass, std::move(child));
    }
    void RunCommand(unsigned commandId) override { frame_.RunCommand(commandId); }
    QAction* Action(unsigned commandId) override { return frame_.action(commandId); }
    QMenu* Menu(const QString& key) override { return frame_.menuBar()->findChild<QMenu*>(key); }
    void RefreshCommandStates() override { frame_.RefreshCommandStates(); }
    QString CommandIconName(unsigned commandId) override {
        // An unknown command and one declared without an icon both give an empty name.
        const CommandLook* look = frame_.LookOf(commandId);
        return look && look->icon ? QString::fromLatin1(look->icon) : QString();
    }
    std::optional<std::pair<int, int>> FitZoom(QWidget* view, int width, int height, bool cover,
                                               bool extended) override {
        const ZoomRatio zoom = frame_.ComputeFitZoom(view, width, height, cover, extended);
        return std::pair{zoom.num, zoom.den};
    }
    // Folds the prompt's answers into a standing one: the plain and the "to all" forms count
    // alike, and a value not named here means to ask.
    StandingSaveAnswer CloseAllAnswer() override {
        switch (CurrentPromptSaveAnswer()) {
        case PromptSaveAnswer::Yes:
        case PromptSaveAnswer::YesToAll:
            return StandingSaveAnswer::Save;
        case PromptSaveAnswer::No:
        case PromptSaveAnswer::NoToAll:
            return StandingSaveAnswer::Discard;
        case PromptSaveAnswer::Cancel:
            return StandingSaveAnswer::Cancel;
        default:
            return StandingSaveAnswer::Ask;
        }
    }

    QMdiSubWindow* Get() override { return frame_.currentVideoFrame(); }
    void Set(QMdiSubWindow* frame) override { frame_.setCurrentVideoFrame(frame); }

    void SetText(unsigned paneId, const QString& text) override { frame_.SetStatusPaneText(paneId, text); }
    void SetStitchStatusIcon(int status) override { frame_.SetStitchStatusIcon(status); }
    void SetTooltip(unsigned paneId, const QString& text) override {
        if (CMFCStatusBarMoreClick* bar = frame_.statusBarEx())
            bar->SetPaneTipText(bar->PaneIndex(paneId), text);
    }
    void SetProgress(unsigned paneId, int percent) override {
        if (CMFCStatusBarMoreClick* bar = frame_.statusBarEx())
            bar->ShowPaneProgress(bar->PaneIndex(paneId), percent);
    }
    void EndProgress(unsigned paneId) override {
        if (CMFCStatusBarMoreClick* bar = frame_.statusBarEx())
            bar->RemovePaneProgressBar(bar->PaneIndex(paneId));
    }

    void Set(bool set, std::uint32_t bits) override { frame_.SetActivityFlags(set, bits); }
    std::uint32_t Value() override { return frame_.activity(); }

    QComboBox* Box(unsigned commandId) override {
        QToolBar* bar = frame_.mainToolBar();
        // Boxes on the toolbar are found by object name, the command id in decimal.
        return bar ? bar->findChild<QComboBox*>(QString::number(commandId)) : nullptr;
    }
    QToolButton* Button(unsigned commandId) override {
        QToolBar* bar = frame_.mainToolBar();
        QAction* action = frame_.action(commandId);
        // Null when the toolbar is missing, the command has no action or the action has no
        // QToolButton on the bar.
        return bar && action ? qobject_cast<QToolButton*>(bar->widgetForAction(action)) : nullptr;
    }
    void RefillTargetBox() override { frame_.toolbarBoxes().RefillTargetCombo(); }
    void ShowZoom(int numerator, int denominator) override { frame_.SetZoomText(numerator, denominator); }

private:
    CMainFrame& frame_;
};

} // namespace

CMainFrame* MainFrame() {
    return g_mainFrame;
}
// A window being replaced is detached from the host before the new one is attached. Passing null
// detaches the current window and leaves none.
void SetMainFrame(CMainFrame* frame) {
    if (g_mainFrame && g_mainFrame != frame)
        TheMainHost().DetachWindow(&g_mainFrame->services());
    g_mainFrame = frame;
    if (frame)
        TheMainHost().AttachWindow(&frame->services());
}

void SetActivityFlags(bool set, std::uint32_t bits) {
    if (g_mainFrame)
        g_mainFrame->SetActivityFlags(set, bits);
}

void PostOpenPath(const QString& path) {
    // Posted with its own copy of the path, so the call returns at once and the window takes the
    // request from its event loop. Without a main window the request is dropped.
    if (g_mainFrame)
        PostScopeMessage(g_mainFrame, msg::MSG_OPEN_PATH, 0, 0, MakePayload(std::make_unique<QString>(path)));
}

CMainFrame::CMainFrame(bool astronomy)
    : host_(TheMainHost()), services_(std::make_unique<MainFrameServices>(*this)),
      preferences_(std::make_unique<PreferencesOpener>(this, astronomy)), astronomy_(astronomy) {
    // The main window's fixed class name, by which tools and tests find it.
    setObjectName(QStringLiteral("{514CAF40-BC61-4056-A7FD-D9B6252DC724}"));
    // Icons come from the desktop's theme; Breeze draws whatever it lacks, and everything when the
    // session names no theme at all.
    QIcon::setFallbackThemeName(QStringLiteral("breeze"));
    // Without a desktop platform theme Qt searches only its resources; the freedesktop folders
    // (XDG data folders + "icons") hold the installed themes.
    QStringList searchPaths = QIcon::themeSearchPaths();
    // Appended behind the paths Qt already has, so those keep precedence; the check keeps a folder
    // from being listed twice.
    for (const QString& dir : QStandardPaths::locateAll(
             QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory))
        if (!searchPaths.contains(dir))
            searchPaths.append(dir);
    QIcon::setThemeSearchPaths(searchPaths);
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QStringLiteral("breeze"));
}

// The first tab group stands for the client area; null while the groups do not exist.
QMdiArea* CMainFrame::mdiArea() const {
    return groups_ ? groups_->Groups().front() : nullptr;
}

CMainFrame::~CMainFrame() {
    // Children go first, while the bookkeeping their destruction updates still exists.
    if (groups_) {
        // Cuts the destroyed and activation signals first, so that the handlers connected to them
        // do not post messages or touch childClasses_ while the window is going away.
        for (QMdiSubWindow* child : groups_->Children())
            disconnect(child, nullptr, this, nullptr);
        disconnect(groups_, nullptr, this, nullptr);
        // The window gives up its central widget to `central`, which deletes it at the end of this
        // block. groups_ is null by then, so calls that come through the services during that
        // deletion find no groups.
        const std::unique_ptr<QWidget> central(takeCentralWidget());
        groups_ = nullptr;
    }
    // The window's destruction: hot keys released.
    hotKeys_.reset();
    host_.DetachWindow(services_.get());
    // Withdrawn only while the offer is still this window's; an offer made by another window
    // stays.
    if (host_.Find<PreferencesSheetAccess>() == preferences_.get())
        host_.Offer<PreferencesSheetAccess>(nullptr);
    if (g_mainFrame == this)
        g_mainFrame = nullptr;
}

bool CMainFrame::Create() {
    host_.Offer<PreferencesSheetAccess>(preferences_.get());
    BuildOwnCommands();
    // Comes before the panes, because BuildPanes() ties its check marks to actions it looks up by
    // id.
    BuildMenus();
    // The program's own icon once installed; a themed camera while it runs from the build folder.
    setWindowIcon(QIcon::fromTheme(QLatin1String(desktop_ids::kProgramIcon),
                                   QIcon::fromTheme(QStringLiteral("camera-photo"))));
    QGuiApplication::setDesktopFileName(
        QLatin1String(astronomy_ ? desktop_ids::kAstronomyEntry : desktop_ids::kMicroscopeEntry));
    setWindowTitle(CaptionText());

    // Made before the toolbar, whose boxes and tab menus ask groups_ for its windows and groups.
    groups_ = new MdiTabGroups(this);
    setCentralWidget(groups_);
    connect(groups_, &MdiTabGroups::childActivated, this, &CMainFrame::OnSubWindowActivated);
    connect(groups_, &MdiTabGroups::childActivated, this, &CMainFrame::RefreshCommandStates);
    // Groups present at the start get their tab menu in BuildToolbar(); this connection covers
    // those added later.
    connect(groups_, &MdiTabGroups::groupAdded, this, &CMainFrame::InstallTabMenu);

    BuildStatusBar();
    if (!BuildToolbar())
        return false;
    RestoreToolbarState();

    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks |
                   QMainWindow::AllowNestedDocks);
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    BuildPanes();
    RefreshThemeColors();

    // Toolbar buttons follow their commands' states while the window is shown, as menus do when
    // they open.
    auto* states = new QTimer(this);
    connect(states, &QTimer::timeout, this, [this] {
        if (isVisible())
            RefreshToolbarStates();
    });
    states->start(kCommandStateIntervalMs);
    RefreshCommandStates();
    new ShortcutStateFilter(this, [this] { RefreshShortcutStates(); });

    hotKeys_ = std::make_unique<GlobalHotKeys>();
    connect(hotKeys_.get(), &GlobalHotKeys::hotKeyPressed, this, [this](int key) { OnHotKey(key); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationInactive)
            OnApplicationDeactivated();
    });
    resize(1280, 860);
    return true;
}

// The choices in order: the display name when the identity asks for it, then the product name or,
// lacking one, the application name, with the company name in front if that is switched on. The
// result may be empty, and BuildStatusPanes() then puts a fixed text in its place.
QString CMainFrame::CaptionText() const {
    const AppIdentity& id = Identity();
    if (id.showAppDisplayOnMainWindow && !id.displayName.isEmpty())
        return id.displayName;
    const QString app = id.productName.isEmpty() ? QApplication::applicationName() : id.productName;
    if (app.isEmpty())
        return {};
    if (id.showCompanyOnMainWindow && !id.companyName.isEmpty())
        return QStringLiteral("%1 %2").arg(id.companyName, app);
    return app;
}

// Creates the command's action once and returns the same object afterwards, so a check mark or
// enabled state set on it shows wherever that action was added. The window owns it as its parent;
// actions_ keeps a plain pointer.
QAction* CMainFrame::MakeAction(unsigned id) {
    if (auto it = actions_.find(id); it != actions_.end())
        return it->second;
    const QString key = CommandTextKey(id);
    // A command no menu holds may lack a text: it goes by its number, never by its key.
    const MenuText text = SplitMenuText(lngx_string_if_any(key));
    auto* a = new QAction(text.text.isEmpty() ? QString::number(id) : text.text, this);
    a->setObjectName(MenuKey(id));
    a->setData(id);
    if (!text.shortcut.isEmpty())
        a->setShortcut(QKeySequence(text.shortcut));
    const CommandLook* look = LookOf(id);
    if (look && look->icon)
        a->setIcon(QIcon::fromTheme(QString::fromLatin1(look->icon)));
    a->setToolTip(ToolbarTooltip(look ? look->tooltipKey : nullptr, text.text));
    connect(a, &QAction::triggered, this, [this, id] { RunCommand(id); });
    actions_[id] = a;
    return a;
}

// Looks up without creating: null means that no MakeAction() call has named this id.
QAction* CMainFrame::action(unsigned commandId) const {
    const auto it = actions_.find(commandId);
    return it == actions_.end() ? nullptr : it->second;
}

void CMainFrame::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QString::number(cmd::ID_MAIN_MENU_BAR));
    // A std::function, because the lambda calls itself for submenus. It captures by reference, so
    // it must not be kept beyond this function.
    std::function<void(QMenu*, const std::vector<MenuItemDef>&)> fill =
        [&](QMenu* menu, const std::vector<MenuItemDef>& items) {
            for (const MenuItemDef& item : items) {
                // Children decide first: an item that has them becomes a submenu even if its id is
                // 0, while id 0 without children is a separator.
                if (!item.children.empty()) {
                    QMenu* sub = menu->addMenu(lngx_string(item.key));
                    sub->setObjectName(QString::fromLatin1(item.key));
                    sub->menuAction()->setObjectName(QString::fromLatin1(item.key));
                    fill(sub, item.children);
                } else if (item.id == 0) {
                    menu->addSeparator();
                } else {
                    QAction* a = MakeAction(item.id);
                    // An item without the flag leaves the action as it is, since another item with
                    // the same id may have made the shared action checkable.
                    if (item.checkable)
                        a->setCheckable(true);
                    menu->addAction(a);
                }
            }
        };
    // The window's own entries precede those of the modules in the list that is merged.
    std::vector<MenuEntry> tables(FrameMenuTable().begin(), FrameMenuTable().end());
    const std::vector<MenuEntry> modules = host_.MenuEntries();
    tables.insert(tables.end(), modules.begin(), modules.end());
    for (const MenuItemDef& top : MergeMenuTables(tables, astronomy_)) {
        QMenu* menu = bar->addMenu(lngx_string(top.key));
        menu->setObjectName(QString::fromLatin1(top.key));
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::RefreshCommandStates);
        menu->menuAction()->setObjectName(QString::fromLatin1(top.key));
        fill(menu, top.children);
    }
    if (!astronomy_) {
        // Open URL has no menu entry: only its key reaches it.
        QAction* openUrl = MakeAction(cmd::ID_OPEN_URL);
        openUrl->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_U));
        openUrl->setShortcutContext(Qt::WindowShortcut);
        addAction(openUrl);
    }
    // Runs after the modules' entries are in, as the outcome depends on whether About was added.
    // The search for direct children keeps out a deeper menu of the same name.
    if (QMenu* help = bar->findChild<QMenu*>(QStringLiteral("mnu_help"), Qt::FindDirectChildrenOnly);
        help && ProgramHelpPdf().isEmpty())
        RemoveHelpContentsWhenNoHelp(help, help->menuAction());
}

void CMainFrame::RemoveHelpContentsWhenNoHelp(QMenu* help, QAction* helpTop) {
    if (QAction* contents = action(cmd::ID_HELP_CONTENTS))
        help->removeAction(contents);
    QAction* about = action(cmd::ID_APP_ABOUT);
    if (!about) {
        // Nobody brought About either: the menu would be empty.
        menuBar()->removeAction(helpTop);
        help->deleteLater();
        return;
    }
    // Trailing dots go: "About..." becomes "About".
    QString text = about->text();
    while (text.endsWith(u'.'))
        text.chop(1);
    // The Help menu would hold only About: a plain top-level entry with its text replaces it.
    auto* plain = new QAction(text, this);
    plain->setObjectName(QStringLiteral("mnu_help_about"));
    plain->setData(cmd::ID_APP_ABOUT);
    connect(plain, &QAction::triggered, this, [this] { RunCommand(cmd::ID_APP_ABOUT); });
    // Inserted before the old entry is removed, because that entry marks the position.
    menuBar()->insertAction(helpTop, plain);
    menuBar()->removeAction(helpTop);
    // The emptied menu goes too, so that nothing finds a Help menu that is no longer shown.
    help->deleteLater();
}

bool CMainFrame::BuildToolbar() {
    toolbar_ = addToolBar(lngx_string("ids_toolbar"));
    toolbar_->setObjectName(QString::number(cmd::ID_MAIN_TOOLBAR));
    toolbar_->setAllowedAreas(Qt::TopToolBarArea);
    toolbar_->setMovable(true);
    toolbar_->setIconSize(QSize(ScaledX(16), ScaledX(16)));
    // The boxes get callbacks instead of pointers, so they read the current child and the current
    // video frame at the time of use.
    boxes_ =
        new ToolbarBoxSet([this] { return groups_->Current(); }, [this] { return currentVideoFrame_; }, this);
    FillToolbar(ShippedToolbar());
    for (QMdiArea* group : groups_->Groups())
        InstallTabMenu(group);
    return true;
}

void CMainFrame::BuildStatusBar() {
    status_ = new CMFCStatusBarMoreClick(this);
    status_->setObjectName(QString::number(cmd::ID_MAIN_STATUS_BAR));
    setStatusBar(status_);
    connect(status_, &CMFCStatusBarMoreClick::paneDoubleClicked, this, &CMainFrame::OnPaneDoubleClicked);
    connect(status_, &CMFCStatusBarMoreClick::paneContextMenu, this, [this](unsigned id, QPoint global) {
        // Both coordinates travel in one number, y in the upper and x in the lower 16 bits: (300,
        // 850) becomes 850 * 65536 + 300 = 55705900. The mask keeps a negative x from spilling
        // into the bits of y: -5 travels as 65531.
        const QPoint local = mapFromGlobal(global);
        PostScopeMessage(this, msg::MSG_STATUS_PANE_MENU, id, (local.y() << 16) | (local.x() & 0xFFFF));
    });
    BuildStatusPanes(StatusLayout::Idle);
}

// Makes the dock for a pane, filled by the registered module or, if there is none or it returns
// null, by a blank surface. autoHide_ must exist already, as the dock is handed to it here.
QDockWidget* CMainFrame::MakePane(int paneId, const char* captionKey, Qt::DockWidgetArea side) {
    auto* dock = new QDockWidget(lngx_string(captionKey), this);
    // BuildPanes() reads the number back by cutting off the four letters of "pane", so the form of
    // the name must stay. QMainWindow also identifies docks by object name when it saves and
    // restores their state.
    dock->setObjectName(QStringLiteral("pane%1").arg(paneId));
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                      QDockWidget::DockWidgetFloatable);
    dock->setAllowedAreas(Qt::AllDockWidgetAreas);
    const PaneRegistration* registered = host_.FindPane(paneId);
    QWidget* content = registered && registered->content ? registered->content(dock) : nullptr;
    if (!content) {
        // The subsystem that fills this pane is not there yet: an empty, themed surface.
        content = new QWidget(dock);
        content->setAutoFillBackground(true);
        content->setBackgroundRole(QPalette::Base);
    }
    content->setMinimumWidth(ScaledX(220));
    dock->setWidget(content);
    addDockWidget(side, dock);
    panes_[paneId] = dock;
    autoHide_->Manage(paneId, dock);
    return dock;
}

void CMainFrame::BuildPanes() {
    autoHide_ = new PaneAutoHide(*this);
    QDockWidget* camera = MakePane(pane::Camera, "ids_camera", Qt::LeftDockWidgetArea);
    QDockWidget* folders = MakePane(pane::Folders, "ids_folders", Qt::LeftDockWidgetArea);
    QDockWidget* undo = MakePane(pane::UndoRedo, "ids_undoredo", Qt::LeftDockWidgetArea);
    camera->setWindowIcon(QIcon::fromTheme(QStringLiteral("camera-web")));
    folders->setWindowIcon(QIcon::fromTheme(QStringLiteral("folder")));
    undo->setWindowIcon(QIcon::fromTheme(QStringLiteral("edit-undo")));
    // Tabbing in a chain puts the three docks on one tab stack, folders after camera and undo
    // after folders.
    tabifyDockWidget(camera, folders);
    tabifyDockWidget(folders, undo);
    undo->raise();
    if (astronomy_) {
        QDockWidget* histogram = MakePane(pane::Histogram, "ids_histogram", Qt::BottomDockWidgetArea);
        histogram->setWindowIcon(QIcon::fromTheme(QStringLiteral("view-statistics")));
        histogram->setMinimumHeight(ScaledX(120));
    }
    // Panes the modules bring besides the fixed ones.
    for (const PaneRegistration& extra : host_.Panes()) {
        // A registration for a pane made above is skipped, as MakePane() has already asked the
        // host for its content; a second dock would overwrite the entry in panes_.
        if (panes_.count(extra.paneId))
            continue;
        QDockWidget* dock = MakePane(extra.paneId, extra.captionKey, DockAreaOf(extra.side));
        // Finds panes made so far; a tabWith that names a later pane, or none, leaves the dock on
        // its own in its area.
        if (QDockWidget* group = pane(extra.tabWith))
            tabifyDockWidget(group, dock);
    }
    // First start: the camera pane is shown and active; a restored layout overrides this.
    camera->show();
    camera->raise();
    // A pane on its window edge counts as shown.
    auto bindCheck = [this](unsigned id, QDockWidget* dock) {
        // A command without an action, or a pane that was not made, is left unbound.
        if (QAction* a = action(id); a && dock) {
            // The window is not shown yet: a pane shows with it unless its module closed it.
            a->setChecked(!dock->testAttribute(Qt::WA_WState_ExplicitShowHide) || !dock->isHidden());
            const int paneId = dock->objectName().mid(4).toInt();
            const auto follow = [this, a, dock, paneId] {
                a->setChecked(!dock->isHidden() || autoHide_->IsAutoHidden(paneId));
            };
            // The action is the context object, so both connections end with it and the captured
            // pointer is not used after its deletion.
            connect(dock, &QDockWidget::visibilityChanged, a, follow);
            connect(autoHide_, &PaneAutoHide::changed, a, follow);
        }
    };
    bindCheck(cmd::ID_VIEW_CAMERA, camera);
    bindCheck(cmd::ID_VIEW_FOLDERS, folders);
    bindCheck(cmd::ID_VIEW_UNDO, undo);
    bindCheck(cmd::ID_VIEW_HISTOGRAM, pane(pane::Histogram));
    bindCheck(cmd::ID_VIEW_MEASURE_SHEET, pane(pane::MeasureSheet));
    bindCheck(cmd::ID_VIEW_LAYER, pane(pane::Layers));
    bindCheck(cmd::ID_VIEW_PROPERTY, pane(pane::Properties));
    // The panes the last session left on a window edge go there again. A first start (or one after
    // Reset Window Layout) puts the measurement sheet and the histogram on the bottom edge, out of the
    // picture's way.
    QByteArray savedDocks;
    // What counts here is whether a saved layout exists; the bytes read into savedDocks are not
    // used further.
    if (settings::Get(AppProfile(), settings::kDockState, &savedDocks))
        autoHide_->Restore(AutoHiddenPanesFromText(settings::Get(AppProfile(), settings::kAutoHidePanes)));
    else
        autoHide_->Restore({{pane::MeasureSheet, PaneEdge::Bottom, ScaledX(200)},
                            {pane::Histogram, PaneEdge::Bottom, ScaledX(200)}});
}

QDockWidget* CMainFrame::pane(int paneId) const {
    const auto it = panes_.find(paneId);
    return it != panes_.end() ? it->second : nullptr;
}

void CMainFrame::OnHotKey(int key) {
    if (key == GlobalHotKeys::CameraWindow) {
        RunCommand(cmd::ID_ACTIVATE_VIDEO_WINDOW);
        return;
    }
    if (key != GlobalHotKeys::Snapshot)
        return;
    // A module that registered for the hot key message takes precedence; without one the key
    // captures an image.
    if (host_.HandlerFor(msg::MSG_HOTKEY))
        SendScopeMessage(this, msg::MSG_HOTKEY, key);
    else
        RunCommand(cmd::ID_CAPTURE_IMAGE);
}

// Also false before Create() has made the hot keys.
bool CMainFrame::hotKeyActive(int key) const {
    return hotKeys_ && hotKeys_->isActive(static_cast<GlobalHotKeys::Key>(key));
}

// Rebuilds the status bar for a layout: gathers the specs, has the widths computed, hands both to
// the bar, then sets commands, menus, icons and first texts. The bar must have its panes before
// the later steps, which address them by their position or id.
void CMainFrame::BuildStatusPanes(StatusLayout layout) {
    // The idle layout is the window's own; the module whose windows ask for another registered it.
    std::vector<StatusPaneSpec> specs =
        layout == StatusLayout::Idle ? IdleStatusPanes() : host_.StatusLayoutPanesFor(layout, astronomy_);
    // `layouts` is a bit set indexed by the layout's number, so number 2 tests the bit of value 4.
    // Panes added this way go behind the layout's own.
    for (const StatusPaneRegistration& added : host_.RegisteredStatusPanes())
        if (added.layouts & (1u << unsigned(layout))) {
            StatusPaneSpec spec;
            spec.id = added.paneId;
            spec.base = ScaledX(added.width);
            spec.clearText = true;
            specs.push_back(spec);
        }
    PaneMetrics metrics;
    const QScreen* screen = qApp->primaryScreen();
    // The widths are worked out from the screen's available width, not from the window's present
    // one; 1920 pixels and 96 dpi stand in when there is no screen.
    metrics.maximizedWidth = screen ? screen->availableGeometry().width() : 1920;
    metrics.dpiX = screen ? qRound(screen->logicalDotsPerInchX()) : 96;
    const QFontMetrics fm(QApplication::font());
    metrics.textWidth = [fm](const QString& s) { return fm.horizontalAdvance(s); };
    status_->SetPanes(specs, ComputePaneWidths(specs, metrics));
    // Cleared first, or a pane id from the former layout would keep its command and menu when the
    // new layout gives it none.
    paneCommands_.clear();
    paneMenus_.clear();
    for (const StatusPaneSpec& spec : specs) {
        if (spec.command != 0)
            paneCommands_[spec.id] = spec.command;
        if (!spec.menu.empty())
            paneMenus_[spec.id] = spec.menu;
    }
    for (std::size_t i = 0; i < specs.size(); ++i) {
        if (specs[i].icon == 0)
            continue;
        // An icon number missing from this table leaves the pane's icon unset.
        static const std::map<int, const char*> iconNames = {
            {101, "camera-photo"},    {348, "zoom-in"},  {222, "tool-measure"},  {198, "temperature-normal"},
            {408, "view-list-icons"}, {176, "state-ok"}, {177, "state-warning"}, {178, "state-error"},
        };
        const auto it = iconNames.find(specs[i].icon);
        if (it != iconNames.end())
            status_->SetPaneIcon32(static_cast<int>(i), QIcon::fromTheme(QString::fromLatin1(it->second)));
    }
    if (layout == StatusLayout::Idle)
        status_->SetPaneText(0, CaptionText().isEmpty() ? QStringLiteral("Lumivora") : CaptionText());
    if (layout == StatusLayout::Stitch) {
        // Forgets the last icon together with the old pane; otherwise SetStitchStatusIcon() would
        // skip the same slot as unchanged and the rebuilt pane would stay without it.
        lastStitchSlot_ = 0;
        status_->SetPaneText(status_->PaneIndex(status_pane::StitchQuality), lngx_string("ids_quality"));
    }
}

// Passes a layout message to statusState_, which decides whether the bar is rebuilt. After a
// rebuild the active child is told at once, so that it can fill the new panes.
void CMainFrame::OnStatusMessage(int message, long long wParam) {
    const bool hasActiveChild = groups_ && groups_->Current() != nullptr;
    const StatusLayoutDecision d = statusState_.OnMessage(message, wParam, hasActiveChild);
    if (d.rebuild) {
        BuildStatusPanes(statusState_.current());
        if (QMdiSubWindow* active = groups_ ? groups_->Current() : nullptr)
            SendScopeMessage(active, msg::MSG_STATUS_PANES_BUILT);
    }
    if (d.recomputeDocking)
        status_->updateGeometry();
}

// Other also stands for null and for a window that AddChildFrame() did not record.
ChildFrameClass CMainFrame::FrameClassOf(const QMdiSubWindow* child) const {
    const auto it = childClasses_.find(child);
    return it == childClasses_.end() ? ChildFrameClass::Other : it->second;
}

// Cancels a drawing before the factory runs, and marks the creation in statusState_ while it does,
// so that the state knows of messages that arrive in the middle of it. A frame class without a
// factory leaves `made` null, and AddChildFrame() then returns null.
QMdiSubWindow* CMainFrame::CreateChildFrame(ChildFrameClass frameClass, int resourceId) {
    if (MeasureDrawing* drawing = host_.Find<MeasureDrawing>())
        drawing->CancelToolShapes();
    const ChildFrameFactory factory = host_.FactoryFor(frameClass);
    statusState_.setCreatingChild(true);
    std::unique_ptr<QMdiSubWindow> made = factory ? factory(resourceId) : nullptr;
    statusState_.setCreatingChild(false);
    return AddChildFrame(frameClass, std::move(made));
}

// Takes over a finished child: records it, gives it to the active group, shows it and posts the
// messages that follow. Null comes back as null before anything is changed. The caller does not
// own the returned pointer, and the window is deleted when it closes.
QMdiSubWindow* CMainFrame::AddChildFrame(ChildFrameClass frameClass, std::unique_ptr<QMdiSubWindow> made) {
    if (!made)
        return nullptr;
    if (MeasureDrawing* drawing = host_.Find<MeasureDrawing>())
        drawing->CancelToolShapes(); // a drawing in progress never moves to the new window
    statusState_.setCreatingChild(true);
    made->setAttribute(Qt::WA_DeleteOnClose);
    // Recorded before Add(), since adding may activate the child, and OnSubWindowActivated() then
    // looks up its class.
    childClasses_[made.get()] = frameClass;
    QMdiSubWindow* child = groups_->Add(made.release()); // the active tab group owns it from here
    // When destroyed is emitted the child is no longer a QMdiSubWindow, so its address serves as a
    // key and for comparison and is not followed. Clearing lastActive_ matters, because the next
    // activation would read a property from it.
    connect(child, &QObject::destroyed, this, [this, child] {
        childClasses_.erase(child);
        if (currentVideoFrame_ == child)
            currentVideoFrame_ = nullptr;
        if (lastActive_ == child)
            lastActive_ = nullptr;
        PostScopeMessage(this, msg::MSG_STATUS_IDLE);
    });
    child->show();
    statusState_.setCreatingChild(false);
    // Posted, so the child gets the message from the event loop and not in the middle of this
    // call.
    PostScopeMessage(child, msg::MSG_FRAME_CREATED);
    // The 1 means what it does in OnSubWindowActivated(): a child gaining activation. A frame
    // class without a layout message posts nothing.
    if (const std::optional<int> layoutMessage = StatusMessageForNewChild(frameClass))
        PostScopeMessage(this, *layoutMessage, 1, 0);
    return child;
}

// If the loser's message is MSG_STATUS_IMAGE and the winner's MSG_STATUS_VIDEO, the calls are
// OnStatusMessage(MSG_STATUS_IMAGE, 0), then OnStatusMessage(MSG_STATUS_VIDEO, 1). A child without
// a message is passed over, and a null window leaves just the loser's part.
void CMainFrame::OnSubWindowActivated(QMdiSubWindow* window) {
    // Each child's layout message on losing and on gaining activation, the loser's first, so that
    // switching between kinds rebuilds the bar once. A child may name its own message (a live
    // stitching window while its run is on) through the status-message property.
    auto messageOf = [this](QMdiSubWindow* w) -> std::optional<int> {
        const QVariant own = w->property(msg::kStatusMessageProperty);
        if (own.isValid())
            return own.toInt();
        return StatusMessageForNewChild(FrameClassOf(w));
    };
    // Activating the same window again sends no loss message, but its gain message once more.
    if (lastActive_ && lastActive_ != window)
        if (const auto m = messageOf(lastActive_))
            OnStatusMessage(*m, 0);
    lastActive_ = window;
    if (window)
        if (const auto m = messageOf(window))
            OnStatusMessage(*m, 1);
}

void CMainFrame::SetActivityFlags(bool set, std::uint32_t bits) {
    activity_.Set(set, bits, host_.ActivityTaskGroups());
}

void CMainFrame::TogglePane(int paneId) {
    QDockWidget* dock = pane(paneId);
    if (!dock)
        return;
    // A pane on its edge is shown: the switch hides it, docked again for when it comes back.
    if (autoHide_->IsAutoHidden(paneId)) {
        // Taken off the edge before it is hidden; while it still counted as auto-hidden, its menu
        // check mark would stay on.
        autoHide_->Pin(paneId);
        dock->hide();
        return;
    }
    // isHidden() tells the dock's own state, whereas isVisible() would also be false while the
    // main window itself is not shown.
    dock->setVisible(dock->isHidden());
}

// Brings something into view and does not hide it again on a second call: -1 restores the menu bar
// and the toolbar, other numbers mean a pane. An auto-hidden pane slides out, and one already
// visible is left alone, without being raised.
void CMainFrame::ShowPane(int which) {
    if (which == -1) {
        if (menuBar()->isHidden())
            menuBar()->show();
        if (toolbar_->isHidden())
            toolbar_->show();
        return;
    }
    // The old short numbers of the folder and undo panes still arrive.
    const int paneId = which == 2 ? pane::Folders : which == 3 ? pane::UndoRedo : which;
    QDockWidget* dock = pane(paneId);
    if (autoHide_->IsAutoHidden(paneId)) {
        autoHide_->SlideOut(paneId);
        return;
    }
    if (!dock || dock->isVisible())
        return;
    dock->show();
    dock->raise();
    // Hands the keyboard to the active child, or to the main window when there is none, so that
    // showing a pane does not keep it.
    if (QMdiSubWindow* active = groups_->Current())
        active->setFocus();
    else
        setFocus();
}

void CMainFrame::OnPaneDoubleClicked(unsigned id) {
    // The command the layout names for the pane runs once the click is over; a pane a module added
    // runs the command of its id.
    if (const auto it = paneCommands_.find(id); it != paneCommands_.end()) {
        // Copied, because the queued call may run after BuildStatusPanes() has replaced
        // paneCommands_.
        const unsigned command = it->second;
        QMetaObject::invokeMethod(
            this, [this, command] { RunCommand(command); }, Qt::QueuedConnection);
        return;
    }
    RunCommand(id);
}

// The right-click menu the shown layout gives the pane.
void CMainFrame::OnPaneMenu(unsigned id, QPoint globalPos) {
    const auto commands = paneMenus_.find(id);
    if (commands == paneMenus_.end())
        return;
    // The menu gets fresh actions with text and id alone, not those of actions_, so they show no
    // shortcut, icon or state. exec() waits for a choice; dismissing the menu gives null and runs
    // nothing.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("paneMenu"));
    for (unsigned c : commands->second) {
        const MenuText text = SplitMenuText(lngx_string(CommandTextKey(c)));
        QAction* a = menu.addAction(text.text);
        a->setData(c);
    }
    if (QAction* chosen = menu.exec(globalPos))
        RunCommand(chosen->data().toUInt());
}

void CMainFrame::SetStatusPaneText(unsigned paneId, const QString& text) {
    status_->SetPaneText(status_->PaneIndex(paneId), text);
}

void CMainFrame::SetZoomText(int numerator, int denominator) {
    boxes_->SetZoomText(numerator, denominator);
}

void CMainFrame::SetStitchStatusIcon(int state) {
    // The quality pane belongs to the stitching layout, so a state that arrives under another
    // layout is dropped.
    if (!status_ || statusState_.current() != StatusLayout::Stitch)
        return;
    const int index = status_->PaneIndex(status_pane::StitchQuality);
    // The slot indexes `names` below, so it must lie within 0 to 3. Slot 0 clears icon and text,
    // and a slot equal to the last one returns early, without looking up the same icon again.
    const int slot = StitchIconSlot(state);
    if (slot == 0) {
        status_->SetPaneIcon32(index, QIcon());
        status_->SetPaneText(index, QString());
        lastStitchSlot_ = 0;
        return;
    }
    if (slot == lastStitchSlot_)
        return;
    lastStitchSlot_ = slot;
    static const char* names[] = {"", "state-ok", "state-error", "state-warning"};
    status_->SetPaneIcon32(index, QIcon::fromTheme(QString::fromLatin1(names[slot])));
}

// Fills a FitZoomArea from the view's surroundings and leaves the arithmetic to the free function
// of the same name. What cannot be found, such as the client area for a null view or the sizes of
// a missing screen, keeps the value FitZoomArea starts with.
ZoomRatio CMainFrame::ComputeFitZoom(QWidget* view, int width, int height, bool cover, bool extended) const {
    FitZoomArea area;
    QWidget* frame = view ? view->parentWidget() : nullptr;
    // Climbs to the sub-window around the view; frame ends as null when there is none.
    while (frame && !qobject_cast<QMdiSubWindow*>(frame))
        frame = frame->parentWidget();
    // A new window asks before it joins the client area; it opens in this window's client area.
    const auto* sub = qobject_cast<QMdiSubWindow*>(frame);
    // Takes the tab group the sub-window sits in, which need not be the active one. A view that is
    // not in a group yet uses the active group.
    if (const QMdiArea* client =
            sub && sub->mdiArea() ? sub->mdiArea() : (view ? groups_->ActiveGroup() : nullptr)) {
        area.clientWidth = client->width();
        area.clientHeight = client->height();
    }
    if (const QScreen* screen = qApp->primaryScreen()) {
        area.maximizedWidth = screen->availableGeometry().width();
        area.maximizedHeight = screen->availableGeometry().height();
        area.screenDpi = qRound(screen->logicalDotsPerInchY());
    }
    area.captionHeight = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // The leading :: is needed, as the plain name would find this member function.
    return ::ComputeFitZoom(area, width, height, cover, extended);
}

bool CMainFrame::event(QEvent* e) {
    // A modal dialog blocks the window and its end unblocks it; both refresh the command states
    // after the flag is set. The event then still goes to QMainWindow below.
    if (e->type() == QEvent::WindowBlocked || e->type() == QEvent::WindowUnblocked) {
        blockedByModal_ = e->type() == QEvent::WindowBlocked;
        RefreshCommandStates();
    }
    if (e->type() != ScopeMessageEvent::EventType())
        return QMainWindow::event(e);
    auto* m = static_cast<ScopeMessageEvent*>(e);
    m->accept();
    if (HandleFrameMessage(*m))
        return true;
    // Modules are asked before the cases below, so a registered handler takes the place of the
    // built-in one for that message.
    if (const MessageHandler handler = host_.HandlerFor(m->message())) {
        handler(*m);
        return true;
    }
    switch (m->message()) {
    case msg::MSG_STATUS_IDLE:
    case msg::MSG_STATUS_IMAGE:
    case msg::MSG_STATUS_VIDEO:
    case msg::MSG_STATUS_BROWSE:
    case msg::MSG_STATUS_THUMBNAIL:
    case msg::MSG_STATUS_STITCH:
    case msg::MSG_STATUS_EDF:
        OnStatusMessage(m->message(), m->wParam());
        return true;
    case msg::MSG_SER_FRAME_INDEX:
        if (const int index = status_->PaneIndex(status_pane::SerFrame); index >= 0)
            status_->SetPaneText(index, SerFrameText(m->wParam(), m->lParam()));
        return true;
    case msg::MSG_STATUS_PANE_MENU: {
        // Undoes the packing done in BuildStatusBar(); the cast to qint16 restores the sign, so
        // 65531 reads as -5.
        const QPoint local(static_cast<qint16>(m->lParam() & 0xFFFF),
                           static_cast<qint16>((m->lParam() >> 16) & 0xFFFF));
        OnPaneMenu(static_cast<unsigned>(m->wParam()), mapToGlobal(local));
        return true;
    }
    case msg::MSG_SHOW_PANE:
        ShowPane(static_cast<int>(m->wParam()));
        return true;
    case msg::MSG_CLOSE_IMAGE_WINDOWS: {
        // A window identity is honoured only when it is one of our own children.
        // A window to keep that is none of ours leaves everything open rather than closing it all.
        QMdiSubWindow* keep = nullptr;
        // Compares addresses and does not follow the number from the message, which may belong to
        // a window that is already gone. With 0 there is no window to keep.
        for (QMdiSubWindow* w : groups_->Children())
            if (reinterpret_cast<std::intptr_t>(w) == m->wParam())
                keep = w;
        if (m->wParam() != 0 && !keep)
            return true;
        CloseImageWindows(keep);
        return true;
    }
    default:
        // Messages of later subsystems; any attached memory is freed with the event.
        m->ignore();
        // Marked as ignored but still reported as processed, so the message does not go on to
        // QMainWindow.
        return true;
    }
}
