/*
 * Builds the modal dialogs that set a grid spacing, name or rename a preset, and edit the preset
 * list. Each accept() override checks the input and calls QDialog::accept only when it passes, so
 * a refused entry keeps the dialog open. The manager's buttons change its own vector first and
 * then the table, which mirrors the vector row for row. RunGridPresetManager ties this to the
 * process-wide list: it copies the list in, and after OK writes the copy back and saves it.
 */
#include "view/ui/grid_dialogs.h"

#include "measure/objects/units.h"
#include "sdk/lngx/lngx.h"
#include "view/ui/grid_presets_saving.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Returned by reference so that the setter can replace the one function these dialogs share. Being
// static, it keeps its value until it is set again, so a test that installs a sink has to clear it
// afterwards.
std::function<void(const QString&)>& messageSink() {
    static std::function<void(const QString&)> sink;
    return sink;
}

// The key is translated before the choice, so a sink receives the text a user would read, not the
// key. An empty std::function tests false, which selects the message box.
void showMessage(QWidget* parent, const char* key) {
    const QString text = lngx_string(key);
    if (messageSink())
        messageSink()(text);
    else
        QMessageBox::warning(parent, QString(), text);
}

// Exact, case-sensitive match: with a preset "Lens" in the list, "lens" still counts as free.
bool nameTaken(const std::vector<GridPreset>& presets, const QString& name) {
    return std::any_of(presets.begin(), presets.end(), [&](const GridPreset& p) { return p.name == name; });
}

constexpr int kPresetNameCapacity = 256;

// The decimal id becomes the object name, so the button can be looked up with findChild: id 1340
// gives "1340". The parent owns the button.
QPushButton* makeButton(const char* text, int id, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::number(id));
    return button;
}

const QString kGridFilter = QStringLiteral("Grid Files (*.grid);;All Files (*)");

} // namespace

void SetGridDialogMessageSinkForTesting(std::function<void(const QString& text)> sink) {
    messageSink() = std::move(sink);
}

// ---- Divide ----------------------------------------------------------------------------------------

CDivideDlg::CDivideDlg(bool pixelsOnly, QWidget* parent) : QDialog(parent), pixelsOnly_(pixelsOnly) {
    setObjectName(QStringLiteral("IDD_DIVIDE"));
    setWindowTitle(lngx_string("IDD_DIVIDE"));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("1039"));
    units_ = new QComboBox(this);
    units_->setObjectName(QStringLiteral("1143"));
    // Only whole numbers can be typed when pixels are the sole unit. Otherwise the field takes any
    // text and accept() alone judges it.
    if (pixelsOnly_)
        edit_->setValidator(new QIntValidator(0, 99999, edit_));
    // The units in table order, up to the first slot not in use; pixels only: the pixel unit alone.
    for (const LengthUnit& unit : LengthUnits()) {
        // Stopping at the first unused slot, instead of skipping it, keeps each combo index equal
        // to its slot in LengthUnits(); accept() uses the index as the slot.
        if (!unit.inUse)
            break;
        units_->addItem(QStringLiteral("%1 (%2)").arg(unit.name, unit.abbreviation));
        if (pixelsOnly_)
            break;
    }
    // The combo box can be shorter than the unit table, so the current unit is limited to it: slot
    // 6 with four entries selects index 3.
    units_->setCurrentIndex(pixelsOnly_ ? 0 : std::clamp(CurrentLengthUnit(), 0, units_->count() - 1));
    units_->setVisible(!pixelsOnly_ || units_->count() > 0);
    auto* label = new QLabel(lngx_string("ids_spacing"), this);
    label->setBuddy(edit_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    // QDialog::accept is virtual, so this connection reaches the override below and its check of
    // the text.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(edit_, &QLineEdit::textChanged, this,
            [this](const QString& text) { ok_->setEnabled(!text.trimmed().isEmpty()); });
    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(edit_, 0, 1);
    layout->addWidget(units_, 0, 2);
    layout->addWidget(buttons, 1, 0, 1, 3);
    // textChanged has not fired for the still empty field, so OK has to be disabled here by hand.
    ok_->setEnabled(false);
}

// Pixels-only mode keeps unit at 0 without asking the combo box. In the other mode an index of -1,
// nothing chosen, leaves the dialog open without a message.
void CDivideDlg::accept() {
    int unit = 0;
    if (!pixelsOnly_) {
        unit = units_->currentIndex();
        if (unit < 0)
            return;
    }
    // Slot 0 is the pixel unit and has no scale, so 0 is passed for it; any other slot passes its
    // units per metre, from which the parser gets metres.
    const bool usePixels = unit == 0;
    const double unitsPerMetre = usePixels ? 0 : LengthUnits()[std::size_t(unit)].unitsPerMetre;
    const DivideSpacing spacing = ParseDivideSpacing(edit_->text(), usePixels, unitsPerMetre);
    // The parser names the message to show. record_ is assigned only past this point, so a refusal
    // leaves it as it was.
    if (!spacing.ok) {
        showMessage(this, spacing.errorKey);
        edit_->setFocus();
        return;
    }
    // One of the two measures is filled and the other is 0. The Metric flag tells which one
    // counts, so flag and field have to change together.
    record_ = usePixels ? GridLine{GridLineFlags::Divided, spacing.pixels, 0}
                        : GridLine{GridLineFlags::Divided | GridLineFlags::Metric, 0, spacing.metres};
    QDialog::accept();
}

// ---- preset names ----------------------------------------------------------------------------------

CGridPresetNameDlg::CGridPresetNameDlg(const std::vector<GridPreset>& presets, QWidget* parent)
    : CNameDlg(QString(), kPresetNameCapacity, parent), presets_(presets) {
    setWindowTitle(lngx_string("ids_gridpresetname"));
}

// ValidateName runs before name() is read, and an empty result simply keeps the dialog open. The
// duplicate check reads the caller's list through a reference, so that list must outlive the
// dialog.
void CGridPresetNameDlg::accept() {
    ValidateName();
    if (name().isEmpty())
        return;
    if (nameTaken(presets_, name())) {
        showMessage(this, "ids_errsamename");
        return;
    }
    QDialog::accept();
}

CGridPresetRenameDlg::CGridPresetRenameDlg(const QString& current, const std::vector<GridPreset>& presets,
                                           QWidget* parent)
    : CNameDlg(current, kPresetNameCapacity, parent), current_(current), presets_(presets) {}

void CGridPresetRenameDlg::accept() {
    ValidateName();
    if (name().isEmpty())
        return;
    // Tested before the preset's own name, so this reserved text is refused even for a preset that
    // already bears it.
    if (name() == lngx_string("ids_fset")) {
        showMessage(this, "ids_errsamename");
        return;
    }
    // The list still holds the preset under its old name, so nameTaken would refuse an unchanged
    // name. With presets A and B, renaming A to A passes here, while renaming A to B is refused
    // below.
    if (!current_.isEmpty() && name() == current_) {
        QDialog::accept();
        return;
    }
    if (nameTaken(presets_, name())) {
        showMessage(this, "ids_errsamename");
        return;
    }
    QDialog::accept();
}

// ---- the manager -------------------------------------------------------------------------------------

CGridManDlg::CGridManDlg(std::vector<GridPreset> presets, QWidget* parent)
    : QDialog(parent), presets_(std::move(presets)) {
    setObjectName(QStringLiteral("IDD_PRESETMAN"));
    setWindowTitle(lngx_string("IDD_PRESETMAN"));
    list_ = new QTableWidget(this);
    list_->setObjectName(QStringLiteral("1136"));
    list_->setColumnCount(2);
    list_->setHorizontalHeaderLabels({lngx_string("ids_index"), lngx_string("ids_name")});
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->verticalHeader()->hide();
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rename_ = makeButton("&Rename...", 1340, this);
    remove_ = makeButton("Re&move", 1343, this);
    up_ = makeButton("&Up", 1346, this);
    down_ = makeButton("&Down", 1350, this);
    QPushButton* import = makeButton("&Import...", 1334, this);
    QPushButton* exportButton = makeButton("&Export...", 1329, this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The rename dialog refers to presets_ itself, so the list must stay unchanged while it is
    // open; the new name is stored only after exec() returns.
    connect(rename_, &QPushButton::clicked, this, [this] {
        const int row = selectedRow();
        if (row < 0 || row >= int(presets_.size()))
            return;
        CGridPresetRenameDlg dialog(presets_[std::size_t(row)].name, presets_, this);
        if (dialog.exec() == QDialog::Accepted)
            RenameSelected(dialog.name());
    });
    connect(remove_, &QPushButton::clicked, this, &CGridManDlg::RemoveSelected);
    connect(up_, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(down_, &QPushButton::clicked, this, [this] { MoveSelected(1); });
    connect(import, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), kGridFilter);
        if (!path.isEmpty())
            Import(path);
    });
    connect(exportButton, &QPushButton::clicked, this, [this] {
        QString path = QFileDialog::getSaveFileName(this, QString(), QString(), kGridFilter);
        if (path.isEmpty())
            return;
        if (!path.contains(QLatin1Char('.')))
            path += QStringLiteral(".grid");
        Export(path);
    });
    connect(list_, &QTableWidget::itemSelectionChanged, this, &CGridManDlg::UpdateButtons);

    auto* side = new QVBoxLayout;
    for (QPushButton* b : {rename_, remove_, up_, down_})
        side->addWidget(b);
    side->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(import);
    bottom->addWidget(exportButton);
    bottom->addStretch();
    bottom->addWidget(buttons);
    auto* layout = new QGridLayout(this);
    layout->addWidget(list_, 0, 0);
    layout->addLayout(side, 0, 1);
    layout->addLayout(bottom, 1, 0, 1, 2);
    // The first fill comes last because it ends in UpdateButtons, which needs the four side
    // buttons to exist.
    refill(-1);
}

// Gives -1 both for no selection and for several selected rows, so the actions work on exactly one
// preset or not at all.
int CGridManDlg::selectedRow() const {
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.front().row() : -1;
}

// Rewrites every row, so the numbers in the first column run from 1 again after a removal or a
// move. A select value outside the rows, such as -1, leaves nothing selected. UpdateButtons is
// called directly because the presets_ size it reads may change without a selection signal.
void CGridManDlg::refill(int select) {
    list_->clearSelection();
    list_->setRowCount(int(presets_.size()));
    for (int row = 0; row < int(presets_.size()); ++row) {
        list_->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
        list_->setItem(row, 1, new QTableWidgetItem(presets_[std::size_t(row)].name));
    }
    if (select >= 0 && select < list_->rowCount()) {
        list_->selectRow(select);
        list_->setCurrentCell(select, 0);
    }
    UpdateButtons();
}

// Up and Down also stay enabled on the first and last row; MoveSelected ignores a step that would
// leave the list.
void CGridManDlg::UpdateButtons() {
    const bool one = list_->selectionModel() && list_->selectionModel()->selectedRows().size() == 1;
    rename_->setEnabled(one);
    remove_->setEnabled(one);
    up_->setEnabled(one && presets_.size() >= 2);
    down_->setEnabled(one && presets_.size() >= 2);
}

// Stores the name unchecked, since the rename dialog has already refused duplicates; other callers
// must check for themselves. Only one cell changes, so the selection stays.
void CGridManDlg::RenameSelected(const QString& name) {
    const int row = selectedRow();
    if (row < 0 || row >= int(presets_.size()))
        return;
    presets_[std::size_t(row)].name = name;
    list_->item(row, 1)->setText(name);
}

void CGridManDlg::RemoveSelected() {
    const int row = selectedRow();
    if (row < 0 || row >= int(presets_.size()))
        return;
    presets_.erase(presets_.begin() + row);
    refill(-1);
}

// Swaps with the neighbour and selects the preset at its new row, so repeated clicks carry it
// further. Of three presets, row 2 moved by 1 gives 3 and is refused. Without a selection, -1
// moved by 1 would give 0, which is why row is tested as well.
void CGridManDlg::MoveSelected(int by) {
    const int row = selectedRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= int(presets_.size()))
        return;
    std::swap(presets_[std::size_t(row)], presets_[std::size_t(to)]);
    refill(to);
}

// The two named results come first because the last branch takes any other negative one. Zero and
// other positive results show nothing.
void CGridManDlg::reportFileResult(int result) {
    if (result == GridPresetResult::Damaged)
        showMessage(this, "ids_errfileformat");
    else if (result == GridPresetResult::CannotOpen)
        showMessage(this, "ids_erropenfile");
    else if (result < 0)
        showMessage(this, "ids_errgeneric");
}

// The file is loaded straight into the working copy, so Cancel still discards it. Only a negative
// result is a failure; otherwise the table is rebuilt without a selection.
int CGridManDlg::Import(const QString& path) {
    const int result = LoadGridPresets(path, presets_);
    if (result < 0)
        reportFileResult(result);
    else
        refill(-1);
    return result;
}

// Writes the working copy, including edits not yet confirmed with OK.
int CGridManDlg::Export(const QString& path) {
    const int result = WriteGridPresetFile(path, presets_);
    reportFileResult(result);
    return result;
}

// The constructor takes the list by value, so the process-wide presets stay untouched until the
// assignment after OK. The result of saving is not needed here, as the user has already been told
// of a failure.
void RunGridPresetManager(QWidget* parent) {
    CGridManDlg dialog(TheGridPresets(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    TheGridPresets() = dialog.Presets();
    SaveGridPresetsOrTell(parent);
}
