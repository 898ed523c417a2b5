/*
 * Edits the dye list in memory and writes it to the user's dye file. Three indices must be kept
 * apart: a row of the name list, the record in file_.dyes that the row carries as its item data,
 * and row_, the row whose dye the shown values belong to. LoadRecord copies a record into the
 * controls, StoreValues copies the controls back, and WriteFile merges file_ with the file, using
 * onDisk_ as the base. A write can reorder the records, so a dye is found again by name
 * afterwards. Code that changes the controls itself blocks their signals, as these stand for edits
 * by the user.
 */
#include "composite/colour/ui/dye_list_dialog.h"

#include "composite/colour/hue_table.h"
#include "composite/colour/ui/hue_controls.h"
#include "controls/ui/name_dlg.h"
#include "sdk/lngx/lngx.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kNewExcitation = 546;
constexpr int kNewEmission = 647;
constexpr COLORREF kNewColour = RGB(255, 0, 0);

// Takes its title from the parent, which must not be null here, unlike in Tell.
QMessageBox::StandardButton Ask(QWidget* parent, const char* key, QMessageBox::StandardButtons buttons,
                                QMessageBox::Icon icon = QMessageBox::Question) {
    QMessageBox box(icon, parent->windowTitle(), lngx_string(key), buttons, parent);
    return QMessageBox::StandardButton(box.exec());
}

void Tell(QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, parent ? parent->windowTitle() : QString(), text);
}

QPushButton* Button(const char* key, const char* id, QWidget* parent) {
    auto* b = new QPushButton(lngx_string(key), parent);
    b->setObjectName(QString::fromLatin1(id));
    // Push buttons in a QDialog are auto-default, so Enter could press whichever has the focus;
    // with this off it goes to Close, the default button.
    b->setAutoDefault(false);
    return b;
}

// The number of the next proposed new name, for as long as the program runs.
int NextNewDyeNumber() {
    // Counts proposals, not dyes: a refused or cancelled name uses up its number, and the first
    // call gives 1.
    static int counter = 0;
    return ++counter;
}

} // namespace

DyeListDialog::DyeListDialog(DyeListLoad load, QWidget* parent)
    : QDialog(parent), file_(std::move(load.file)), onDisk_(file_), writable_(load.writable) {
    setWindowTitle(lngx_string("IDD_DIALOG_DYE_LIST"));
    names_ = new QComboBox(this);
    names_->setObjectName(QStringLiteral("1003"));
    names_->setMinimumContentsLength(24);
    excitation_ = new QSpinBox(this);
    excitation_->setObjectName(QStringLiteral("1005"));
    emission_ = new QSpinBox(this);
    emission_->setObjectName(QStringLiteral("1011"));
    for (QSpinBox* s : {excitation_, emission_}) {
        s->setRange(kDyeWavelengthMin, kDyeWavelengthMax);
        s->setSuffix(QStringLiteral(" nm"));
    }
    // Set before the signals are connected, so these starting values do not count as an edit. They
    // stay on show when the list has no dye.
    excitation_->setValue(kNewExcitation);
    emission_->setValue(kNewEmission);
    auto* gradient = new HueGradient(this);
    gradient->setObjectName(QStringLiteral("1118"));
    hue_ = new QSlider(Qt::Horizontal, this);
    hue_->setObjectName(QStringLiteral("1264"));
    hue_->setRange(0, 359);
    hue_->setAccessibleName(lngx_string("ids_hue"));
    colourButton_ = new QPushButton(this);
    colourButton_->setObjectName(QStringLiteral("1020"));
    colourButton_->setFixedSize(48, 24);
    colourButton_->setAutoDefault(false);
    colourButton_->setAccessibleName(lngx_string("ids_dyecolor"));
    values_ = new QLineEdit(this);
    values_->setObjectName(QStringLiteral("1272"));
    values_->setReadOnly(true);
    // The read-out pads each value to three digits, so the width of one text fits them all, apart
    // from digits of differing width.
    values_->setMinimumWidth(values_->fontMetrics().horizontalAdvance(ColourValuesText(RGB(255, 255, 255))) +
                             16);

    auto* newDye = Button("ids_dyenew", "1022", this);
    delete_ = Button("ids_dyedelete", "1025", this);
    save_ = Button("ids_dyesave", "1028", this);
    reset_ = Button("ids_dyereset", "1032", this);
    auto* reload = Button("ids_dyereloadall", "1037", this);
    auto* close = Button("ids_dyeclose", "1", this);
    close->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(lngx_string("ids_dyename"), names_);
    form->addRow(lngx_string("ids_dyeexcitation"), excitation_);
    form->addRow(lngx_string("ids_dyeemission"), emission_);
    auto* hueColumn = new QVBoxLayout;
    hueColumn->setSpacing(0);
    hueColumn->addWidget(gradient);
    hueColumn->addWidget(hue_);
    form->addRow(QString(), hueColumn);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(colourButton_);
    colourRow->addWidget(values_, 1);
    form->addRow(lngx_string("ids_dyecolor"), colourRow);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {newDye, delete_, save_, reset_, reload})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);

    // A typed value outside the range is put back by the spin box itself.
    for (QSpinBox* s : {excitation_, emission_})
        connect(s, &QSpinBox::valueChanged, this, [this] { MarkEdited(); });
    connect(names_, &QComboBox::currentIndexChanged, this, [this](int row) { ChooseListEntry(row); });
    connect(hue_, &QSlider::valueChanged, this, [this](int position) {
        // The slider range 0 to 359 is used directly as index into the hue table, so the two have
        // to be changed together.
        colour_ = BuildHueTable()[std::size_t(position)];
        MarkEdited();
    });
    connect(colourButton_, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(ToQColor(colour_), this);
        // A cancelled colour dialog returns an invalid colour, which must not replace the current
        // one.
        if (chosen.isValid())
            SetColour(FromQColor(chosen));
    });
    connect(newDye, &QPushButton::clicked, this, [this] { NewDye(); });
    connect(delete_, &QPushButton::clicked, this, [this] { DeleteCurrent(); });
    connect(save_, &QPushButton::clicked, this, [this] { SaveCurrent(); });
    connect(reset_, &QPushButton::clicked, this, [this] { ResetCurrent(); });
    connect(reload, &QPushButton::clicked, this, [this] { ReloadAll(); });
    connect(close, &QPushButton::clicked, this, [this] { CloseAsked(); });

    // Fills the list with nothing selected; the first dye is then made current with signals
    // blocked, so ChooseListEntry does not run while the dialog is being built.
    FillNames(-1);
    if (names_->count() > 0) {
        const QSignalBlocker block(names_);
        names_->setCurrentIndex(0);
        row_ = 0;
        LoadRecord(CurrentDye());
    }
    Refresh();
}

int DyeListDialog::CurrentDye() const {
    return CurrentDyeAt(row_);
}

// Maps a row to its record. With records C, A, B the sorted list shows A, B, C, and its rows 0, 1,
// 2 carry the records 1, 2, 0.
int DyeListDialog::CurrentDyeAt(int row) const {
    return row < 0 || row >= names_->count() ? -1 : names_->itemData(row).toInt();
}

void DyeListDialog::SetColour(COLORREF colour) {
    colour_ = colour;
    MarkEdited();
}

void DyeListDialog::MarkEdited() {
    edited_ = true;
    Refresh();
}

// Brings the controls that follow from colour_, edited_ and row_ up to date. LoadRecord and
// FillNames do not call it, so their callers finish with it.
void DyeListDialog::Refresh() {
    {
        // A colour from the colour dialog need not be in the hue table, so the slider only moves
        // to the nearest hue. Were its signal let through, the handler would replace colour_ with
        // that table colour and mark the dye as edited.
        const QSignalBlocker block(hue_);
        hue_->setValue(FindNearestHue(colour_));
    }
    SetSwatch(colourButton_, colour_);
    values_->setText(ColourValuesText(colour_));
    save_->setEnabled(edited_ && CurrentDye() >= 0);
    reset_->setEnabled(edited_ && CurrentDye() >= 0);
    delete_->setEnabled(CurrentDye() >= 0);
}

// Rebuilds the name list and makes the given record current, or none for -1. It leaves the shown
// values alone, so a caller that changes the current dye follows it with LoadRecord.
void DyeListDialog::FillNames(int selectRecord) {
    const QSignalBlocker block(names_);
    names_->clear();
    for (int i : DyesByName(file_.dyes))
        names_->addItem(file_.dyes[std::size_t(i)].name, i);
    row_ = selectRecord < 0 ? -1 : names_->findData(selectRecord);
    // Needed for -1 too, since a combo box selects its first item by itself when it is filled from
    // empty.
    names_->setCurrentIndex(row_);
}

void DyeListDialog::LoadRecord(int record) {
    // With no record, the shown values and edited_ stay as they are; callers that need the flag
    // cleared do it themselves.
    if (record < 0)
        return;
    const DyeEntry& d = file_.dyes[std::size_t(record)];
    // Without the blockers the first setValue would call MarkEdited while colour_ still belongs to
    // the previous dye.
    const QSignalBlocker blockExcitation(excitation_);
    const QSignalBlocker blockEmission(emission_);
    excitation_->setValue(d.excitation);
    emission_->setValue(d.emission);
    colour_ = d.colour;
    edited_ = false;
}

// Changes the list in memory only; WriteFile has to follow to bring the values to disk, and it
// must come second because it writes from file_.
void DyeListDialog::StoreValues() {
    const int record = CurrentDye();
    if (record < 0)
        return;
    DyeEntry& d = file_.dyes[std::size_t(record)];
    d.excitation = excitation_->value();
    d.emission = emission_->value();
    d.colour = colour_;
    edited_ = false;
}

bool DyeListDialog::WriteFile() {
    // file_ keeps its changes for this session even though nothing is written.
    if (!writable_) {
        Tell(this, lngx_string("ids_dyelistnotwritten"));
        return false;
    }
    // Written in the order of the name list.
    DyeFile sorted;
    sorted.header = file_.header;
    for (int i : DyesByName(file_.dyes))
        sorted.dyes.push_back(file_.dyes[std::size_t(i)]);
    // Remembered by name, because the record index may mean another dye once the sorted and merged
    // list takes the place of file_.
    const int current = CurrentDye();
    const QString currentName = current >= 0 ? file_.dyes[std::size_t(current)].name : QString();
    // sorted goes in as this dialog's list and comes back as the merged one. On failure onDisk_
    // stays as it was, so the next attempt still starts from the right base.
    if (!SaveDyeFileMerged(UserDyeFilePath(), onDisk_, &sorted)) {
        Tell(this, lngx_string("ids_extraopenfail"));
        return false;
    }
    onDisk_ = sorted;
    // The list now holds what other running instances wrote meanwhile too; the current dye stays.
    if (sorted.dyes != file_.dyes) {
        file_.dyes = sorted.dyes;
        // If the merged list no longer has the current dye, DyeNamed gives -1 and no dye is
        // current.
        FillNames(current < 0 ? -1 : DyeNamed(currentName));
        // Unsaved values stay on show; otherwise the record is read again, as the merge may have
        // changed it.
        if (!edited_)
            LoadRecord(CurrentDye());
    }
    return true;
}

int DyeListDialog::DyeNamed(const QString& name) const {
    for (std::size_t i = 0; i < file_.dyes.size(); ++i)
        if (file_.dyes[i].name == name)
            return int(i);
    return -1;
}

void DyeListDialog::ChooseListEntry(int row) {
    // The combo box already shows the new row here, while row_ still points to the old one. Until
    // row_ is set below, CurrentDye and StoreValues therefore mean the dye being left.
    if (row == row_)
        return;
    if (edited_ && CurrentDye() >= 0) {
        const auto answer =
            Ask(this, "ids_extrasaveit", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel) {
            // The previous dye stays current with its unsaved values.
            const QSignalBlocker block(names_);
            names_->setCurrentIndex(row_);
            return;
        }
        if (answer == QMessageBox::Yes) {
            // Writing may bring in other instances' dyes and move the rows.
            const int chosen = CurrentDyeAt(row);
            const QString name = chosen >= 0 ? file_.dyes[std::size_t(chosen)].name : QString();
            StoreValues();
            WriteFile();
            // If C was chosen at row 2 and the write brought in a dye sorted before it, C is now
            // at row 3. The combo box has to be set again as well, since WriteFile may have put it
            // back on the dye being left.
            row = names_->findData(DyeNamed(name));
            const QSignalBlocker block(names_);
            names_->setCurrentIndex(row);
        }
    }
    row_ = row;
    // After a No this overwrites the shown values with the chosen dye's, which is how the unsaved
    // ones are dropped.
    LoadRecord(CurrentDye());
    edited_ = false;
    Refresh();
}

void DyeListDialog::NewDye() {
    // With no dye in the list there is nothing to keep of the values shown.
    if (edited_ && CurrentDye() >= 0) {
        if (Ask(this, "ids_extrasaveit", QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
            StoreValues();
            WriteFile();
        } else {
            LoadRecord(CurrentDye());
        }
        edited_ = false;
        Refresh();
    }
    QString name;
    for (;;) {
        // The limit of 65536 is far above what a name needs, so that a long name reaches the
        // length check below and the user is told about it.
        CNameDlg ask(lngx_string("ids_newdyename").arg(NextNewDyeNumber()), 1 << 16, this);
        ask.setWindowTitle(lngx_string("IDD_DIALOG_NEW_DYE"));
        ask.edit()->setObjectName(QStringLiteral("1031"));
        ask.edit()->setAccessibleName(lngx_string("ids_dyename"));
        if (ask.exec() != QDialog::Accepted)
            return;
        name = ask.name();
        // Case does not tell dyes apart here: with "Abc" in the list, "ABC" is refused.
        const bool taken = std::any_of(file_.dyes.begin(), file_.dyes.end(), [&](const DyeEntry& d) {
            return d.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (name.size() > kDyeNameMaxLength)
            Tell(this, lngx_string("ids_extranametoolong").arg(kDyeNameMaxLength));
        else if (taken)
            Tell(this, lngx_string("ids_extradyeexist").arg(name));
        else
            break;
    }
    file_.dyes.push_back({name, kNewExcitation, kNewEmission, kNewColour});
    // The new dye is the last record, wherever its name sorts. It is made current before
    // WriteFile, which then keeps it current by name when it reorders the records.
    FillNames(int(file_.dyes.size()) - 1);
    LoadRecord(CurrentDye());
    WriteFile();
    edited_ = false;
    Refresh();
}

void DyeListDialog::DeleteCurrent() {
    const int record = CurrentDye();
    if (record < 0 ||
        Ask(this, "ids_extradeleteitem", QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // Kept because FillNames(-1) resets row_.
    const int row = row_;
    file_.dyes.erase(file_.dyes.begin() + record);
    // Has to come before WriteFile: after the erase the old item data no longer match the records,
    // and the record of row_ could lie past the end.
    FillNames(-1);
    WriteFile();
    edited_ = false;
    if (names_->count() > 0) {
        const QSignalBlocker block(names_);
        // The dye that moved up into the row becomes current, or the new last one: deleting row 3
        // of 4 leaves 3 rows, and min(3, 2) gives row 2.
        row_ = std::min(row, names_->count() - 1);
        names_->setCurrentIndex(row_);
        LoadRecord(CurrentDye());
    }
    Refresh();
}

void DyeListDialog::SaveCurrent() {
    if (CurrentDye() < 0 || !edited_ ||
        Ask(this, "ids_extrasavedata", QMessageBox::Yes | QMessageBox::No, QMessageBox::NoIcon) !=
            QMessageBox::Yes)
        return;
    StoreValues();
    WriteFile();
    Refresh();
}

void DyeListDialog::ResetCurrent() {
    if (CurrentDye() < 0 || !edited_)
        return;
    // Goes back to the record in file_, not to the file on disk, so changes by other instances do
    // not appear here.
    LoadRecord(CurrentDye());
    Refresh();
}

void DyeListDialog::ReloadAll() {
    if (Ask(this, "ids_extrareloaddata", QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    DyeListLoad defaults = LoadDyeList(DyeListSource::DefaultOnly);
    if (!defaults.read) {
        Tell(this, lngx_string("ids_extraopenfail"));
        return;
    }
    // Replaced only after the defaults were read, so a failure leaves the list untouched. onDisk_
    // is not changed here and remains the base for the merge in WriteFile.
    file_ = std::move(defaults.file);
    FillNames(-1);
    edited_ = false;
    if (names_->count() > 0) {
        const QSignalBlocker block(names_);
        row_ = 0;
        names_->setCurrentIndex(0);
        LoadRecord(CurrentDye());
    }
    WriteFile();
    Refresh();
}

void DyeListDialog::CloseAsked() {
    if (edited_ && CurrentDye() >= 0 &&
        Ask(this, "ids_extrasaveit", QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
        StoreValues();
        WriteFile();
    }
    // Closes after a No as well, and the unsaved values are then lost with the dialog.
    accept();
}

void TellDyeListKeptAside(QWidget* parent, const QString& keptAs) {
    QMessageBox::warning(parent, QString(),
                         lngx_string("ids_dyelistdamaged").arg(QDir::toNativeSeparators(keptAs)));
}

bool ShowDyeListDialog(QWidget* parent) {
    DyeListLoad load = LoadDyeList();
    if (!load.read)
        QMessageBox::warning(parent, QString(), lngx_string("ids_extraopenfail"));
    // A damaged file that was kept aside has its own message, which takes precedence over the one
    // about a list that cannot be written. The editor opens in each of these cases.
    if (!load.keptAs.isEmpty())
        TellDyeListKeptAside(parent, load.keptAs);
    else if (!load.writable)
        QMessageBox::warning(parent, QString(), lngx_string("ids_dyelistnotwritten"));
    DyeListDialog dialog(std::move(load), parent);
    return dialog.exec() == QDialog::Accepted;
}
