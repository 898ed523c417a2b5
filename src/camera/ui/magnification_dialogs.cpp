/*
 * Edits a list of named calibration values, with one dialog for the list and another for a single
 * entry. The list dialog changes its own copy of the table, and the entry editor writes into that
 * copy by reference once its input passes every check. After a change the visible rows are
 * refreshed from the table, and the button states follow the selection. Questions, file paths and
 * running the editor go through replaceable function members.
 */
#include "camera/ui/magnification_dialogs.h"

#include "measure/model/calibration_input.h"
#include "measure/model/magnification_file.h"
#include "measure/objects/units.h"
#include "measure/objects/value_text.h"
#include "sdk/lngx/lngx.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kLastCalibrationUnitSlot = 23;

} // namespace

// Slot 0 is not offered, and the slot travels as item data because positions are shifted by one:
// the first item is slot 1. With 30 units in use the limit is min(30, 24) = 24, so slots 1 to 23
// are listed.
void FillCalibrationUnits(QComboBox* box) {
    const UnitTable& units = LengthUnits();
    const int inUse = std::min(CountUnitsInUse(units), kLastCalibrationUnitSlot + 1);
    for (int slot = 1; slot < inUse; ++slot) {
        const LengthUnit& unit = units[std::size_t(slot)];
        box->addItem(QStringLiteral("%1 (%2)").arg(unit.name, unit.abbreviation), slot);
    }
}

// 0 stands for no choice and cannot be confused with a unit, since the listed slots start at 1.
int ChosenUnitSlot(const QComboBox* box) {
    return box->currentIndex() >= 0 ? box->currentData().toInt() : 0;
}

// ---- the entry editor ----------------------------------------------------------------------------

CMagEditDlg::CMagEditDlg(MagnificationTable& table, int index, QWidget* parent)
    : QDialog(parent), table_(table), index_(index) {
    setObjectName(QStringLiteral("1522"));
    setWindowTitle(lngx_string("IDD_MAGEDIT"));
    showError = [this](const QString& text) { QMessageBox::warning(this, QString(), text); };
    name_ = new QComboBox(this);
    name_->setObjectName(QStringLiteral("1147"));
    name_->setEditable(true);
    value_ = new QLineEdit(this);
    value_->setObjectName(QStringLiteral("1057"));
    units_ = new QComboBox(this);
    units_->setObjectName(QStringLiteral("1143"));
    FillCalibrationUnits(units_);
    const MagnificationEntry& entry = table_[index_];
    name_->setEditText(entry.name);
    value_->setText(FormatSingle(entry.pixelsPerMetre));
    // Starts without a unit, so an entry whose abbreviation matches none of the listed units shows
    // an empty box, and Accept refuses it until one is chosen.
    units_->setCurrentIndex(-1);
    for (int i = 0; i < units_->count(); ++i)
        if (LengthUnits()[std::size_t(units_->itemData(i).toInt())].abbreviation == entry.unitAbbreviation)
            units_->setCurrentIndex(i);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* form = new QFormLayout(this);
    form->addRow(lngx_string("ids_name"), name_);
    form->addRow(lngx_string("ids_calibrateresult"), value_);
    form->addRow(lngx_string("ids_calibrateunit"), units_);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (Accept())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The checks run from name to unit to value, and the entry is replaced in one step after the last
// of them. A refused or cancelled edit therefore leaves the table as it was.
bool CMagEditDlg::Accept() {
    const QString name = NormalizeMagnificationName(name_->currentText());
    // Returns false so that a failed check can focus the box, show its message and leave in one
    // statement. An empty text moves the focus without a message, as for a missing unit.
    auto refuse = [this](QWidget* box, const QString& text) {
        box->setFocus();
        if (!text.isEmpty())
            showError(text);
        return false;
    };
    if (!IsValidMagnificationName(name))
        return refuse(name_, lngx_string("ids_calibratedlgmagnification"));
    if (HasMagnificationName(table_, name, index_))
        return refuse(name_,
                      lngx_string("ids_calibratedlgmagnificationexists").replace(QStringLiteral("%s"), name));
    const int slot = ChosenUnitSlot(units_);
    if (slot <= 0)
        return refuse(units_, QString());
    // Text that is not a number and a number that cannot be stored are refused with different
    // messages.
    const std::optional<double> value = ReadNumberText(value_->text());
    if (!value)
        return refuse(value_, lngx_string("ids_inputv"));
    if (!IsStorableCalibration(*value))
        return refuse(value_, lngx_string("ids_outofrange"));
    // The unit is stored by its abbreviation, which the constructor compares to find the unit
    // again, and not by its slot.
    table_[index_] = {name, *value, LengthUnits()[std::size_t(slot)].abbreviation};
    return true;
}

// ---- the list -------------------------------------------------------------------------------------

namespace {

// The numbers also serve as the buttons' object names, by which button() finds them, so each must
// stay unique within the dialog.
enum ButtonId {
    kClearAll = 1092,
    kDelete = 1101,
    kUp = 1097,
    kDown = 1111,
    kEdit = 1093,
    kExport = 1115,
    kImport = 1123
};

QString AskMagnificationPath(QWidget* parent, bool save) {
    const QString filter = lngx_string("ids_magfilter");
    if (!save)
        return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
    QString path =
        QFileDialog::getSaveFileName(parent, QString(), QCoreApplication::applicationName(), filter);
    // A chosen "scope" becomes "scope.magn", while "scope.MAGN" stays as it is. A cancelled dialog
    // must keep its empty path, because Export takes that as the sign to stop.
    if (!path.isEmpty() && !path.endsWith(QStringLiteral(".magn"), Qt::CaseInsensitive))
        path += QStringLiteral(".magn");
    return path;
}

} // namespace

// The table is copied, so the caller's own table does not change while the dialog is open,
// whichever way it is closed.
CMagDlg::CMagDlg(const MagnificationTable& table, QWidget* parent) : QDialog(parent), table_(table) {
    setObjectName(QStringLiteral("191"));
    setWindowTitle(lngx_string("IDD_MAG"));
    ask = [this](const QString& text) {
        return QMessageBox::question(this, QString(), text) == QMessageBox::Yes;
    };
    askExportPath = [this] { return AskMagnificationPath(this, true); };
    askImportPath = [this] { return AskMagnificationPath(this, false); };
    runEditor = [](CMagEditDlg& editor) { return editor.exec() == QDialog::Accepted; };

    list_ = new QTableWidget(0, 2, this);
    list_->setObjectName(QStringLiteral("1136"));
    list_->setHorizontalHeaderLabels({lngx_string("ids_name"), lngx_string("ids_res")});
    list_->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setShowGrid(true);
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->setColumnWidth(0, 120);

    auto* side = new QVBoxLayout;
    auto* okCancel =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
    side->addWidget(okCancel);
    side->addStretch();
    // All side buttons share this helper, which ties together id, caption and handler; the order
    // of the calls is their order from top to bottom.
    auto add = [&](int id, const char* key, void (CMagDlg::*slot)()) {
        auto* b = new QPushButton(lngx_string(key), this);
        b->setObjectName(QString::number(id));
        connect(b, &QPushButton::clicked, this, slot);
        side->addWidget(b);
    };
    add(kClearAll, "ids_magclearall", &CMagDlg::ClearAll);
    add(kDelete, "ids_magdelete", &CMagDlg::Delete);
    add(kUp, "ids_magup", &CMagDlg::MoveUp);
    add(kDown, "ids_magdown", &CMagDlg::MoveDown);
    add(kEdit, "ids_magedit", &CMagDlg::Edit);
    add(kExport, "ids_magexport", &CMagDlg::Export);
    add(kImport, "ids_magimportbutton", &CMagDlg::Import);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(side);
    resize(460, 340);

    connect(okCancel, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(okCancel, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QTableWidget::itemSelectionChanged, this, &CMagDlg::UpdateButtons);
    connect(list_, &QTableWidget::cellDoubleClicked, this, &CMagDlg::Edit);
    // The first fill comes last because it ends in UpdateButtons, which uses every button without
    // a null check.
    FillList();
}

QPushButton* CMagDlg::button(int id) const {
    return findChild<QPushButton*>(QString::number(id));
}

// Dropping to zero rows first discards the old items together with the selection, so callers that
// want a row selected must do it afterwards.
void CMagDlg::FillList() {
    list_->setRowCount(0);
    const int count = table_.Count();
    list_->setRowCount(count);
    for (int i = 0; i < count; ++i) {
        list_->setItem(i, 0, new QTableWidgetItem(table_[i].name));
        auto* value = new QTableWidgetItem(FormatSingle(table_[i].pixelsPerMetre));
        value->setTextAlignment(Qt::AlignCenter);
        list_->setItem(i, 1, value);
    }
    UpdateButtons();
}

// Returns -1 when nothing is selected. The list allows a single row at a time, so the first range
// is enough.
int CMagDlg::SelectedRow() const {
    const QList<QTableWidgetSelectionRange> ranges = list_->selectedRanges();
    return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

// A row outside the list only clears the selection, so callers may pass -1 for an empty list.
void CMagDlg::SelectRow(int row) {
    list_->clearSelection();
    if (row >= 0 && row < list_->rowCount()) {
        list_->selectRow(row);
        list_->setFocus();
    }
    UpdateButtons();
}

// With three rows, row 0 can only move down, row 2 only up and row 1 both ways. Export and
// clearing need rows but no selection.
void CMagDlg::UpdateButtons() {
    const int row = SelectedRow(), rows = list_->rowCount();
    button(kDelete)->setEnabled(row >= 0);
    button(kEdit)->setEnabled(row >= 0);
    button(kUp)->setEnabled(rows >= 2 && row > 0);
    button(kDown)->setEnabled(rows >= 2 && row >= 0 && row < rows - 1);
    button(kExport)->setEnabled(rows > 0);
    button(kClearAll)->setEnabled(rows > 0);
}

// The editor has already changed the table when it returns, so only the two cells are rewritten,
// and the selection stays without a refill.
void CMagDlg::Edit() {
    const int row = SelectedRow();
    if (row < 0)
        return;
    CMagEditDlg editor(table_, row, this);
    if (!runEditor(editor))
        return;
    list_->item(row, 0)->setText(table_[row].name);
    list_->item(row, 1)->setText(FormatSingle(table_[row].pixelsPerMetre));
}

void CMagDlg::Delete() {
    const int row = SelectedRow();
    if (row < 0 || !ask(lngx_string("ids_magdeleteitem")))
        return;
    DeleteMagnification(table_, row);
    FillList();
    // The same position now holds the next entry. Deleting row 2 of three selects min(2, 1) = 1,
    // and deleting the only row gives -1, which selects nothing.
    SelectRow(std::min(row, list_->rowCount() - 1));
}

void CMagDlg::ClearAll() {
    if (!ask(lngx_string("ids_deleteallitem")))
        return;
    table_.Clear();
    FillList();
}

// The selection follows the moved entry, so repeated clicks carry the same entry further. When the
// swap is refused, list and selection stay as they are.
void CMagDlg::Move(int step) {
    const int row = SelectedRow();
    if (!SwapMagnifications(table_, row, row + step))
        return;
    FillList();
    SelectRow(row + step);
}

void CMagDlg::Export() {
    const QString path = askExportPath();
    if (path.isEmpty())
        return;
    // The current index is reset on a copy, so exporting does not disturb the index of the table
    // being edited.
    MagnificationTable written = table_;
    written.SetCurrentIndex(0);
    if (!SaveMagnifications(written, path))
        QMessageBox::warning(this, QString(), lngx_string("ids_errorfile") + QStringLiteral("\n") + path);
}

// The question comes only when there are rows to lose. Declining it or cancelling the file choice
// returns before the table is cleared.
void CMagDlg::Import() {
    if (list_->rowCount() > 0 && !ask(lngx_string("ids_magimport")))
        return;
    const QString path = askImportPath();
    if (path.isEmpty())
        return;
    // The file replaces the list: an older layout's entries land in an empty table, and an
    // unreadable file leaves it empty.
    table_.Clear();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        // Parsing goes into a separate table, so a file that fails partway cannot leave some of
        // its entries in the list.
        MagnificationTable read;
        if (ParseMagnificationFile(
                {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())},
                &read)) {
            // Assigning the parsed table would also bring in its current index, so the index held
            // here is saved first and put back afterwards.
            const int index = table_.currentIndex();
            table_ = read;
            table_.SetCurrentIndex(index);
        }
    }
    FillList();
}
