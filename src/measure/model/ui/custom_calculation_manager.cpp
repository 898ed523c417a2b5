/*
 * Lets the user edit a working list of calculations, with one tree row per entry tied to it by
 * guid. Adding and deleting change the list and the tree together, so the rows need no refill. The
 * module's lists receive the result only on OK; Cancel leaves them untouched.
 */
#include "measure/model/ui/custom_calculation_manager.h"

#include "measure/model/column_layout.h"
#include "measure/model/definition_vocabulary.h"
#include "measure/model/list_layout_page.h"
#include "sdk/lngx/lngx.h"

// New calculations come from the scripting module's dialogs, found through the module host.
#include "measure/model/custom_definition_dialogs.h"
#include "platform/module_host.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Guids that no longer resolve fall back instead of leaving a cell blank: the column to the
// built-in caption of its code, the object from a type to a row and then to the draw type's name.
QStringList CalculationRowTexts(const CustomCalculation& c, const UserLists& lists) {
    QString column;
    if (const CustomColumn* custom = c.columnGuid.empty() ? nullptr : FindColumn(lists, c.columnGuid))
        column = custom->name;
    else
        column = lngx_string(BuiltInColumnCaptionKey(c.columnCode));
    QString object;
    if (const CustomObjectType* type = FindObjectType(lists, c.objectTypeGuid))
        object = type->name;
    else if (const CustomRow* row = FindRow(lists, c.rowGuid))
        object = row->name;
    else
        object = GetDrawTypeName(c.drawType);
    return {column, object, lngx_string(ValueKindCaptionKey(c.valueKind))};
}

namespace {

// Looked up on each use rather than stored, and null when there is no active host or it offers no
// such dialogs.
CustomDefinitionDialogs* DefinitionDialogs() {
    ModuleHost* host = ActiveModuleHost();
    return host ? host->Find<CustomDefinitionDialogs>() : nullptr;
}

} // namespace

CLuamanDlg::CLuamanDlg(std::list<CustomCalculation> working, QWidget* parent)
    : QDialog(parent), working_(std::move(working)) {
    setWindowTitle(lngx_string("IDD_LUAMAN"));
    list = new QTreeWidget(this);
    list->setRootIsDecorated(false);
    list->setHeaderLabels(
        {lngx_string("ids_column"), lngx_string("ids_opt_object"), lngx_string("ids_type")});
    list->setAccessibleName(lngx_string("IDD_LUAMAN"));
    add = new QPushButton(lngx_string("ids_opt_addcalc"), this);
    remove = new QPushButton(lngx_string("ids_opt_deletecalc"), this);
    // New calculations come from the calculation editor of the scripting module.
    add->setEnabled(DefinitionDialogs() != nullptr);
    // Nothing is selected yet; from here on the selection signal switches the button.
    remove->setEnabled(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* side = new QVBoxLayout;
    side->addWidget(add);
    side->addWidget(remove);
    side->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(list, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(buttons);
    connect(list, &QTreeWidget::itemSelectionChanged, this,
            [this] { remove->setEnabled(!list->selectedItems().isEmpty()); });
    connect(remove, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(add, &QPushButton::clicked, this, &CLuamanDlg::AddCalculation);
    connect(buttons, &QDialogButtonBox::accepted, this, &CLuamanDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    Refill();
    resize(520, 320);
}

void CLuamanDlg::AddRow(const CustomCalculation& c) {
    auto* item = new QTreeWidgetItem(list, CalculationRowTexts(c, MeasureLists()));
    // The guid on column 0 is what DeleteSelected uses to find the calculation again, so each row
    // must carry it.
    item->setData(0, Qt::UserRole, QString::fromStdString(c.guid));
    item->setTextAlignment(1, Qt::AlignCenter);
    item->setTextAlignment(2, Qt::AlignCenter);
}

void CLuamanDlg::Refill() {
    list->clear();
    for (const CustomCalculation& c : working_)
        AddRow(c);
    remove->setEnabled(false);
}

void CLuamanDlg::AddCalculation() {
    CustomDefinitionDialogs* dialogs = DefinitionDialogs();
    // Missing dialogs and a cancelled dialog both give an empty optional and change nothing. The
    // dialog also gets the working list, which includes additions not yet committed.
    std::optional<CustomCalculation> added = dialogs ? dialogs->NewCalculation(working_, this) : std::nullopt;
    if (!added)
        return;
    working_.push_back(std::move(*added));
    // The row is read from the list's new last entry, because the optional's content has been
    // moved away.
    AddRow(working_.back());
}

// Returns true only when a row went. An empty selection asks nothing, and a refusal keeps both row
// and entry.
bool CLuamanDlg::DeleteSelected(bool ask) {
    const QList<QTreeWidgetItem*> chosen = list->selectedItems();
    bool removed = false;
    if (!chosen.isEmpty() &&
        (!ask ||
         QMessageBox::question(this, QString(), lngx_string("ids_opt_deletecalcask")) == QMessageBox::Yes)) {
        // The guid is copied out before the item is deleted. Deleting a tree item also takes it
        // out of the tree.
        const std::string guid = chosen.front()->data(0, Qt::UserRole).toString().toStdString();
        working_.remove_if([&guid](const CustomCalculation& c) { return c.guid == guid; });
        delete chosen.front();
        removed = true;
    }
    // The selection is dropped even after a refusal, so the next deletion needs a fresh choice.
    list->clearSelection();
    remove->setEnabled(false);
    return removed;
}

void CLuamanDlg::accept() {
    QDialog::accept();
    CommitCalculations(std::move(working_));
    // A moved-from list has unspecified content; clearing it makes Working() reliably empty after
    // OK.
    working_.clear();
}
