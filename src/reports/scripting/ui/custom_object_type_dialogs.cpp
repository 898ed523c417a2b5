/*
 * Builds composite object types and edits the list that holds them, with three dialogs that open
 * one from another. CMeatypeDlg shows the list and opens CAddMeatypeDlg for a new entry, which
 * opens CLuaobjDlg once for each member to add. A result is taken only when the inner dialog was
 * accepted; the outer one then changes its data and its widget together. In the two dialogs that
 * edit a list, widget rows and stored elements must keep the same order, because deletion goes by
 * row number.
 */
#include "reports/scripting/ui/custom_object_type_dialogs.h"

#include "controls/ui/option_page.h"
#include "measure/model/definition_vocabulary.h"
#include "reports/scripting/ui/custom_list_dialogs.h"
#include "sdk/lngx/lngx.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Keeps the members' order and any repeats; no members give an empty string.
QString MemberNames(const std::vector<int>& members) {
    QStringList names;
    for (int m : members)
        names << GetDrawTypeName(m);
    return names.join(QStringLiteral("; "));
}

// ---- one object type ----------------------------------------------------------------------------

CLuaobjDlg::CLuaobjDlg(QWidget* parent) : QDialog(parent) {
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("1136"));
    list_->setAccessibleName(lngx_string("IDD_LUAOBJ"));
    for (int type : DefinitionObjectTypes()) {
        // Passing list_ to the constructor adds the item, so rows follow the order of
        // DefinitionObjectTypes and InitialObjectTypeRow fits.
        auto* item = new QListWidgetItem(GetDrawTypeName(type), list_);
        item->setData(Qt::UserRole, type);
    }
    list_->setCurrentRow(InitialObjectTypeRow());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CLuaobjDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &CLuaobjDlg::accept);
    lngx_dialog(this, "IDD_LUAOBJ");
    resize(300, 420);
}

void CLuaobjDlg::accept() {
    const QListWidgetItem* item = list_->currentItem();
    // The current item can be unselected, for instance after a Ctrl+click on it; OK then does
    // nothing and the dialog stays open.
    if (!item || !item->isSelected())
        return;
    chosen_ = item->data(Qt::UserRole).toInt();
    QDialog::accept();
}

// ---- a new type ---------------------------------------------------------------------------------

CAddMeatypeDlg::CAddMeatypeDlg(const std::list<CustomObjectType>& existing, QWidget* parent)
    : QDialog(parent), existing_(existing) {
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("1039"));
    edit_->setMaxLength(127);
    auto* nameLabel = new QLabel(lngx_string("ids_typename"), this);
    nameLabel->setBuddy(edit_);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("1136"));
    list_->setAccessibleName(lngx_string("ids_typemembers"));
    auto* layout = new QVBoxLayout(this);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(edit_, 1);
    layout->addLayout(nameRow);
    layout->addWidget(new QLabel(lngx_string("ids_typemembers"), this));
    const DefinitionListButtons frame = AddListWithButtons(this, list_, layout);
    add_ = frame.add;
    delete_ = frame.remove;
    ok_ = frame.ok;
    // AddListWithButtons has already wired OK to the virtual accept, so that connection is not
    // made again here.
    connect(add_, &QPushButton::clicked, this, &CAddMeatypeDlg::OnAdd);
    connect(delete_, &QPushButton::clicked, this, &CAddMeatypeDlg::OnDelete);
    connect(edit_, &QLineEdit::textChanged, this, &CAddMeatypeDlg::UpdateOk);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { delete_->setEnabled(row >= 0); });
    lngx_dialog(this, "IDD_ADDMEATYPE");
    resize(380, 320);
    UpdateOk();
}

// Matches the exact text, first against the displayed names of the built-in types, then against
// the existing custom ones.
const char* CAddMeatypeDlg::Refusal(const QString& name, const std::list<CustomObjectType>& existing) {
    for (int type : DefinitionObjectTypes())
        if (GetDrawTypeName(type) == name)
            return "ids_customnametaken";
    for (const CustomObjectType& t : existing)
        if (t.name == name)
            return "ids_customnametaken";
    return nullptr;
}

void CAddMeatypeDlg::UpdateOk() {
    // Members are counted, not distinct types: adding the same type twice makes the size 2 and is
    // enough.
    ok_->setEnabled(!edit_->text().trimmed().isEmpty() && members_.size() >= 2);
}

void CAddMeatypeDlg::OnAdd() {
    std::optional<int> type;
    if (typeHook_) {
        type = typeHook_();
    } else {
        CLuaobjDlg picker(this);
        if (picker.exec() == QDialog::Accepted)
            type = picker.chosen();
    }
    if (!type)
        return;
    // members_[n] belongs to row n of list_, so both grow at the end.
    members_.push_back(*type);
    list_->addItem(GetDrawTypeName(*type));
    UpdateOk();
}

void CAddMeatypeDlg::OnDelete() {
    const int row = list_->currentRow();
    if (row >= 0 && row < int(members_.size())) {
        // Deleting row 0 of two leaves one member, so the UpdateOk below disables OK again.
        members_.erase(members_.begin() + row);
        delete list_->takeItem(row);
    }
    list_->setCurrentRow(-1);
    delete_->setEnabled(false);
    UpdateOk();
}

void CAddMeatypeDlg::accept() {
    const QString name = edit_->text().trimmed();
    // Repeats UpdateOk's condition, since accept is public and can be called while OK is disabled.
    if (name.isEmpty() || members_.size() < 2)
        return;
    if (const char* refusal = Refusal(name, existing_)) {
        edit_->setFocus();
        ShowPreferenceMessage(this, lngx_string(refusal));
        return;
    }
    // The trimmed name is stored only here, so name() stays empty until a name has been accepted.
    name_ = name;
    QDialog::accept();
}

// ---- the list of types --------------------------------------------------------------------------

CMeatypeDlg::CMeatypeDlg(std::list<CustomObjectType>& working, QWidget* parent)
    : QDialog(parent), working_(working) {
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("1136"));
    list_->setRootIsDecorated(false);
    list_->setAllColumnsShowFocus(true);
    list_->setHeaderLabels({lngx_string("ids_name"), lngx_string("ids_type")});
    list_->setAccessibleName(lngx_string("IDD_MEATYPE"));
    auto* layout = new QVBoxLayout(this);
    const DefinitionListButtons frame = AddListWithButtons(this, list_, layout);
    add_ = frame.add;
    delete_ = frame.remove;
    // Rows are added in list order and sorting is not turned on, so a row's index is the record's
    // position.
    for (const CustomObjectType& t : working_)
        AddRow(t);
    connect(add_, &QPushButton::clicked, this, &CMeatypeDlg::OnAdd);
    connect(delete_, &QPushButton::clicked, this, &CMeatypeDlg::OnDelete);
    connect(list_, &QTreeWidget::itemSelectionChanged, this,
            [this] { delete_->setEnabled(!list_->selectedItems().isEmpty()); });
    lngx_dialog(this, "IDD_MEATYPE");
    resize(560, 320);
    list_->setColumnWidth(0, 160);
}

void CMeatypeDlg::AddRow(const CustomObjectType& type) {
    // The item inserts itself into list_, which then owns it, so the pointer need not be kept.
    new QTreeWidgetItem(list_, {type.name, MemberNames(type.members)});
}

void CMeatypeDlg::OnAdd() {
    std::optional<NewType> added;
    if (newTypeHook_) {
        added = newTypeHook_(working_);
        // An answer from the hook has not passed through CAddMeatypeDlg, so the member count and
        // the name are checked here.
        if (added && (added->members.size() < 2 || CAddMeatypeDlg::Refusal(added->name, working_)))
            added.reset();
    } else {
        CAddMeatypeDlg dialog(working_, this);
        if (dialog.exec() == QDialog::Accepted)
            added = NewType{dialog.name(), dialog.members()};
    }
    if (!added)
        return;
    working_.push_back(CustomObjectType{NewDefinitionGuid(), added->name, added->members});
    AddRow(working_.back());
}

void CMeatypeDlg::OnDelete() {
    const QList<QTreeWidgetItem*> chosen = list_->selectedItems();
    if (!chosen.isEmpty()) {
        // The row has to be looked up before the item is deleted. With three types and row 1
        // chosen, the second record goes and the third moves to row 1.
        const int row = list_->indexOfTopLevelItem(chosen.front());
        if (row >= 0 && row < int(working_.size()))
            working_.erase(std::next(working_.begin(), row));
        // Deleting a QTreeWidgetItem also takes it out of its tree.
        delete chosen.front();
    }
    list_->clearSelection();
    delete_->setEnabled(false);
}
