#include "controls/ui/options_tree.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>
#include <QToolButton>

namespace {

constexpr int kKindRole = Qt::UserRole + 1;
constexpr int kPartialRole = Qt::UserRole + 2;
constexpr int kChoicesRole = Qt::UserRole + 3;
constexpr int kRangeRole = Qt::UserRole + 4;
constexpr int kValueChanged = 0x300;

} // namespace

CTreeOptionsCtrl::CTreeOptionsCtrl(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now) {
        CommitAndCloseEditor();
        if (now)
            OpenEditors(now);
    });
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
    QTreeWidgetItem* item = Insert(caption, parent, OptionKind::Radio);
    item->setCheckState(0, Qt::Unchecked);
    if (selected)
        SelectRadioItem(item);
    return item;
}

QTreeWidgetItem* CTreeOptionsCtrl::InsertValueItem(const QString& caption, QTreeWidgetItem* parent) {
    return Insert(caption, parent, OptionKind::Plain);
}

void CTreeOptionsCtrl::AttachListEditor(QTreeWidgetItem* item, const QStringList& choices) {
    item->setData(0, kKindRole, int(OptionKind::List));
    item->setData(0, kChoicesRole, choices);
}

void CTreeOptionsCtrl::AttachTextEditor(QTreeWidgetItem* item) {
    item->setData(0, kKindRole, int(OptionKind::Text));
}

void CTreeOptionsCtrl::AttachNumberSpinEditor(QTreeWidgetItem* item, int minimum, int maximum) {
    item->setData(0, kKindRole, int(OptionKind::NumberSpin));
    item->setData(0, kRangeRole, QPoint(minimum, maximum));
}

void CTreeOptionsCtrl::AttachFileBrowseEditor(QTreeWidgetItem* item) {
    item->setData(0, kKindRole, int(OptionKind::FileBrowse));
}

OptionKind CTreeOptionsCtrl::Kind(const QTreeWidgetItem* item) const {
    return item ? OptionKind(item->data(0, kKindRole).toInt()) : OptionKind::Plain;
}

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

bool CTreeOptionsCtrl::GetCheckState(const QTreeWidgetItem* item) const {
    return Kind(item) == OptionKind::Check && item->checkState(0) != Qt::Unchecked;
}

bool CTreeOptionsCtrl::GetPartialCheck(const QTreeWidgetItem* item) const {
    return Kind(item) == OptionKind::Check && item->data(0, kPartialRole).toBool();
}

void CTreeOptionsCtrl::SelectRadioItem(QTreeWidgetItem* item) {
    if (Kind(item) != OptionKind::Radio)
        return;
    QTreeWidgetItem* parent = item->parent() ? item->parent() : invisibleRootItem();
    for (int i = 0; i < parent->childCount(); ++i)
        if (Kind(parent->child(i)) == OptionKind::Radio)
            parent->child(i)->setCheckState(0, parent->child(i) == item ? Qt::Checked : Qt::Unchecked);
}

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
    const qsizetype at = separator_.isEmpty() ? -1 : label.indexOf(separator_);
    return at < 0 ? QString() : label.mid(at + separator_.size());
}

void CTreeOptionsCtrl::SetValueText(QTreeWidgetItem* item, const QString& value) {
    QString label = item->text(0);
    const qsizetype at = label.indexOf(separator_);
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
        setCurrentItem(item);
        Toggle(item); // the item's own rule, not the view's tri-state cycling
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void CTreeOptionsCtrl::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && currentItem()) {
        Toggle(currentItem());
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CTreeOptionsCtrl::OpenEditors(QTreeWidgetItem* item) {
    const OptionKind kind = Kind(item);
    if (kind != OptionKind::List && kind != OptionKind::Text && kind != OptionKind::NumberSpin &&
        kind != OptionKind::FileBrowse)
        return;
    const QString value = GetValueText(item);
    holder_ = new QWidget(viewport());
    holder_->setAutoFillBackground(true); // covers the label the row paints beneath
    auto* row = new QHBoxLayout(holder_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // The caption stays in view beside its editor.
    QString caption = item->text(0);
    if (const qsizetype at = caption.indexOf(separator_); at >= 0)
        caption.truncate(at + separator_.size());
    row->addWidget(new QLabel(caption));
    if (kind == OptionKind::List) {
        auto* combo = new QComboBox;
        combo->addItems(item->data(0, kChoicesRole).toStringList());
        combo->setCurrentText(value);
        editor_ = combo;
    } else if (kind == OptionKind::NumberSpin) {
        auto* spin = new QSpinBox;
        const QPoint range = item->data(0, kRangeRole).toPoint();
        spin->setRange(range.x(), range.y());
        spin->setValue(value.toInt());
        editor_ = spin;
    } else {
        auto* edit = new QLineEdit(value);
        editor_ = edit;
    }
    row->addWidget(editor_, 1);
    if (kind == OptionKind::FileBrowse) {
        browse_ = new QToolButton;
        browse_->setText(QStringLiteral("..."));
        browse_->setFocusPolicy(Qt::StrongFocus);
        row->addWidget(browse_);
        QWidget::setTabOrder(editor_, browse_); // Tab goes from the text to its button
        connect(browse_, &QToolButton::clicked, this, [this] {
            auto* edit = qobject_cast<QLineEdit*>(editor_.data());
            if (!edit)
                return;
            const QString chosen = browseHook_ ? browseHook_(edit->text())
                                               : QFileDialog::getOpenFileName(this, QString(), edit->text());
            if (!chosen.isEmpty())
                edit->setText(chosen);
            edit->setFocus();
        });
    }
    edited_ = item;
    setItemWidget(item, 0, holder_);
    editor_->setFocus();
}

void CTreeOptionsCtrl::TakeEditorValue() {
    if (!edited_ || !editor_)
        return;
    QString value;
    if (auto* combo = qobject_cast<QComboBox*>(editor_.data()))
        value = combo->currentText();
    else if (auto* spin = qobject_cast<QSpinBox*>(editor_.data()))
        value = QString::number(spin->value());
    else if (auto* edit = qobject_cast<QLineEdit*>(editor_.data()))
        value = edit->text();
    if (value != GetValueText(edited_)) {
        SetValueText(edited_, value);
        emit NotifyOptionChanged(kValueChanged, edited_);
    }
}

void CTreeOptionsCtrl::CommitAndCloseEditor() {
    if (!edited_)
        return;
    TakeEditorValue();
    QTreeWidgetItem* item = edited_;
    edited_ = nullptr;
    removeItemWidget(item, 0); // deletes the editors
    editor_ = nullptr;
    browse_ = nullptr;
    holder_ = nullptr;
}

void CTreeOptionsCtrl::OnFocusChanged(QWidget*, QWidget* now) {
    // Focus moving between the editor and its button, or into a dialog it opened, keeps it open.
    if (!edited_ || !holder_ || !now || holder_->isAncestorOf(now) || now->window() != window())
        return;
    CommitAndCloseEditor();
}
