/*
 * Edits the measurement table's column layout on the copy working_, shown as a list in which row i
 * stands for slot i. Ticks live only in the list until TakeChecks() writes them into the copy, so
 * moves, exports, column edits and applying take them first, change or use the copy, and refill
 * the list where its rows may differ. OnApply() hands the layout over. The definition editors work
 * on copies of their own, committed when accepted, and an import replaces working_ with the
 * module's columns.
 */
#include "measure/model/ui/measure_list_page.h"

#include "measure/model/custom_definition_dialogs.h"
#include "measure/model/definition_commits.h"
#include "measure/model/list_layout_page.h"
#include "measure/model/measure_manager.h"
#include "measure/model/measure_table_file.h"
#include "measure/model/ui/custom_calculation_manager.h"
#include "platform/module_host.h"
#include "platform/win32_math.h"
#include "sdk/lngx/lngx.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString TableFilter() {
    return lngx_string("ids_opt_jmtfilter");
}

// Null without an active host or when nobody offers the editors. The constructor uses this to
// disable their buttons, and each editor method looks again when it runs.
CustomDefinitionDialogs* DefinitionDialogs() {
    ModuleHost* host = ActiveModuleHost();
    return host ? host->Find<CustomDefinitionDialogs>() : nullptr;
}

} // namespace

CMeasureListPage::CMeasureListPage(QWidget* parent) : QWidget(parent), working_(Measure().columns) {
    list = new QListWidget(this);
    list->setAccessibleName(lngx_string("ids_opt_listcolumns"));
    up = new QPushButton(lngx_string("ids_opt_up"), this);
    down = new QPushButton(lngx_string("ids_opt_down"), this);
    defaults = new QPushButton(lngx_string("ids_opt_listdefault"), this);
    customObject = new QPushButton(lngx_string("ids_opt_customobject"), this);
    customColumn = new QPushButton(lngx_string("ids_opt_customcolumn"), this);
    customRow = new QPushButton(lngx_string("ids_opt_customrow"), this);
    customCalculation = new QPushButton(lngx_string("ids_opt_customcalc"), this);
    exportButton = new QPushButton(lngx_string("ids_opt_jmtexport"), this);
    importButton = new QPushButton(lngx_string("ids_opt_jmtimport"), this);
    // The definition editors come with the scripting module.
    for (QPushButton* b : {customObject, customColumn, customRow})
        b->setEnabled(DefinitionDialogs() != nullptr);
    auto* side = new QVBoxLayout;
    for (QPushButton* b : {up, down, defaults, customObject, customColumn, customRow, customCalculation,
                           exportButton, importButton})
        side->addWidget(b);
    side->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(list, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(lngx_string("ids_opt_listcolumns"), this));
    layout->addLayout(body);
    connect(list, &QListWidget::currentRowChanged, this, &CMeasureListPage::UpdateButtons);
    connect(up, &QPushButton::clicked, this, &CMeasureListPage::MoveUp);
    connect(down, &QPushButton::clicked, this, &CMeasureListPage::MoveDown);
    connect(defaults, &QPushButton::clicked, this, &CMeasureListPage::ResetToDefault);
    connect(customCalculation, &QPushButton::clicked, this, &CMeasureListPage::ManageCalculations);
    connect(customObject, &QPushButton::clicked, this, &CMeasureListPage::EditObjectTypes);
    connect(customColumn, &QPushButton::clicked, this, &CMeasureListPage::EditColumns);
    connect(customRow, &QPushButton::clicked, this, &CMeasureListPage::EditRows);
    connect(exportButton, &QPushButton::clicked, this, &CMeasureListPage::AskExport);
    connect(importButton, &QPushButton::clicked, this, &CMeasureListPage::AskImport);
    // The list is still empty, so the visible flags come from the fresh copy; -1 selects no row.
    Refill(-1, true);
}

// Relies on the list and the slots being in the same order, so it has to run before the copy is
// reordered.
void CMeasureListPage::TakeChecks() {
    for (int i = 0; i < list->count(); ++i)
        working_.columns[std::size_t(i)].visible = list->item(i)->checkState() == Qt::Checked ? 1 : 0;
}

void CMeasureListPage::Refill(int selectSlot, bool keepChecks) {
    if (!keepChecks)
        TakeChecks();
    // Stops the list's own signals during the rebuild, so UpdateButtons() is called by hand at the
    // end. The list's model is a separate object and still reports its new rows, which lets the
    // options sheet notice a move.
    const QSignalBlocker quiet(list);
    list->clear();
    // Only the listed slots get a row; the table may hold more than that.
    const int n = ListedSlotCount(working_);
    for (int i = 0; i < n; ++i) {
        const ColumnSlot& s = working_.columns[std::size_t(i)];
        auto* item = new QListWidgetItem(SlotCaption(s), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(s.visible ? Qt::Checked : Qt::Unchecked);
    }
    if (selectSlot >= 0 && selectSlot < n)
        list->setCurrentRow(selectSlot);
    UpdateButtons();
}

// Rows 0 and 1 keep their places. Row 2 may go down but not up, since that would displace row 1;
// from row 3 on both buttons work. Without a selection the row is -1 and both are disabled.
void CMeasureListPage::UpdateButtons() {
    const int row = list->currentRow();
    up->setEnabled(row > 2);
    down->setEnabled(row > 1);
}

// Ticks are taken before the move so they travel with their slots, and the refill must not take
// them again. After row 3 moves to 2, the list still shows the old order, and its tick in row 3
// would land on the column that used to be in row 2.
void CMeasureListPage::MoveUp() {
    const int row = list->currentRow();
    TakeChecks();
    if (MoveLayoutSlotUp(working_, row))
        Refill(row - 1, true);
}

// Same order as MoveUp(), with the selection following the column one row down. If the move is
// refused, the list stays as it is.
void CMeasureListPage::MoveDown() {
    const int row = list->currentRow();
    TakeChecks();
    if (MoveLayoutSlotDown(working_, row))
        Refill(row + 1, true);
}

// The ticks on screen are not taken first, since the refill shows the flags the reset leaves in
// the copy.
void CMeasureListPage::ResetToDefault() {
    ResetLayoutToDefault(working_, MeasureLists(), logicalDpiX());
    Refill(-1, true);
}

void CMeasureListPage::OnApply() {
    TakeChecks();
    ApplyListLayout(working_);
}

// Writes the working copy with the current ticks, so changes that have not been applied yet are
// exported too.
bool CMeasureListPage::ExportTo(const QString& path) {
    TakeChecks();
    return ExportMeasureTable(working_, path);
}

// The import works on the module's table, not on working_, so the copy is read again afterwards
// and the list rebuilt from it. The layout change is announced at once, without waiting for the
// sheet's Apply.
bool CMeasureListPage::ImportFrom(const QString& path) {
    const bool imported = ImportMeasureTable(path, logicalDpiX());
    working_ = Measure().columns;
    Refill(-1, true);
    AnnounceListLayoutChanged();
    return imported;
}

void CMeasureListPage::ManageCalculations() {
    CLuamanDlg manager(MeasureLists().calculations, this);
    manager.exec();
}

// The editor gets a copy of the types, and only an accepted edit is moved back; after a cancel the
// copy is simply dropped.
void CMeasureListPage::EditObjectTypes() {
    CustomDefinitionDialogs* dialogs = DefinitionDialogs();
    std::list<CustomObjectType> working = MeasureLists().objectTypes;
    if (dialogs && dialogs->EditObjectTypes(working, this))
        CommitObjectTypes(std::move(working));
}

void CMeasureListPage::EditColumns() {
    CustomDefinitionDialogs* dialogs = DefinitionDialogs();
    std::list<CustomColumn> working = MeasureLists().columns;
    if (!dialogs || !dialogs->EditCustomColumns(working, this))
        return;
    // The commit also receives working_, so pending ticks have to be in it first; otherwise the
    // refill below would lose them.
    TakeChecks();
    // Scales a width of 96 to the screen's resolution: 96 at 96 dpi, 144 at 144 dpi.
    if (CommitCustomColumns(std::move(working), working_, MulDiv(96, logicalDpiX(), 96)))
        Refill(-1, true);
}

// Rows are not part of the column list, so nothing is refilled here.
void CMeasureListPage::EditRows() {
    CustomDefinitionDialogs* dialogs = DefinitionDialogs();
    std::list<CustomRow> working = MeasureLists().rows;
    if (dialogs && dialogs->EditCustomRows(working, this))
        CommitCustomRows(std::move(working));
}

void CMeasureListPage::AskExport() {
    // Proposes the program's own file name with the table extension; completeBaseName() drops only
    // the last suffix, so "a.b.exe" gives "a.b.jmt".
    const QString proposed =
        QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + QStringLiteral(".jmt");
    QString path =
        QFileDialog::getSaveFileName(this, lngx_string("ids_opt_jmtexport"), proposed, TableFilter());
    if (path.isEmpty())
        return;
    // A name typed with any extension is kept as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".jmt");
    if (!ExportTo(path))
        QMessageBox::warning(this, QString(), lngx_string("ids_opt_jmtnotwritten"));
}

void CMeasureListPage::AskImport() {
    const QString path =
        QFileDialog::getOpenFileName(this, lngx_string("ids_opt_jmtimport"), QString(), TableFilter());
    if (path.isEmpty())
        return;
    if (!ImportFrom(path))
        QMessageBox::warning(this, QString(), lngx_string("ids_opt_jmtrefused"));
}
