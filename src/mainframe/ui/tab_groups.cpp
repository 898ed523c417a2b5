#include "mainframe/ui/tab_groups.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QSplitter>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Set on a group once it held a window: such a group goes when it is emptied, while a kept group
// restored at start waits empty for the windows moved into it.
constexpr char kHeldWindowProperty[] = "scopeHeldWindow";

QTabBar* TabBarOf(const QMdiArea* group) {
    return group->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
}

QMdiSubWindow* SubWindowAround(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return sub;
    return nullptr;
}

} // namespace

MdiTabGroups::MdiTabGroups(QWidget* parent) : QWidget(parent), splitter_(new QSplitter(this)) {
    setObjectName(QStringLiteral("tabgroups"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);
    splitter_->setChildrenCollapsible(false);
    MakeGroup(0);
    // Next and Previous Window go through the tabs of every group; as shortcuts of the main window they
    // come before each group's own key handling, which would cycle within its group.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_F6)})
        new QShortcut(keys, this, [this] { ActivateNext(true); });
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6)})
        new QShortcut(keys, this, [this] { ActivateNext(false); });
    // A click into a window of another group makes that group's window the active one, also when it
    // already was the active window of its own group.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        QMdiSubWindow* sub = SubWindowAround(now);
        QMdiArea* group = sub ? GroupOf(sub) : nullptr;
        if (group && group != ActiveGroup() && ShownChild(group) == sub)
            Activate(sub);
    });
}

std::vector<QMdiArea*> MdiTabGroups::Groups() const {
    std::vector<QMdiArea*> groups;
    for (int i = 0; i < splitter_->count(); ++i)
        if (auto* group = qobject_cast<QMdiArea*>(splitter_->widget(i)); group && !group->isHidden())
            groups.push_back(group);
    return groups;
}

QMdiArea* MdiTabGroups::GroupOf(const QMdiSubWindow* child) const {
    QMdiArea* area = child ? child->mdiArea() : nullptr;
    return area && splitter_->indexOf(area) >= 0 && !area->isHidden() ? area : nullptr;
}

TabGroupSplit MdiTabGroups::Split() const {
    if (Groups().size() < 2)
        return TabGroupSplit::None;
    return splitter_->orientation() == Qt::Horizontal ? TabGroupSplit::SideBySide : TabGroupSplit::Stacked;
}

QMdiArea* MdiTabGroups::MakeGroup(int index) {
    auto* group = new QMdiArea;
    const int number = splitter_->count();
    group->setObjectName(number == 0 ? QStringLiteral("mdiclient")
                                     : QStringLiteral("mdiclient%1").arg(number + 1));
    group->setViewMode(QMdiArea::TabbedView);
    group->setTabPosition(QTabWidget::North);
    group->setTabsClosable(true);
    group->setTabsMovable(true);
    group->setDocumentMode(true);
    group->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    group->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (background_.style() != Qt::NoBrush)
        group->setBackground(background_);
    splitter_->insertWidget(index, group);
    connect(group, &QMdiArea::subWindowActivated, this, [this, group](QMdiSubWindow* child) {
        if (child)
            FillGroup(group);
        OnGroupActivated(group, child);
    });
    if (QTabBar* tabs = TabBarOf(group)) {
        if (hasTabPalette_)
            tabs->setPalette(tabPalette_);
        // A click on the tab its group already shows still makes that window the active one.
        connect(tabs, &QTabBar::tabBarClicked, this, [this, group](int index) {
            const QList<QMdiSubWindow*> tabs = group->subWindowList();
            if (index >= 0 && index < tabs.size())
                Activate(tabs.at(index));
        });
    }
    emit groupAdded(group);
    return group;
}

QMdiArea* MdiTabGroups::ActiveGroup() const {
    if (activeGroup_ && splitter_->indexOf(activeGroup_) >= 0 && !activeGroup_->isHidden())
        return activeGroup_;
    return Groups().front();
}

QMdiSubWindow* MdiTabGroups::Add(QMdiSubWindow* child) {
    QMdiArea* group = ActiveGroup();
    // A window's title bar (tiled or cascaded) would show the toolkit's logo where it has no icon.
    if (child && !child->testAttribute(Qt::WA_SetWindowIcon))
        child->setWindowIcon(group->window()->windowIcon());
    QMdiSubWindow* added = group->addSubWindow(child);
    group->setProperty(kHeldWindowProperty, true);
    made_.append(added);
    connect(added, &QObject::destroyed, this, [this] {
        // The group notices the loss first; the check follows once it has.
        QTimer::singleShot(0, this, [this] {
            for (QMdiArea* group : Groups()) {
                FillGroup(group);
                DropWhenEmpty(group);
            }
        });
    });
    return added;
}

QMdiSubWindow* MdiTabGroups::Current() const {
    return ActiveGroup()->currentSubWindow();
}

QList<QMdiSubWindow*> MdiTabGroups::Children() const {
    // What the groups list: a closed window leaves its group's list before it is deleted.
    QList<QMdiSubWindow*> listed;
    for (QMdiArea* group : Groups())
        listed.append(group->subWindowList());
    QList<QMdiSubWindow*> children;
    for (const QPointer<QMdiSubWindow>& child : made_)
        if (child && listed.contains(child.data()))
            children.append(child);
    return children;
}

QList<QMdiSubWindow*> MdiTabGroups::ChildrenRecentFirst() const {
    QList<QMdiSubWindow*> children = Children();
    for (const QPointer<QMdiSubWindow>& recent : recent_)
        if (recent && children.removeOne(recent.data()))
            children.prepend(recent.data());
    return children;
}

void MdiTabGroups::SetActive(QMdiArea* group, QMdiSubWindow* child) {
    activeGroup_ = group;
    // One window is active in the whole main window: the others' windows follow their activation
    // state (the Undo/Redo pane, the measurement layers) as they would in one group.
    for (QMdiArea* other : Groups())
        if (other != group && other->activeSubWindow())
            other->setActiveSubWindow(nullptr);
    if (child) {
        recent_.removeAll(child);
        recent_.append(child);
    }
    emit childActivated(child);
}

QMdiSubWindow* MdiTabGroups::ShownChild(const QMdiArea* group) const {
    if (QMdiSubWindow* active = group->currentSubWindow())
        return active;
    const QTabBar* tabs = TabBarOf(group);
    const QList<QMdiSubWindow*> windows = group->subWindowList();
    const int index = tabs ? tabs->currentIndex() : -1;
    return index >= 0 && index < windows.size() ? windows.at(index) : nullptr;
}

void MdiTabGroups::OnGroupActivated(QMdiArea* group, QMdiSubWindow* child) {
    if (moving_)
        return;
    if (child) {
        SetActive(group, child);
        return;
    }
    // The window lost activation, or its group's last window went.
    if (group == ActiveGroup())
        emit childActivated(nullptr);
}

void MdiTabGroups::Activate(QMdiSubWindow* child) {
    QMdiArea* group = GroupOf(child);
    if (!group)
        return;
    const QMdiArea* before = ActiveGroup();
    const QMdiSubWindow* was = Current();
    group->setActiveSubWindow(child);
    // The group says nothing when the child already was its active one.
    if (group != before || was != child)
        if (ActiveGroup() != group || Current() != child)
            SetActive(group, child);
    if (QWidget* focus = child->widget() ? child->widget() : child;
        !focus->isAncestorOf(QApplication::focusWidget()))
        focus->setFocus();
}

void MdiTabGroups::ActivateNext(bool forward) {
    QList<QMdiSubWindow*> order;
    for (QMdiArea* group : Groups())
        order.append(group->subWindowList()); // a group lists its windows in tab order
    if (order.size() < 2)
        return;
    const qsizetype at = order.indexOf(Current());
    const qsizetype n = order.size();
    const qsizetype next = at < 0 ? 0 : (at + (forward ? 1 : n - 1)) % n;
    Activate(order.at(next));
}

std::uint32_t MdiTabGroups::AllowedMoves() const {
    const std::vector<QMdiArea*> groups = Groups();
    QMdiArea* active = ActiveGroup();
    if (!active->currentSubWindow())
        return 0;
    const auto at = std::find(groups.begin(), groups.end(), active) - groups.begin();
    return AllowedTabGroupMoves(int(groups.size()), int(at), int(active->subWindowList().size()), Split());
}

void MdiTabGroups::NewGroup(TabGroupSplit split) {
    const std::uint32_t needed = split == TabGroupSplit::SideBySide ? kNewVerticalGroup : kNewHorizontalGroup;
    if (split == TabGroupSplit::None || !(AllowedMoves() & needed))
        return;
    QMdiSubWindow* child = Current();
    QMdiArea* from = ActiveGroup();
    if (Groups().size() < 2)
        splitter_->setOrientation(split == TabGroupSplit::SideBySide ? Qt::Horizontal : Qt::Vertical);
    QList<int> sizes = splitter_->sizes();
    const int index = splitter_->indexOf(from);
    QMdiArea* to = MakeGroup(index + 1);
    // The new group takes half of the place of the one it comes from.
    if (index >= 0 && index < sizes.size()) {
        const int half = sizes[index] / 2;
        sizes[index] -= half;
        sizes.insert(index + 1, half);
        splitter_->setSizes(sizes);
    }
    MoveChild(child, to);
}

void MdiTabGroups::MoveToGroup(int step) {
    const std::uint32_t needed = step > 0 ? kMoveToNextGroup : kMoveToPreviousGroup;
    if (step == 0 || !(AllowedMoves() & needed))
        return;
    const std::vector<QMdiArea*> groups = Groups();
    const auto at = std::find(groups.begin(), groups.end(), ActiveGroup()) - groups.begin();
    MoveChild(Current(), groups[std::size_t(at + (step > 0 ? 1 : -1))]);
}

void MdiTabGroups::MoveChild(QMdiSubWindow* child, QMdiArea* to) {
    QMdiArea* from = GroupOf(child);
    if (!child || !from || from == to)
        return;
    // The windows left behind are activated by their group on the way; only the moved one counts.
    moving_ = true;
    from->removeSubWindow(child);
    // Maximized as it was in its old group, the new group would take it as filling it already.
    if (child->isMaximized())
        child->showNormal();
    to->addSubWindow(child);
    to->setProperty(kHeldWindowProperty, true);
    child->show();
    moving_ = false;
    activeGroup_ = nullptr;
    Activate(child);
    FillGroup(from);
    FillGroup(to);
    DropWhenEmpty(from);
}

void MdiTabGroups::FillGroup(QMdiArea* group) {
    // A group maximizes a window it activates only while the one before was maximized: once that
    // one has gone (moved away or closed) the window of its chosen tab would stand at its small
    // normal size, the others beside it, and no picture be seen.
    QMdiSubWindow* shown = ShownChild(group);
    if (shown && !shown->isMaximized())
        shown->showMaximized();
}

void MdiTabGroups::DropWhenEmpty(QMdiArea* group) {
    const std::vector<QMdiArea*> groups = Groups();
    if (groups.size() < 2 || !group->property(kHeldWindowProperty).toBool() ||
        !group->subWindowList().isEmpty())
        return;
    const auto at = std::find(groups.begin(), groups.end(), group) - groups.begin();
    QMdiArea* neighbour = groups[std::size_t(at > 0 ? at - 1 : 1)];
    const bool wasActive = ActiveGroup() == group;
    group->hide();
    group->deleteLater();
    if (!wasActive)
        return;
    activeGroup_ = neighbour;
    if (QMdiSubWindow* next = ShownChild(neighbour))
        Activate(next);
    else
        emit childActivated(nullptr);
}

void MdiTabGroups::SetBackground(const QBrush& brush) {
    background_ = brush;
    for (QMdiArea* group : Groups())
        group->setBackground(brush);
}

void MdiTabGroups::SetTabPalette(const QPalette& palette) {
    hasTabPalette_ = true;
    tabPalette_ = palette;
    for (QMdiArea* group : Groups())
        if (QTabBar* tabs = TabBarOf(group))
            tabs->setPalette(palette);
}
