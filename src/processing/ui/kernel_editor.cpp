/*
 * Lets the user edit a convolution kernel as a grid of spin boxes and turns it back into a KERNAL
 * on OK. The constructor unpacks the opened kernel into the widgets; grid() reads them back, and
 * both Problem and accept pass that grid to kernel_of_grid. The cells are kept row by row in one
 * vector that is thrown away and rebuilt whenever the box size changes or a fill is made. Changes
 * by the user set modified_, which decides whether OK must ask before replacing a kernel of the
 * same name.
 */
#include "processing/ui/kernel_editor.h"

#include "sdk/lngx/lngx.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kNameLength = 48;
// Weights run from -9999 to 9999.
constexpr int kCellLimit = 9999;

QSpinBox* sideSpin(int value, const QString& name, QWidget* parent) {
    auto* spin = new QSpinBox(parent);
    spin->setRange(1, kKernelGridMaxSide);
    spin->setValue(value);
    spin->setAccessibleName(name);
    return spin;
}

} // namespace

// The list is held by reference and read again on OK, so the caller's vector must outlive the
// dialog. Without a kernel to edit, the widgets start from a default KernelGrid and openedName_
// stays empty.
KernelEditor::KernelEditor(const std::vector<KERNAL>& list, const KERNAL* editing, QWidget* parent)
    : QDialog(parent), list_(list) {
    setWindowTitle(lngx_string("ids_editkernel"));
    const KernelGrid start = editing ? grid_of_kernel(*editing) : KernelGrid{};
    if (editing)
        openedName_ = editing->name;
    // No widget shows the bias; it is kept here so that grid() can give it back unchanged.
    bias_ = start.bias;
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    name_ = new QLineEdit(QString::fromStdU16String(openedName_), this);
    name_->setMaxLength(kNameLength);
    name_->setObjectName(QStringLiteral("1039"));
    form->addRow(lngx_string("ids_kernelname"), name_);
    cols_ = sideSpin(start.cols, lngx_string("ids_width"), this);
    rows_ = sideSpin(start.rows, lngx_string("ids_height"), this);
    cols_->setObjectName(QStringLiteral("1317"));
    rows_->setObjectName(QStringLiteral("1323"));
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(cols_);
    sizeRow->addWidget(rows_);
    auto* fill = new QPushButton(lngx_string("ids_fill"), this);
    fill->setObjectName(QStringLiteral("1236"));
    sizeRow->addWidget(fill);
    form->addRow(lngx_string("ids_kernelsize"), sizeRow);
    layout->addLayout(form);
    cellBox_ = new QWidget(this);
    cellGrid_ = new QGridLayout(cellBox_);
    cellGrid_->setSpacing(2);
    layout->addWidget(cellBox_);
    auto* anchorForm = new QFormLayout;
    anchorX_ = new QSpinBox(this);
    anchorY_ = new QSpinBox(this);
    anchorX_->setObjectName(QStringLiteral("1243"));
    anchorY_->setObjectName(QStringLiteral("1246"));
    anchorX_->setAccessibleName(lngx_string("ids_xoffset"));
    anchorY_->setAccessibleName(lngx_string("ids_yoffset"));
    anchorForm->addRow(lngx_string("ids_xoffset"), anchorX_);
    anchorForm->addRow(lngx_string("ids_yoffset"), anchorY_);
    layout->addLayout(anchorForm);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &KernelEditor::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &KernelEditor::reject);

    // The cells must exist before the weights can be written. The anchor spin boxes still have
    // Qt's default range of 0 to 99 here, and markAnchor then narrows it to the box.
    rebuildCells(0);
    for (int row = 0; row < start.rows; ++row)
        for (int column = 0; column < start.cols; ++column)
            cells_[std::size_t(row * start.cols + column)]->setValue(start.at(column, row));
    anchorX_->setValue(start.anchorX);
    anchorY_->setValue(start.anchorY);
    markAnchor();
    // Writing the weights above fired the cells' change signals, so the flag is cleared once
    // loading is over.
    modified_ = false;

    // Connected only after loading: the anchor handlers would otherwise count the opened kernel's
    // own values as changes.
    connect(cols_, &QSpinBox::valueChanged, this, &KernelEditor::sizeChanged);
    connect(rows_, &QSpinBox::valueChanged, this, &KernelEditor::sizeChanged);
    for (QSpinBox* anchor : {anchorX_, anchorY_})
        connect(anchor, &QSpinBox::valueChanged, this, [this] {
            modified_ = true;
            markAnchor();
        });
    // textEdited fires for typing only, not for a name set by code.
    connect(name_, &QLineEdit::textEdited, this, [this] { modified_ = true; });
    connect(fill, &QPushButton::clicked, this, [this] {
        bool ok = false;
        // The prompt offers 1 and takes 0 to 100, a narrower range than a single cell allows.
        const int value = QInputDialog::getInt(this, lngx_string("ids_fill"), lngx_string("ids_fillvalue"), 1,
                                               0, 100, 1, &ok);
        if (ok)
            Fill(value);
    });
}

// Gives null outside the current box. In a box 5 wide, column 2 of row 1 is cell 1 * 5 + 2 = 7.
QSpinBox* KernelEditor::Cell(int column, int row) const {
    const int cols = cols_->value();
    if (column < 0 || row < 0 || column >= cols || row >= rows_->value())
        return nullptr;
    return cells_[std::size_t(row * cols + column)];
}

// Deletes every cell and makes new ones holding the fill value, so typed weights are lost and
// pointers obtained earlier from Cell are dead. The row-by-row order of creation is what Cell and
// grid() index by. The new cells carry no anchor frame, so callers run markAnchor afterwards.
void KernelEditor::rebuildCells(int fill) {
    building_ = true;
    for (QSpinBox* cell : cells_)
        delete cell;
    cells_.clear();
    const int cols = cols_->value(), rows = rows_->value();
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < cols; ++column) {
            auto* cell = new QSpinBox(cellBox_);
            cell->setRange(-kCellLimit, kCellLimit);
            cell->setValue(fill);
            cell->setButtonSymbols(QAbstractSpinBox::NoButtons);
            cell->setAlignment(Qt::AlignRight);
            cell->setAccessibleName(lngx_string("ids_kernelcell").arg(row + 1).arg(column + 1));
            connect(cell, &QSpinBox::valueChanged, this, [this] {
                if (!building_)
                    modified_ = true;
            });
            cellGrid_->addWidget(cell, row, column);
            cells_.push_back(cell);
        }
    building_ = false;
}

void KernelEditor::sizeChanged() {
    modified_ = true;
    rebuildCells(0);
    // Narrowing a range can change the value and fire the anchor handler, so both anchors are
    // silenced and the frame is drawn once at the end.
    const QSignalBlocker bx(anchorX_), by(anchorY_);
    anchorX_->setRange(0, cols_->value() - 1);
    anchorY_->setRange(0, rows_->value() - 1);
    // Integer division puts the anchor of an even side just before the middle: 5 columns give 2, 4
    // columns give 1.
    anchorX_->setValue((cols_->value() - 1) / 2);
    anchorY_->setValue((rows_->value() - 1) / 2);
    markAnchor();
}

// The box and the anchor position stay; only the weights are replaced.
void KernelEditor::Fill(int value) {
    rebuildCells(value);
    modified_ = true;
    markAnchor();
}

// The anchor cell is framed so that the user sees where the result lands.
void KernelEditor::markAnchor() {
    anchorX_->setRange(0, cols_->value() - 1);
    anchorY_->setRange(0, rows_->value() - 1);
    for (QSpinBox* cell : cells_)
        cell->setStyleSheet({});
    // Every frame was cleared above, so just one cell carries it after the anchor moves.
    if (QSpinBox* anchor = Cell(anchorX_->value(), anchorY_->value()))
        anchor->setStyleSheet(QStringLiteral("QSpinBox { border: 2px solid palette(highlight); }"));
}

KernelGrid KernelEditor::grid() const {
    KernelGrid g;
    g.cols = cols_->value();
    g.rows = rows_->value();
    g.anchorX = anchorX_->value();
    g.anchorY = anchorY_->value();
    g.bias = bias_;
    // Drops any cells a default grid starts with, so that the count ends up as columns times rows.
    g.cells.clear();
    for (const QSpinBox* cell : cells_)
        g.cells.push_back(cell->value());
    return g;
}

// The name is checked first, and one of blanks alone counts as empty. The grid is then converted
// on trial, and a conversion that yields nothing is reported as a bad value.
std::optional<const char*> KernelEditor::Problem() const {
    if (name_->text().trimmed().isEmpty())
        return "ids_pdmustname";
    if (!kernel_of_grid(grid(), name_->text().toStdU16String()))
        return "ids_pdinputvalue";
    return std::nullopt;
}

void KernelEditor::accept() {
    if (const auto problem = Problem()) {
        QMessageBox::information(this, windowTitle(), lngx_string(*problem));
        return;
    }
    const std::u16string name = name_->text().toStdU16String();
    // The name is looked up as typed, without trimming. An untouched kernel under its opened name
    // passes without a question; a new name that matches an entry asks even if no weight changed.
    // Answering anything but Yes leaves the editor open, and the next OK works replaces_ out
    // afresh.
    const auto existing = kernel_index(list_, name);
    // Another kernel of this name (or this kernel changed) is replaced only when the user agrees.
    replaces_ = existing.has_value();
    if (existing && (modified_ || name != openedName_) &&
        QMessageBox::question(this, windowTitle(), lngx_string("ids_pdoverwrite")) != QMessageBox::Yes)
        return;
    // Safe to dereference because Problem has just converted the same grid and name.
    result_ = *kernel_of_grid(grid(), name);
    QDialog::accept();
}
