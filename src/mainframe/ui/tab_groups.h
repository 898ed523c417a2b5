#pragma once
// MdiTabGroups: the main window's client area: one or more tabbed MDI areas (the tab groups) in a
// splitter, side by side or one above the other. It knows which child is the active one across all
// groups, moves the active child between groups, makes and drops groups (a group that loses its last
// window goes) and keeps their arrangement.

#include "mainframe/tab_group_rules.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <vector>

class QMdiArea;
class QMdiSubWindow;
class QSplitter;

class MdiTabGroups : public QWidget {
    Q_OBJECT
public:
    explicit MdiTabGroups(QWidget* parent = nullptr);

    // The groups in the splitter's order; never empty.
    std::vector<QMdiArea*> Groups() const;
    QMdiArea* GroupOf(const QMdiSubWindow* child) const;
    TabGroupSplit Split() const;
    // The group of the active child, where new children go (the first while none was active).
    QMdiArea* ActiveGroup() const;

    // Shows a new child in the active group.
    QMdiSubWindow* Add(QMdiSubWindow* child);
    // The active child of all groups, also while the main window is inactive; null when none.
    QMdiSubWindow* Current() const;
    // Every child, in the order they were made; or the most recently active first.
    QList<QMdiSubWindow*> Children() const;
    QList<QMdiSubWindow*> ChildrenRecentFirst() const;
    // Makes the child the active one and shows its tab.
    void Activate(QMdiSubWindow* child);
    // The next or previous tab after the active one, on into the next group and round.
    void ActivateNext(bool forward);

    // The group commands the active tab may use (TabGroupMove bits).
    std::uint32_t AllowedMoves() const;
    // The active child into a new group after its own, or into the next or previous group; nothing
    // where the move is not allowed.
    void NewGroup(TabGroupSplit split);
    void MoveToGroup(int step);

    // The brush behind the tabs and the tab bars' palette of every group.
    void SetBackground(const QBrush& brush);
    void SetTabPalette(const QPalette& palette);

signals:
    // The active child changed (null: none is active, as when the main window loses activation).
    void childActivated(QMdiSubWindow* child);
    // A group was made; its tab bar exists once it shows a tab.
    void groupAdded(QMdiArea* group);

private:
    QMdiArea* MakeGroup(int index);
    void MoveChild(QMdiSubWindow* child, QMdiArea* to);
    void OnGroupActivated(QMdiArea* group, QMdiSubWindow* child);
    void SetActive(QMdiArea* group, QMdiSubWindow* child);
    // The window whose tab a group shows.
    QMdiSubWindow* ShownChild(const QMdiArea* group) const;
    // Shows the window of the group's chosen tab filling the group.
    void FillGroup(QMdiArea* group);
    // Drops the group when it holds no window any more, and activates a child of a neighbour.
    void DropWhenEmpty(QMdiArea* group);

    QSplitter* splitter_;
    QPointer<QMdiArea> activeGroup_;
    QList<QPointer<QMdiSubWindow>> made_;   // creation order
    QList<QPointer<QMdiSubWindow>> recent_; // most recently active last
    bool moving_ = false;
    QBrush background_;
    bool hasTabPalette_ = false;
    QPalette tabPalette_;
};
