#include "measure/model/ui/measure_list_page.h"

#include "measure/model/list_layout_page.h"
#include "measure/model/measure_manager.h"
#include "measure/model/measure_table_file.h"
#include "measure/model/ui/custom_calculation_manager.h"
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
    // The editors of composite types, custom columns and custom rows are not in this program yet.
    for (QPushButton* b : {customObject, customColumn, customRow})
        b->setEnabled(false);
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
    connect(exportButton, &QPushButton::clicked, this, &CMeasureListPage::AskExport);
    connect(importButton, &QPushButton::clicked, this, &CMeasureListPage::AskImport);
    Refill(-1, true);
}

void CMeasureListPage::TakeChecks() {
    for (int i = 0; i < list->count(); ++i)
        working_.columns[std::size_t(i)].visible = list->item(i)->checkState() == Qt::Checked ? 1 : 0;
}

void CMeasureListPage::Refill(int selectSlot, bool keepChecks) {
    if (!keepChecks)
        TakeChecks();
    const QSignalBlocker quiet(list);
    list->clear();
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

void CMeasureListPage::UpdateButtons() {
    const int row = list->currentRow();
    up->setEnabled(row > 2);
    down->setEnabled(row > 1);
}

void CMeasureListPage::MoveUp() {
    const int row = list->currentRow();
    TakeChecks();
    if (MoveLayoutSlotUp(working_, row))
        Refill(row - 1, true);
}

void CMeasureListPage::MoveDown() {
    const int row = list->currentRow();
    TakeChecks();
    if (MoveLayoutSlotDown(working_, row))
        Refill(row + 1, true);
}

void CMeasureListPage::ResetToDefault() {
    ResetLayoutToDefault(working_, MeasureLists(), logicalDpiX());
    Refill(-1, true);
}

void CMeasureListPage::OnApply() {
    TakeChecks();
    ApplyListLayout(working_);
}

bool CMeasureListPage::ExportTo(const QString& path) {
    TakeChecks();
    return ExportMeasureTable(working_, path);
}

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

void CMeasureListPage::AskExport() {
    const QString proposed =
        QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + QStringLiteral(".jmt");
    QString path =
        QFileDialog::getSaveFileName(this, lngx_string("ids_opt_jmtexport"), proposed, TableFilter());
    if (path.isEmpty())
        return;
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
