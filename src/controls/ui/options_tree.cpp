/*
 * A tree whose items carry their kind in a data role, and nearly every operation looks at that
 * kind first. Check items pass their state to their children and parent, radio items exclude their
 * siblings, and a value is kept as the part of the label after the separator. User toggles by
 * mouse or Space go through one function that changes the state and then notifies. One editor at
 * most is open, on the current item; moving to another item or focusing elsewhere in the window
 * commits it.
 */
#include "controls/ui/options_tree.h"

#include "controls/ui/options_tree_delegate.h"
#include "controls/ui/options_tree_roles.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>

using namespace options_tree_roles;

CTreeOptionsCtrl::CTreeOptionsCtrl(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setItemDelegate(new OptionsTreeDelegate(this));
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now) {
        // The old item's editor is committed first, because the editor members describe a single
        // open editor and OpenEditors is about to need them.
        CommitAndCloseEditor();
        if (now)
            OpenEditors(now);
    });
    // Listening to the application rather than to one widget catches the focus wherever it goes.
    connect(qApp, &QApplication::focusChanged, this, &CTreeOptionsCtrl::OnFocusChanged);
}

QTreeWidgetItem* CTreeOptionsCtrl::Insert(const QString& caption, QTreeWidgetItem* parent, OptionKind kind) {
    auto* item = parent ? new QTreeWidgetItem(parent, {caption}) : new QTreeWidgetItem(this, {caption});
    item->setData(0, kKindRole, int(kind));
    if (parent)
        parent->setExpanded(true);
    return item;
}

QTreeWidgetItem* CTreeOptionsCtrl::InsertGroupItem(const QString& caption, QTreeWidgetItem* parent) {
    return Insert(caption, parent, OptionKind::Group);
}

QTreeWidgetItem* CTreeOptionsCtrl::InsertCheckItem(const QString& caption, QTreeWidgetItem* parent,
                                                   bool checked) {
    QTreeWidgetItem* item = Insert(caption, parent, OptionKind::Check);
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked); // the state alone
    return item;
}

QTreeWidgetItem* CTreeOptionsCtrl::InsertRadioItem(const QString& caption, QTreeWidgetItem* parent,
                                                   bool selected) {
    // An unselected item leaves its siblings alone, so a group may have no selection until one is
    // chosen.
    QTreeWidgetItem* item = Insert(caption, parent, OptionKind::Radio);
    item->setCheckState(0, Qt::Unchecked);
    if (selected)
        SelectRadioItem(item);
    return item;
}

QTreeWidgetItem* CTreeOptionsCtrl::InsertValueItem(const QString& caption, QTreeWidgetItem* parent) {
    return Insert(caption, parent, OptionKind::Plain);
}

OptionKind CTreeOptionsCtrl::Kind(const QTreeWidgetItem* item) const {
    // A null item counts as Plain, so a test for Check or Radio is also the null test. Callers
    // rely on this for the parent of a top-level item.
    return item ? OptionKind(item->data(0, kKindRole).toInt()) : OptionKind::Plain;
}

// The state goes down to direct check children and up to the direct parent; deeper and higher
// levels are not touched. It does not send NotifyOptionChanged, which Toggle does.
void CTreeOptionsCtrl::SetCheckState(QTreeWidgetItem* item, bool checked) {
    if (Kind(item) != OptionKind::Check)
        return;
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    item->setData(0, kPartialRole, false);
    for (int i = 0; i < item->childCount(); ++i)
        if (Kind(item->child(i)) == OptionKind::Check) {
            item->child(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
            item->child(i)->setData(0, kPartialRole, false);
        }
    RecomputeParent(item->parent());
}

// Of three check children, two on make the parent partially checked with the partial role set;
// three on make it checked with the role cleared. Children of other kinds are not counted, and
// with no check children the parent keeps its state.
void CTreeOptionsCtrl::RecomputeParent(QTreeWidgetItem* parent) {
    if (Kind(parent) != OptionKind::Check)
        return;
    int checks = 0, on = 0;
    for (int i = 0; i < parent->childCount(); ++i)
        if (Kind(parent->child(i)) == OptionKind::Check) {
            ++checks;
            on += parent->child(i)->checkState(0) == Qt::Checked;
        }
    if (checks == 0)
        return;
    // Some on: checked, and partial unless all are; none on: unchecked.
    parent->setCheckState(0, on == 0 ? Qt::Unchecked : on == checks ? Qt::Checked : Qt::PartiallyChecked);
    parent->setData(0, kPartialRole, on > 0 && on < checks);
}

// A partly checked item counts as checked here; GetPartialCheck tells the two apart.
bool CTreeOptionsCtrl::GetCheckState(const QTreeWidgetItem* item) const {
    return Kind(item) == OptionKind::Check && item->checkState(0) != Qt::Unchecked;
}

bool CTreeOptionsCtrl::GetPartialCheck(const QTreeWidgetItem* item) const {
    return Kind(item) == OptionKind::Check && item->data(0, kPartialRole).toBool();
}

void CTreeOptionsCtrl::SelectRadioItem(QTreeWidgetItem* item) {
    if (Kind(item) != OptionKind::Radio)
        return;
    // Radio items under one parent form one group, even with other kinds between them. Top-level
    // items have no parent, so the invisible root stands in.
    QTreeWidgetItem* parent = item->parent() ? item->parent() : invisibleRootItem();
    for (int i = 0; i < parent->childCount(); ++i)
        if (Kind(parent->child(i)) == OptionKind::Radio)
            parent->child(i)->setCheckState(0, parent->child(i) == item ? Qt::Checked : Qt::Unchecked);
}

// The index counts radio items only: for a check item, a radio item and a selected radio item the
// result is 1. It is -1 when none is selected.
int CTreeOptionsCtrl::GetSelectedRadio(const QTreeWidgetItem* parent) const {
    const QTreeWidgetItem* p = parent ? parent : invisibleRootItem();
    int index = 0;
    for (int i = 0; i < p->childCount(); ++i) {
        if (Kind(p->child(i)) != OptionKind::Radio)
            continue;
        if (p->child(i)->checkState(0) == Qt::Checked)
            return index;
        ++index;
    }
    return -1;
}

QString CTreeOptionsCtrl::GetValueText(const QTreeWidgetItem* item) const {
    const QString label = item->text(0);
    // The first separator splits the label: with ": " as separator, "Size: 10" is cut at 4 + 2 and
    // gives "10".
    const qsizetype at = separator_.isEmpty() ? -1 : label.indexOf(separator_);
    return at < 0 ? QString() : label.mid(at + separator_.size());
}

void CTreeOptionsCtrl::SetValueText(QTreeWidgetItem* item, const QString& value) {
    QString label = item->text(0);
    const qsizetype at = label.indexOf(separator_);
    // Setting 20 on "Size: 10" keeps "Size: " and gives "Size: 20"; a bare "Size" gets the
    // separator first.
    if (at >= 0)
        label.truncate(at + separator_.size());
    else
        label += separator_;
    item->setText(0, label + value);
}

void CTreeOptionsCtrl::Toggle(QTreeWidgetItem* item) {
    if (item->isDisabled())
        return;
    if (Kind(item) == OptionKind::Check) {
        // Only an unchecked item turns on, so a partly checked one turns off. The signal follows
        // the change, and choosing the radio item already selected sends none.
        SetCheckState(item, item->checkState(0) == Qt::Unchecked);
        emit NotifyOptionChanged(0, item);
    } else if (Kind(item) == OptionKind::Radio && item->checkState(0) != Qt::Checked) {
        SelectRadioItem(item);
        emit NotifyOptionChanged(0, item);
    }
}

void CTreeOptionsCtrl::mousePressEvent(QMouseEvent* event) {
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    const OptionKind kind = Kind(item);
    if (item && (kind == OptionKind::Check || kind == OptionKind::Radio)) {
        // Making the item current first commits an editor open on another item, so its value is
        // taken before this option changes.
        setCurrentItem(item);
        Toggle(item); // the item's own rule, not the view's tri-state cycling
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void CTreeOptionsCtrl::keyPressEvent(QKeyEvent* event) {
    // Space is consumed even on an item that has nothing to toggle.
    if (event->key() == Qt::Key_Space && currentItem()) {
        Toggle(currentItem());
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CTreeOptionsCtrl::CommitAndCloseEditor() {
    if (!edited_)
        return;
    // The value must be taken while the editor still exists.
    TakeEditorValue();
    QTreeWidgetItem* item = edited_;
    // Cleared before the widget is removed, so a focus change caused by the removal finds no
    // edited item and cannot commit a second time.
    edited_ = nullptr;
    removeItemWidget(item, 0); // deletes the editors
    if (popup_) {
        // A multi-line editor's popup and the editor in it; later, as the window system may still
        // be reporting its activation.
        popup_->hide();
        popup_->deleteLater();
        popup_ = nullptr;
    }
    editor_ = nullptr;
    browse_ = nullptr;
    holder_ = nullptr;
}

// With no new focus widget, as when the application loses focus, the editor also stays open. It is
// committed only when the focus lands elsewhere in this same window.
void CTreeOptionsCtrl::OnFocusChanged(QWidget*, QWidget* now) {
    // Focus moving between the editor and its button, or into a dialog it opened, keeps it open.
    if (!edited_ || !holder_ || !now || holder_->isAncestorOf(now) || now->window() != window())
        return;
    CommitAndCloseEditor();
}
