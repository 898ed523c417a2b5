/*
 * Edits a list of named records through one shared dialog, with small subclasses for columns and
 * rows. CCustomListDlg handles the widgets and reaches the records only through Names, Append and
 * RemoveAt, which the subclasses apply directly to the caller's list. Row n of the widget must
 * stay the nth record, so additions go to the end of both and deletions use the same index in
 * both. CCustomNameDlg::Refusal checks a name before it is added.
 */
#include "reports/scripting/ui/custom_list_dialogs.h"

#include "controls/ui/option_page.h"
#include "measure/model/column_layout.h"
#include "measure/model/definition_vocabulary.h"
#include "sdk/lngx/lngx.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>

int InitialObjectTypeRow() {
    const std::span<const int> types = DefinitionObjectTypes();
    const auto at = std::find(types.begin(), types.end(), kInitialDefinitionObjectType);
    // If the initial type is not among them, row 0 is used.
    return at == types.end() ? 0 : int(at - types.begin());
}

std::string NewDefinitionGuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString();
}

CCustomNameDlg::CCustomNameDlg(QStringList taken, QWidget* parent)
    : CNameDlg(QString(), 128, parent), taken_(std::move(taken)) {
    lngx_dialog(this, "IDD_NAME");
}

const char* CCustomNameDlg::Refusal(const QString& name, const QStringList& taken) {
    // Among the taken names only an exact match counts, so "Width" and "width" can stand side by
    // side.
    if (taken.contains(name, Qt::CaseSensitive))
        return "ids_customnametaken";
    // The built-in columns' captions, from the row number to the mean intensity.
    for (int code = 0; code <= 24; ++code)
        if (const char* key = BuiltInColumnCaptionKey(code); key && lngx_string(key) == name)
            return "ids_customnametaken";
    return nullptr;
}

void CCustomNameDlg::accept() {
    ValidateName();
    if (const char* refusal = Refusal(name(), taken_)) {
        edit()->setFocus();
        ShowPreferenceMessage(this, lngx_string(refusal));
        return;
    }
    // Goes straight to QDialog::accept, passing over any accept in CNameDlg.
    QDialog::accept();
}

DefinitionListButtons AddListWithButtons(QDialog* dialog, QWidget* list, QVBoxLayout* layout) {
    auto* add = new QPushButton(lngx_string("ids_customadd"), dialog);
    add->setObjectName(QStringLiteral("1092"));
    auto* remove = new QPushButton(lngx_string("ids_customdelete"), dialog);
    remove->setObjectName(QStringLiteral("1101"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    auto* side = new QVBoxLayout;
    side->addWidget(add);
    side->addWidget(remove);
    side->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(list, 1);
    row->addLayout(side);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // QDialog::accept is virtual, so a dialog that overrides it gets its own version called from
    // here.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    remove->setEnabled(false);
    return {add, remove, buttons->button(QDialogButtonBox::Ok)};
}

// Leaves the list empty: Names is pure virtual in this class and cannot be called during its
// construction, so each subclass calls Fill from its own constructor.
CCustomListDlg::CCustomListDlg(const char* templateName, QWidget* parent) : QDialog(parent) {
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("1136"));
    list_->setAccessibleName(lngx_string("ids_name"));
    const DefinitionListButtons frame = AddListWithButtons(this, list_, new QVBoxLayout(this));
    add_ = frame.add;
    delete_ = frame.remove;
    connect(add_, &QPushButton::clicked, this, &CCustomListDlg::OnAdd);
    connect(delete_, &QPushButton::clicked, this, &CCustomListDlg::OnDelete);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { delete_->setEnabled(row >= 0); });
    lngx_dialog(this, templateName);
    delete_->setEnabled(false);
}

void CCustomListDlg::Fill() {
    list_->clear();
    list_->addItems(Names());
    list_->setCurrentRow(-1);
    delete_->setEnabled(false);
}

void CCustomListDlg::OnAdd() {
    const QStringList taken = Names();
    std::optional<QString> name;
    if (nameHook_) {
        name = nameHook_(taken);
        // No name dialog runs on this path, so the check it would make is made here.
        if (name && CCustomNameDlg::Refusal(*name, taken))
            name.reset();
    } else {
        CCustomNameDlg dialog(taken, this);
        if (dialog.exec() == QDialog::Accepted)
            name = dialog.name();
    }
    if (!name)
        return;
    Append(NewDefinitionGuid(), *name);
    list_->addItem(*name);
}

void CCustomListDlg::OnDelete() {
    const int row = list_->currentRow();
    if (row < 0)
        return;
    RemoveAt(row);
    // takeItem hands over the item without deleting it, hence the delete. With A, B, C and row 1,
    // both lists lose B and C becomes row 1.
    delete list_->takeItem(row);
    // Qt may move the current row to a neighbour after a removal; clearing it makes the next
    // deletion need a new selection.
    list_->setCurrentRow(-1);
    delete_->setEnabled(false);
}

namespace {

template <class Record> QStringList NamesOf(const std::list<Record>& records) {
    QStringList names;
    for (const Record& r : records)
        names << r.name;
    return names;
}

template <class Record> void EraseAt(std::list<Record>& records, int index) {
    // An index outside the list is ignored.
    if (index >= 0 && index < int(records.size()))
        records.erase(std::next(records.begin(), index));
}

} // namespace

CColtypeDlg::CColtypeDlg(std::list<CustomColumn>& working, QWidget* parent)
    : CCustomListDlg("IDD_COLTYPE", parent), working_(working) {
    // working_ is already bound here, so Fill can read it through Names.
    Fill();
}

QStringList CColtypeDlg::Names() const {
    return NamesOf(working_);
}

void CColtypeDlg::Append(const std::string& guid, const QString& name) {
    working_.push_back(CustomColumn{guid, name, false});
}

void CColtypeDlg::RemoveAt(int index) {
    EraseAt(working_, index);
}

CRowtypeDlg::CRowtypeDlg(std::list<CustomRow>& working, QWidget* parent)
    : CCustomListDlg("IDD_ROWTYPE", parent), working_(working) {
    Fill();
}

QStringList CRowtypeDlg::Names() const {
    return NamesOf(working_);
}

void CRowtypeDlg::Append(const std::string& guid, const QString& name) {
    // The record goes to the end, matching where OnAdd puts the widget item.
    working_.push_back(CustomRow{guid, name});
}

void CRowtypeDlg::RemoveAt(int index) {
    EraseAt(working_, index);
}
