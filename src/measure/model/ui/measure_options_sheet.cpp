/*
 * Builds the options dialog: a list of page names beside a stack of pages, where a row in the list
 * is also the page's index in the stack. The general page reads its controls when applied, and the
 * length unit page edits a copy of the unit table. Changes on any watched page end in
 * NoteChange(), which enables Apply. Apply() hands every page's values over in turn, and OK does
 * the same before closing. Cancel leaves unapplied page values behind but does not undo an earlier
 * Apply.
 */
#include "measure/model/ui/measure_options_sheet.h"

#include "measure/model/ui/measure_list_page.h"
#include "measure/model/ui/unit_dialogs.h"
#include "measure/objects/measure_options.h"
#include "sdk/lngx/lngx.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The stored colour has red in the lowest byte, then green, then blue: 0x0000FF gives pure red,
// not blue.
QColor FromColorRef(int c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The inverse of FromColorRef: pure blue becomes 0xFF0000. Alpha is dropped.
int ToColorRef(const QColor& c) {
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

constexpr int kAutomaticLabelColour = 0x0000FF; // red, blue in the high byte

QCheckBox* Check(const char* key, bool on, QWidget* parent) {
    auto* box = new QCheckBox(lngx_string(key), parent);
    box->setChecked(on);
    return box;
}

} // namespace

CGeneralOptionsPage::CGeneralOptionsPage(QWidget* parent) : QWidget(parent) {
    const MeasureOptions& o = Options();
    decimals = new QComboBox(this);
    // Entries run from 0 to 6 in order, so the list index is itself the number of decimals, as
    // Values() relies on.
    for (int n = 0; n <= 6; ++n)
        decimals->addItem(lngx_string(QStringLiteral("ids_decimal%1").arg(n)));
    // A stored number outside 0 to 6 is pulled to the nearer end, so some entry is selected.
    decimals->setCurrentIndex(std::clamp(o.decimals, 0, 6));
    fontSize = new QSpinBox(this);
    // The range comes before the value, because a spin box limits a value to the range it has at
    // that moment.
    fontSize->setRange(4, 144);
    fontSize->setValue(o.labelFontSize);
    colour_ = int(o.labelColor);
    // The automatic colour is red: a stored red shows as the automatic choice.
    automaticColour = Check("ids_opt_autocolor", colour_ == kAutomaticLabelColour, this);
    colourButton = new QPushButton(lngx_string("ids_opt_color"), this);
    labelName = Check("ids_opt_labelname", o.labelName, this);
    autoName = Check("ids_opt_autoname", o.autoName, this);
    drawSizeUnit = Check("ids_opt_drawsizeunit", o.drawSizeUnit, this);
    hideMoving = Check("ids_opt_hidemoving", o.hideMoving, this);
    auto* form = new QFormLayout(this);
    form->addRow(lngx_string("ids_opt_decimals"), decimals);
    form->addRow(lngx_string("ids_opt_fontsize"), fontSize);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(colourButton);
    colourRow->addWidget(automaticColour);
    form->addRow(lngx_string("ids_opt_labelcolor"), colourRow);
    for (QCheckBox* box : {labelName, autoName, drawSizeUnit, hideMoving})
        form->addRow(box);
    connect(colourButton, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(FromColorRef(colour_), this);
        // Cancelling the colour dialog returns an invalid colour, which leaves the current one
        // alone.
        if (chosen.isValid()) {
            colour_ = ToColorRef(chosen);
            ShowColour();
        }
    });
    connect(automaticColour, &QCheckBox::toggled, colourButton, &QWidget::setDisabled);
    // The toggled signal reports only later changes, so the button's first state is set by hand.
    colourButton->setDisabled(automaticColour->isChecked());
    ShowColour();
    // Connected after the controls are filled, so loading the stored options does not count as a
    // change.
    connect(decimals, &QComboBox::currentIndexChanged, this, &CGeneralOptionsPage::changed);
    connect(fontSize, &QSpinBox::valueChanged, this, &CGeneralOptionsPage::changed);
    // Slots run in the order they were connected, so this comes after the handler above, once the
    // colour dialog has closed.
    connect(colourButton, &QPushButton::clicked, this, &CGeneralOptionsPage::changed);
    for (QCheckBox* box : {automaticColour, labelName, autoName, drawSizeUnit})
        connect(box, &QCheckBox::toggled, this, &CGeneralOptionsPage::changed);
}

void CGeneralOptionsPage::ShowColour() {
    colourButton->setStyleSheet(QStringLiteral("background-color: %1").arg(FromColorRef(colour_).name()));
}

// The automatic colour is passed on as -1. colour_ keeps its value meanwhile, so clearing the tick
// brings the last colour back.
GeneralPageValues CGeneralOptionsPage::Values() const {
    GeneralPageValues v;
    v.decimals = decimals->currentIndex();
    v.labelFontSize = fontSize->value();
    v.labelColor = automaticColour->isChecked() ? -1 : colour_;
    v.labelName = labelName->isChecked();
    v.autoName = autoName->isChecked();
    v.drawSizeUnit = drawSizeUnit->isChecked();
    v.hideMoving = hideMoving->isChecked();
    return v;
}

void CGeneralOptionsPage::OnApply() {
    ApplyGeneralPage(Values());
}

CLengthUnitPage::CLengthUnitPage(QWidget* parent) : QWidget(parent), state_(UnitPageFromModule()) {
    list = new QListWidget(this);
    list->setAccessibleName(lngx_string("ids_opt_units"));
    auto* add = new QPushButton(lngx_string("ids_opt_addunit"), this);
    auto* remove = new QPushButton(lngx_string("ids_opt_deleteunit"), this);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    auto* row = new QHBoxLayout(this);
    row->addWidget(list, 1);
    row->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &CLengthUnitPage::AskNewUnit);
    connect(remove, &QPushButton::clicked, this, &CLengthUnitPage::DeleteSelected);
    // Row -1, which means no selection, and the row that is already current are ignored, so only a
    // real switch of unit counts as a change.
    connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != state_.current) {
            state_.current = row;
            emit changed();
        }
    });
    Refill();
}

void CLengthUnitPage::Refill() {
    // Keeps the row handler above from taking the rebuild for a choice made by the user.
    const QSignalBlocker quiet(list);
    list->clear();
    // Stops at the first unused entry, so the units in use must stand together at the front; that
    // also makes a list row equal to its table index. A unit "Inch" with abbreviation "in" is
    // shown as "Inch (in)", one without an abbreviation by name alone.
    for (const LengthUnit& unit : state_.table) {
        if (!unit.inUse)
            break;
        list->addItem(unit.abbreviation.isEmpty()
                          ? unit.name
                          : QStringLiteral("%1 (%2)").arg(unit.name, unit.abbreviation));
    }
    list->setCurrentRow(state_.current);
}

// Takes values that are already parsed and therefore marks them ok itself. AddUnitToPage can still
// refuse; a message appears only if it gives a reason, and the page then stays as it was.
bool CLengthUnitPage::AddUnit(const QString& name, const QString& symbol, double factor) {
    UnitInputVerdict unit;
    unit.ok = true;
    unit.name = name;
    unit.symbol = symbol;
    unit.factor = factor;
    const char* refusal = nullptr;
    if (!AddUnitToPage(state_, unit, &refusal)) {
        if (refusal)
            QMessageBox::information(this, QString(), lngx_string(refusal));
        return false;
    }
    Refill();
    emit changed();
    return true;
}

// The dialog is given the page's own table, which includes units added here but not yet applied.
void CLengthUnitPage::AskNewUnit() {
    CAddunitDlg dialog(state_.table, this);
    if (dialog.exec() == QDialog::Accepted)
        AddUnit(dialog.name(), dialog.symbol(), dialog.factor());
}

// With nothing selected the row passed on is -1. A refused deletion leaves the list alone and
// signals no change.
bool CLengthUnitPage::DeleteSelected() {
    if (!DeleteUnitFromPage(state_, list->currentRow()))
        return false;
    Refill();
    emit changed();
    return true;
}

void CLengthUnitPage::OnApply() {
    ApplyUnitPage(state_);
}

CMeasureOptionsSheet::CMeasureOptionsSheet(QWidget* parent, ObjectPageSource* objects)
    : QDialog(parent), objects_(objects) {
    setWindowTitle(lngx_string("ids_opt_sheet"));
    pages = new QListWidget(this);
    stack = new QStackedWidget(this);
    general = new CGeneralOptionsPage(stack);
    lengthUnit = new CLengthUnitPage(stack);
    angleUnit = new CAunitPage(stack);
    measureList = new CMeasureListPage(stack);
    // The order must match MeasureOptionsPage, whose values are used as row numbers. Name and page
    // are added in the same step to keep the list and the stack aligned.
    const std::pair<const char*, QWidget*> all[] = {{"ids_opt_general", general},
                                                    {"ids_opt_lengthunit", lengthUnit},
                                                    {"ids_opt_angleunit", angleUnit},
                                                    {"ids_opt_measurelist", measureList}};
    for (const auto& [key, page] : all) {
        pages->addItem(lngx_string(key));
        stack->addWidget(page);
    }
    // The object page goes last, so the other pages keep their numbers when no source provides it.
    if (objects_) {
        objectPage = objects_->CreateObjectPage(stack);
        pages->addItem(lngx_string("ids_opt_object"));
        stack->addWidget(objectPage);
    }
    pages->setFixedWidth(140);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    applyButton = buttons->button(QDialogButtonBox::Apply);
    auto* body = new QHBoxLayout;
    body->addWidget(pages);
    body->addWidget(stack, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(buttons);
    connect(pages, &QListWidget::currentRowChanged, stack, &QStackedWidget::setCurrentIndex);
    // Accessibility tools select an item without making it current.
    connect(pages, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> chosen = pages->selectedItems();
        if (!chosen.isEmpty())
            stack->setCurrentIndex(pages->row(chosen.front()));
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &CMeasureOptionsSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(applyButton, &QPushButton::clicked, this, &CMeasureOptionsSheet::Apply);
    // The row signal is already connected, so this selects the first page in the stack as well.
    pages->setCurrentRow(0);
    // The sheet opens with Apply disabled; the change signals are connected only after this, once
    // the pages are built.
    applyButton->setEnabled(false);
    connect(general, &CGeneralOptionsPage::changed, this, &CMeasureOptionsSheet::NoteChange);
    connect(lengthUnit, &CLengthUnitPage::changed, this, &CMeasureOptionsSheet::NoteChange);
    // The casts give the list one element type. The object page may be null and is then skipped.
    for (QWidget* page : {static_cast<QWidget*>(angleUnit), static_cast<QWidget*>(measureList), objectPage})
        if (page)
            WatchPageForChanges(page);
    // Room for the object grid and the column list without scrolling every few rows.
    resize(760, 560);
}

void CMeasureOptionsSheet::NoteChange() {
    applyButton->setEnabled(true);
}

// The other pages are edited through their lists, grids and choices: a changed entry, a moved,
// added or removed row, a new choice or a ticked box is a change.
void CMeasureOptionsSheet::WatchPageForChanges(QWidget* page) {
    // The search covers nested children but only those that exist now; a control a page creates
    // later is not watched.
    for (QComboBox* box : page->findChildren<QComboBox*>())
        connect(box, &QComboBox::currentIndexChanged, this, &CMeasureOptionsSheet::NoteChange);
    // Only buttons that hold a state are watched; a plain push button changes nothing by itself,
    // and its effect shows up in a list or grid.
    for (QAbstractButton* box : page->findChildren<QAbstractButton*>())
        if (box->isCheckable())
            connect(box, &QAbstractButton::toggled, this, &CMeasureOptionsSheet::NoteChange);
    // textEdited reports typing by the user but not text set by code, so a page filling its own
    // fields does not enable Apply.
    for (QLineEdit* edit : page->findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textEdited, this, &CMeasureOptionsSheet::NoteChange);
    // Watches the model, not the view, so rows rebuilt while the list's signals are blocked still
    // count. It is the model the view has now; one set later would go unnoticed.
    for (QAbstractItemView* view : page->findChildren<QAbstractItemView*>()) {
        QAbstractItemModel* model = view->model();
        if (!model)
            continue;
        connect(model, &QAbstractItemModel::dataChanged, this, &CMeasureOptionsSheet::NoteChange);
        connect(model, &QAbstractItemModel::rowsInserted, this, &CMeasureOptionsSheet::NoteChange);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &CMeasureOptionsSheet::NoteChange);
        connect(model, &QAbstractItemModel::rowsMoved, this, &CMeasureOptionsSheet::NoteChange);
    }
}

// Selecting the row is enough, because the stack follows the list.
void CMeasureOptionsSheet::ShowPage(int index) {
    pages->setCurrentRow(index);
}

// Applies every page, changed or not. The object page exists only with a source, so testing the
// page also covers objects_.
void CMeasureOptionsSheet::Apply() {
    general->OnApply();
    lengthUnit->OnApply();
    angleUnit->OnApply();
    measureList->OnApply();
    if (objectPage)
        objects_->ApplyObjectPage(objectPage);
    // Comes last, so a change signalled while the pages are being applied does not leave the
    // button enabled.
    applyButton->setEnabled(false);
}

// OK applies even when nothing is marked as changed, then closes.
void CMeasureOptionsSheet::accept() {
    Apply();
    QDialog::accept();
}
