#include "composite/colour/ui/dye_list_dialog.h"

#include "composite/colour/ui/colour_picker_dialog.h"
#include "sdk/lngx/lngx.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

DyeListDialog::DyeListDialog(DyeFile file, QWidget* parent) : QDialog(parent), file_(std::move(file)) {
    setWindowTitle(lngx_string("IDD_DYE_LIST"));
    names_ = new QComboBox(this);
    names_->setObjectName(QStringLiteral("1280"));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("1039"));
    excitation_ = new QSpinBox(this);
    emission_ = new QSpinBox(this);
    for (QSpinBox* s : {excitation_, emission_}) {
        s->setRange(kDyeWavelengthMin, kDyeWavelengthMax);
        s->setSuffix(QStringLiteral(" nm"));
    }
    swatch_ = new QLabel(this);
    swatch_->setFixedSize(48, 22);
    auto* colour = new QPushButton(lngx_string("ids_setcolor"), this);
    auto* add = new QPushButton(lngx_string("ids_addchannel"), this);
    add->setObjectName(QStringLiteral("1175"));
    remove_ = new QPushButton(lngx_string("ids_remove"), this);
    remove_->setObjectName(QStringLiteral("1343"));

    auto* form = new QFormLayout;
    form->addRow(lngx_string("ids_dye"), names_);
    form->addRow(lngx_string("ids_name"), name_);
    form->addRow(lngx_string("ids_excitation"), excitation_);
    form->addRow(lngx_string("ids_emission"), emission_);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(swatch_);
    colourRow->addWidget(colour);
    colourRow->addStretch(1);
    form->addRow(lngx_string("ids_color"), colourRow);
    auto* actions = new QHBoxLayout;
    actions->addWidget(add);
    actions->addWidget(remove_);
    actions->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(actions);
    layout->addWidget(buttons);

    connect(names_, &QComboBox::currentIndexChanged, this, [this] { ShowCurrent(); });
    connect(add, &QPushButton::clicked, this, [this] { AddOrUpdate(); });
    connect(remove_, &QPushButton::clicked, this, [this] { RemoveCurrent(); });
    connect(colour, &QPushButton::clicked, this, [this] {
        if (std::optional<PickedDye> picked =
                ColourPickerDialog::Ask(name_->text(), colour_, false, false, this))
            SetColour(picked->colour);
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    FillNames(file_.dyes.empty() ? -1 : 0);
}

void DyeListDialog::FillNames(int selectIndex) {
    const QSignalBlocker block(names_);
    names_->clear();
    for (int i : DyesByName(file_.dyes))
        names_->addItem(file_.dyes[std::size_t(i)].name, i);
    names_->setCurrentIndex(selectIndex < 0 ? -1 : names_->findData(selectIndex));
    ShowCurrent();
}

void DyeListDialog::ShowCurrent() {
    const int i = names_->currentIndex() < 0 ? -1 : names_->currentData().toInt();
    remove_->setEnabled(i >= 0);
    if (i < 0)
        return;
    const DyeEntry& d = file_.dyes[std::size_t(i)];
    name_->setText(d.name);
    excitation_->setValue(d.excitation);
    emission_->setValue(d.emission);
    SetColour(d.colour);
}

void DyeListDialog::SetColour(COLORREF colour) {
    colour_ = colour;
    swatch_->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid palette(mid);")
                               .arg(QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)).name()));
}

void DyeListDialog::AddOrUpdate() {
    const QString name = name_->text().trimmed();
    if (name.isEmpty())
        return;
    DyeEntry entry{name, excitation_->value(), emission_->value(), colour_};
    int index = -1;
    for (int i = 0; i < int(file_.dyes.size()); ++i)
        if (file_.dyes[std::size_t(i)].name == name)
            index = i;
    if (index < 0) {
        file_.dyes.push_back(entry);
        index = int(file_.dyes.size()) - 1;
    } else {
        file_.dyes[std::size_t(index)] = entry;
    }
    FillNames(index);
}

void DyeListDialog::RemoveCurrent() {
    const int i = names_->currentIndex() < 0 ? -1 : names_->currentData().toInt();
    if (i < 0)
        return;
    file_.dyes.erase(file_.dyes.begin() + i);
    FillNames(file_.dyes.empty() ? -1 : 0);
}

void ShowDyeListDialog(QWidget* parent) {
    DyeListDialog dialog(LoadDyeList(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!SaveDyeFile(UserDyeFilePath(), dialog.File()))
        QMessageBox::warning(parent, QString(), lngx_string("ids_errsavedye"));
}
