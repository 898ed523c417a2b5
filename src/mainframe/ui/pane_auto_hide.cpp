/*
 * Moves a docked pane's contents into a panel that slides over the main window's central area, and
 * back. Unpin puts an empty widget into the dock, builds the panel and adds a tab to that edge's
 * tool bar; Pin undoes those steps. In between, the pane's entry in `hidden_` holds its state.
 * eventFilter turns pointer events into SlideOut calls and starts one shared leave timer, whose
 * timeout calls SlideIn. Manage must have registered a pane before it can be unpinned or restored.
 */
#include "mainframe/ui/pane_auto_hide.h"

#include "sdk/lngx/lngx.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace {

// How long the pointer may be off a slid-out pane (on the way from its tab into it) before it goes
// back, and how long the slide takes.
constexpr int kLeaveDelayMs = 350;
constexpr int kSlideMs = 150;

// Carried by a pane's tab and its panel, so eventFilter can get from the watched widget back to
// the entry in `hidden_`.
constexpr char kPaneIdProperty[] = "scopePaneId";

bool Across(PaneEdge edge) {
    return edge == PaneEdge::Left || edge == PaneEdge::Right;
}

// A tab on a window edge: on the left and right edges its text runs down the edge.
class EdgeTabButton final : public QToolButton {
public:
    EdgeTabButton(PaneEdge edge, QWidget* parent) : QToolButton(parent), vertical_(Across(edge)) {
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    QSize sizeHint() const override {
        const QSize s = QToolButton::sizeHint();
        return vertical_ ? s.transposed() : s;
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override {
        if (!vertical_) {
            QToolButton::paintEvent(event);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        // Turning the painter by 90 degrees swings the drawing off the widget's left side; the
        // shift by the width brings it back. In a button 24 wide and 100 tall, the origin of the
        // 100 by 24 rectangle lands at (24, 0) and its far corner at (0, 100), so the text reads
        // downwards.
        painter.rotate(90);
        painter.translate(0, -width());
        option.rect = QRect(0, 0, height(), width());
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
    }

private:
    bool vertical_;
};

// A lookup that returns the key itself counts as having no text, and the built-in wording is used.
// The ampersand is dropped because these strings serve as tool tips, accessible names and window
// titles, not as menu entries with a shortcut.
QString ButtonText(const char* key, const char* builtIn) {
    QString text = lngx_string(key);
    if (text == QLatin1String(key))
        text = QString::fromLatin1(builtIn);
    return text.remove(u'&');
}

QToolButton* TitleButton(QWidget* parent, const QIcon& icon, const QString& tip, const QString& name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(icon);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

Qt::ToolBarArea BarArea(PaneEdge edge) {
    switch (edge) {
    case PaneEdge::Right:
        return Qt::RightToolBarArea;
    case PaneEdge::Top:
        return Qt::TopToolBarArea;
    case PaneEdge::Bottom:
        return Qt::BottomToolBarArea;
    default:
        return Qt::LeftToolBarArea;
    }
}

std::optional<PaneEdge> EdgeOfDock(Qt::DockWidgetArea area) {
    switch (area) {
    case Qt::LeftDockWidgetArea:
        return PaneEdge::Left;
    case Qt::RightDockWidgetArea:
        return PaneEdge::Right;
    case Qt::TopDockWidgetArea:
        return PaneEdge::Top;
    case Qt::BottomDockWidgetArea:
        return PaneEdge::Bottom;
    default:
        return std::nullopt;
    }
}

} // namespace

PaneAutoHide::PaneAutoHide(QMainWindow& window)
    : QObject(&window), window_(window), leaveTimer_(new QTimer(this)) {
    static const std::pair<PaneEdge, const char*> edges[] = {{PaneEdge::Left, "left"},
                                                             {PaneEdge::Right, "right"},
                                                             {PaneEdge::Top, "top"},
                                                             {PaneEdge::Bottom, "bottom"}};
    for (const auto& [edge, name] : edges) {
        auto* bar = new QToolBar(&window);
        bar->setObjectName(QStringLiteral("autohide-%1").arg(QLatin1String(name)));
        bar->setWindowTitle(ButtonText("ids_paneautohide", "Auto Hide"));
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->setAllowedAreas(BarArea(edge));
        bar->setOrientation(Across(edge) ? Qt::Vertical : Qt::Horizontal);
        // Takes the bar out of the window's tool bar menu; its visibility follows the tabs it
        // holds.
        bar->toggleViewAction()->setVisible(false);
        window.addToolBar(BarArea(edge), bar);
        bar->hide();
        bars_[edge] = bar;
    }
    leaveTimer_->setSingleShot(true);
    leaveTimer_->setInterval(kLeaveDelayMs);
    connect(leaveTimer_, &QTimer::timeout, this, [this] {
        // A menu or list opened from the pane keeps it out until it closes.
        if (QApplication::activePopupWidget()) {
            // The timer is single-shot, so it has to be started again to look once more after 350
            // ms.
            leaveTimer_->start();
            return;
        }
        for (auto& [id, pane] : hidden_)
            if (pane.out && !pane.pointerOnTab && !pane.pointerOnPanel)
                SlideIn(id);
    });
    window.installEventFilter(this);
}

PaneAutoHide::~PaneAutoHide() = default;

// A title bar widget replaces the one Qt draws, which is why float and close have to be supplied
// along with the pin.
void PaneAutoHide::Manage(int paneId, QDockWidget* dock) {
    docks_[paneId] = dock;
    dock->setTitleBarWidget(MakeTitleBar(paneId, dock));
}

QWidget* PaneAutoHide::MakeTitleBar(int paneId, QDockWidget* dock) {
    auto* bar = new QWidget(dock);
    bar->setObjectName(QStringLiteral("pane-title"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(6, 2, 2, 2);
    layout->setSpacing(0);
    auto* title = new QLabel(dock->windowTitle(), bar);
    layout->addWidget(title, 1);
    connect(dock, &QDockWidget::windowTitleChanged, title, &QLabel::setText);
    const QStyle* style = dock->style();
    QToolButton* pin = TitleButton(bar, QIcon::fromTheme(QStringLiteral("window-pin")),
                                   ButtonText("ids_paneautohide", "Auto Hide"),
                                   QStringLiteral("autohide-pin-%1").arg(paneId));
    QToolButton* floating =
        TitleButton(bar, style->standardIcon(QStyle::SP_TitleBarNormalButton),
                    ButtonText("ids_panefloating", "Floating"), QStringLiteral("pane-float"));
    QToolButton* close = TitleButton(bar, style->standardIcon(QStyle::SP_TitleBarCloseButton),
                                     ButtonText("ids_panehide", "Hide"), QStringLiteral("pane-close"));
    for (QToolButton* button : {pin, floating, close})
        layout->addWidget(button);
    // Only a docked pane has an edge to hide to.
    pin->setEnabled(!dock->isFloating());
    connect(dock, &QDockWidget::topLevelChanged, pin, [pin](bool floats) { pin->setEnabled(!floats); });
    connect(pin, &QToolButton::clicked, this, [this, paneId] { Unpin(paneId); });
    connect(floating, &QToolButton::clicked, dock, [dock] { dock->setFloating(!dock->isFloating()); });
    connect(close, &QToolButton::clicked, dock, &QDockWidget::close);
    return bar;
}

// Reads edge and size from the dock's present place before anything is hidden: a dock 280 wide on
// the left gives PaneEdge::Left and 280. A floating or hidden dock is refused.
bool PaneAutoHide::Unpin(int paneId) {
    const auto it = docks_.find(paneId);
    if (it == docks_.end() || it->second->isFloating() || it->second->isHidden())
        return false;
    const std::optional<PaneEdge> edge = EdgeOfDock(window_.dockWidgetArea(it->second));
    if (!edge)
        return false;
    return Unpin(paneId, *edge, Across(*edge) ? it->second->width() : it->second->height());
}

// Does the move for both the pin button and Restore, which passes a stored edge and extent. An
// unknown id, a pane already on an edge or a dock without contents is refused before any state
// changes.
bool PaneAutoHide::Unpin(int paneId, PaneEdge edge, int extent) {
    const auto it = docks_.find(paneId);
    if (it == docks_.end() || hidden_.count(paneId) || !it->second->widget())
        return false;
    QDockWidget* dock = it->second;
    EdgePane& pane = hidden_[paneId];
    pane.dock = dock;
    pane.content = dock->widget();
    pane.edge = edge;
    // At least 40 pixels, so a tiny or zero stored size does not leave a sliver of a panel.
    pane.extent = std::max(extent, 40);
    // The dock keeps an empty stand-in; the contents move into the panel.
    dock->setWidget(new QWidget(dock));
    pane.panel = MakePanel(paneId, pane);
    dock->hide();

    pane.tab = new EdgeTabButton(edge, bars_[edge]);
    pane.tab->setObjectName(QStringLiteral("autohide-tab-%1").arg(paneId));
    pane.tab->setText(dock->windowTitle());
    pane.tab->setIcon(dock->windowIcon());
    pane.tab->setAccessibleName(dock->windowTitle());
    pane.tab->setProperty(kPaneIdProperty, paneId);
    pane.tab->installEventFilter(this);
    connect(pane.tab, &QToolButton::clicked, this, [this, paneId] {
        if (IsSlidOut(paneId))
            SlideIn(paneId);
        else
            SlideOut(paneId);
    });
    bars_[edge]->addWidget(pane.tab);
    bars_[edge]->show();
    emit changed(paneId);
    return true;
}

QWidget* PaneAutoHide::MakePanel(int paneId, EdgePane& pane) {
    // A plain child of the window, outside its layout, so it can lie over the central widget; the
    // filled background keeps the picture from showing through.
    auto* panel = new QFrame(&window_);
    panel->setObjectName(QStringLiteral("autohide-panel-%1").arg(paneId));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    panel->setProperty(kPaneIdProperty, paneId);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    auto* header = new QWidget(panel);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(6, 2, 2, 2);
    headerLayout->addWidget(new QLabel(pane.dock->windowTitle(), header), 1);
    QToolButton* pin = TitleButton(
        header,
        QIcon::fromTheme(QStringLiteral("window-unpin"), QIcon::fromTheme(QStringLiteral("window-pin"))),
        ButtonText("ids_panedocking", "Docking"), QStringLiteral("autohide-dock-%1").arg(paneId));
    headerLayout->addWidget(pin);
    connect(pin, &QToolButton::clicked, this, [this, paneId] { Pin(paneId); });
    layout->addWidget(header);
    pane.content->setParent(panel);
    layout->addWidget(pane.content, 1);
    // Changing a widget's parent hides it, so it must be shown again.
    pane.content->show();
    panel->installEventFilter(this);
    pane.slide = new QPropertyAnimation(panel, "geometry", panel);
    pane.slide->setDuration(kSlideMs);
    // Looks the entry up by id when the slide ends, since Pin may have erased it by then. The
    // panel is hidden only if `out` is still false: a pane called out again midway stays visible.
    connect(pane.slide, &QPropertyAnimation::finished, panel, [this, paneId] {
        const auto it = hidden_.find(paneId);
        if (it != hidden_.end() && !it->second.out)
            it->second.panel->hide();
    });
    panel->hide();
    return panel;
}

void PaneAutoHide::Pin(int paneId) {
    const auto it = hidden_.find(paneId);
    if (it == hidden_.end())
        return;
    // Copied and erased first, so slots that run from here on, including those of `changed`,
    // already see the pane as docked.
    EdgePane pane = it->second;
    hidden_.erase(it);
    QToolBar* bar = bars_[pane.edge];
    // The tool bar wraps an added widget in an action, and that action is what has to be removed.
    // actions() returns a copy, so the loop may take entries out of the bar.
    for (QAction* action : bar->actions())
        if (bar->widgetForAction(action) == pane.tab)
            bar->removeAction(action);
    pane.tab->deleteLater();
    if (bar->actions().isEmpty())
        bar->hide();
    if (pane.content) {
        QWidget* standIn = pane.dock->widget();
        pane.dock->setWidget(pane.content);
        delete standIn;
    }
    pane.slide->stop();
    pane.panel->hide();
    pane.panel->deleteLater(); // the click that pinned comes from its button
    pane.dock->show();
    pane.dock->raise();
    emit changed(paneId);
}

// The other panes go in before the application filter is installed, because SlideIn removes that
// same filter; the other way round, the new pane would miss clicks outside it. For a pane already
// out, this just stops the pending leave timer.
void PaneAutoHide::SlideOut(int paneId) {
    const auto it = hidden_.find(paneId);
    if (it == hidden_.end())
        return;
    // One pane is out at a time.
    for (auto& [id, other] : hidden_)
        if (id != paneId && other.out)
            SlideIn(id);
    leaveTimer_->stop();
    if (it->second.out)
        return;
    it->second.out = true;
    PlacePanel(it->second, true);
    // A pane a command slid out (the show-pane message at start-up) never had the pointer on it to
    // leave: a click anywhere else sends it back, as it does a pane the pointer brought.
    qApp->installEventFilter(this);
}

void PaneAutoHide::SlideIn(int paneId) {
    const auto it = hidden_.find(paneId);
    if (it == hidden_.end() || !it->second.out)
        return;
    // Cleared before the slide starts, as the animation's finished handler hides the panel only
    // when it finds this false.
    it->second.out = false;
    PlacePanel(it->second, false);
    qApp->removeEventFilter(this);
}

bool PaneAutoHide::ClickedOutside(QPoint global) {
    // A list or menu opened from the pane is a window of its own.
    if (QApplication::activePopupWidget())
        return false;
    // By its place: a press the pane does not take goes on to the main window behind it.
    const auto covers = [global](const QWidget* w) {
        return w && w->isVisible() && QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(global);
    };
    bool slid = false;
    // A press on the tab must not count as outside: it would slide the pane in, and the click that
    // follows would find it in and slide it out again.
    for (auto& [id, pane] : hidden_)
        if (pane.out && !covers(pane.panel) && !covers(pane.tab)) {
            SlideIn(id);
            slid = true;
        }
    return slid;
}

bool PaneAutoHide::IsSlidOut(int paneId) const {
    const auto it = hidden_.find(paneId);
    return it != hidden_.end() && it->second.out;
}

// QRect::right() is left + width - 1, hence the + 1 on the far edges. With an area 800 wide from x
// = 0 and an extent of 300 on the right, `full` begins at 799 + 1 - 300 = 500 and `shut` is a
// strip of no width at 800. The extent is capped by the area, so 900 would become 800 there.
std::pair<QRect, QRect> PaneAutoHide::PanelPlaces(const EdgePane& pane) const {
    // Over the picture: along the client area's edge.
    const QWidget* client = window_.centralWidget();
    const QRect area = client ? client->geometry() : window_.rect();
    const int extent = std::min(pane.extent, Across(pane.edge) ? area.width() : area.height());
    QRect full, shut;
    switch (pane.edge) {
    case PaneEdge::Left:
        full = QRect(area.left(), area.top(), extent, area.height());
        shut = QRect(area.left(), area.top(), 0, area.height());
        break;
    case PaneEdge::Right:
        full = QRect(area.right() + 1 - extent, area.top(), extent, area.height());
        shut = QRect(area.right() + 1, area.top(), 0, area.height());
        break;
    case PaneEdge::Top:
        full = QRect(area.left(), area.top(), area.width(), extent);
        shut = QRect(area.left(), area.top(), area.width(), 0);
        break;
    case PaneEdge::Bottom:
        full = QRect(area.left(), area.bottom() + 1 - extent, area.width(), extent);
        shut = QRect(area.left(), area.bottom() + 1, area.width(), 0);
        break;
    }
    return {full, shut};
}

// Starts from wherever the panel is now, so a slide reversed at 120 of 300 pixels goes back from
// 120 without a jump. Only a hidden panel is first put at its shut place, since its old geometry
// may belong to another window size.
void PaneAutoHide::PlacePanel(EdgePane& pane, bool out) {
    const auto [full, shut] = PanelPlaces(pane);
    pane.slide->stop();
    if (out) {
        if (pane.panel->isHidden())
            pane.panel->setGeometry(shut);
        pane.panel->show();
        pane.panel->raise();
    }
    pane.slide->setStartValue(pane.panel->geometry());
    pane.slide->setEndValue(out ? full : shut);
    pane.slide->start();
}

QToolButton* PaneAutoHide::EdgeTab(int paneId) const {
    const auto it = hidden_.find(paneId);
    return it == hidden_.end() ? nullptr : it->second.tab;
}

QWidget* PaneAutoHide::Panel(int paneId) const {
    const auto it = hidden_.find(paneId);
    return it == hidden_.end() ? nullptr : it->second.panel;
}

QToolBar* PaneAutoHide::EdgeBar(PaneEdge edge) const {
    return bars_.at(edge);
}

// Listed by ascending id, the order of the map. Whether a pane is slid out is not kept, so Restore
// brings panes back shut.
std::vector<AutoHiddenPane> PaneAutoHide::State() const {
    std::vector<AutoHiddenPane> state;
    for (const auto& [id, pane] : hidden_)
        state.push_back({id, pane.edge, pane.extent});
    return state;
}

void PaneAutoHide::Restore(const std::vector<AutoHiddenPane>& panes) {
    // An entry that Unpin refuses, such as an id Manage has not seen, is passed over without
    // notice.
    for (const AutoHiddenPane& pane : panes)
        Unpin(pane.paneId, pane.edge, pane.extent);
}

int PaneAutoHide::PaneIdOf(const QObject* widget) const {
    const QVariant id = widget->property(kPaneIdProperty);
    return id.isValid() ? id.toInt() : 0;
}

// Gets events for the window, the tabs and the panels, and for the whole application while its
// filter is on. The result is false throughout, so events go on to their targets. With both
// filters on, one event can pass here twice; setting the same flag or restarting the timer again
// has the same effect as doing it once.
bool PaneAutoHide::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress && watched->isWidgetType()) {
        ClickedOutside(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return false;
    }
    // A running slide is left alone, since its next step would overwrite the geometry.
    if (watched == &window_) {
        // A slid-out pane follows the window's size.
        if (type == QEvent::Resize)
            for (auto& [id, pane] : hidden_)
                if (pane.out && pane.slide->state() != QAbstractAnimation::Running)
                    pane.panel->setGeometry(PanelPlaces(pane).first);
        return false;
    }
    if (type != QEvent::Enter && type != QEvent::Leave)
        return false;
    const int id = PaneIdOf(watched);
    const auto it = hidden_.find(id);
    if (it == hidden_.end())
        return false;
    const bool on = type == QEvent::Enter;
    if (watched == it->second.tab)
        it->second.pointerOnTab = on;
    else if (watched == it->second.panel)
        it->second.pointerOnPanel = on;
    // On the way from tab to panel, the tab's Leave starts the 350 ms timer and the panel's Enter
    // stops it, so the pane stays out. For a tab, SlideOut does the stopping.
    if (on) {
        if (watched == it->second.tab)
            SlideOut(id);
        else
            leaveTimer_->stop();
    } else if (!it->second.pointerOnTab && !it->second.pointerOnPanel) {
        leaveTimer_->start();
    }
    return false;
}
