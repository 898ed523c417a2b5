/*
 * Builds the unit picker menu, the dialog that collects a new unit and the page for the angle
 * unit. The add dialog checks its fields on two levels: each edit runs a quick test that enables
 * OK, and OK runs the full validation against the unit table. Results are stored only when that
 * validation passes, so the accessors are meaningful after acceptance.
 */
#include "measure/model/ui/unit_dialogs.h"

#include "measure/model/option_pages.h"
#include "measure/objects/measure_options.h"
#include "measure/objects/units.h"
#include "sdk/lngx/lngx.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

void BuildUnitMenu(QMenu* menu) {
    if (!menu)
        return;
    // Cleared first, so the same menu can be filled again without doubling its entries.
    menu->clear();
    for (const UnitMenuItem& item : BuildUnitMenuItems(LengthUnits(), CurrentLengthUnit())) {
        if (item.separator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(item.text);
        action->setData(item.command);
        action->setObjectName(QString::number(item.command));
        // Only the current unit's action becomes checkable; the others stay plain entries.
        if (item.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
}

// The table is kept by reference, not copied, so it must outlive the dialog.
CAddunitDlg::CAddunitDlg(const UnitTable& table, QWidget* parent) : QDialog(parent), table_(table) {
    setObjectName(QStringLiteral("IDD_ADDUNIT"));
    setWindowTitle(lngx_string("IDD_ADDUNIT"));
    nameEdit_ = new QLineEdit(this);
    nameEdit_->setObjectName(QStringLiteral("1039"));
    nameEdit_->setMaxLength(64);
    factorEdit_ = new QLineEdit(QStringLiteral("1"), this);
    factorEdit_->setObjectName(QStringLiteral("1041"));
    symbolEdit_ = new QLineEdit(this);
    symbolEdit_->setObjectName(QStringLiteral("1050"));
    symbolEdit_->setMaxLength(16);
    hint_ = new QLabel(lngx_string("ids_addunit"), this);
    hint_->setObjectName(QStringLiteral("1141"));
    hint_->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setObjectName(QStringLiteral("1"));
    // The fields were filled before their signals were connected, so the starting state is set by
    // hand.
    ok_->setEnabled(false);
    auto* form = new QFormLayout;
    form->addRow(lngx_string("ids_name"), nameEdit_);
    form->addRow(lngx_string("ids_unitsymbolcaption"), symbolEdit_);
    form->addRow(lngx_string("ids_unitfactorcaption"), factorEdit_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint_);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAddunitDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAddunitDlg::reject);
    // textChanged also fires for text set by code, so the trimming in accept() updates OK too.
    for (QLineEdit* e : {nameEdit_, factorEdit_, symbolEdit_})
        connect(e, &QLineEdit::textChanged, this, &CAddunitDlg::UpdateOk);
    lngx_dialog(this, "IDD_ADDUNIT");
    // Set as a default that a caller may replace after construction; an empty function suppresses
    // the message.
    showMessage = [this](const QString& text) { QMessageBox::information(this, windowTitle(), text); };
}

NewUnitInput CAddunitDlg::Input() const {
    return {nameEdit_->text(), symbolEdit_->text(), factorEdit_->text()};
}

void CAddunitDlg::UpdateOk() {
    ok_->setEnabled(CanAcceptNewUnit(Input()));
}

bool CAddunitDlg::Validate(bool showMessages) {
    // The flag is passed on to the validation and also decides below whether a refusal is shown.
    const UnitInputVerdict v = ValidateNewUnit(Input(), table_, showMessages);
    if (v.ok) {
        name_ = v.name;
        symbol_ = v.symbol;
        factor_ = v.factor;
        return true;
    }
    if (showMessages && v.messageKey) {
        if (showMessage)
            showMessage(lngx_string(v.messageKey));
        // The verdict names the field by its control number, matching the object names set in the
        // constructor: 1039 is the name, 1050 the symbol, and anything else falls to the factor.
        QLineEdit* field = v.control == 1039 ? nameEdit_ : (v.control == 1050 ? symbolEdit_ : factorEdit_);
        field->setFocus();
    }
    return false;
}

// A refused input keeps the dialog open, with the spaces around name and symbol removed; the
// factor text stays as typed.
void CAddunitDlg::accept() {
    if (Validate(true)) {
        QDialog::accept();
        return;
    }
    nameEdit_->setText(nameEdit_->text().trimmed());
    symbolEdit_->setText(symbolEdit_->text().trimmed());
}

CAunitPage::CAunitPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("IDD_AUNIT"));
    combo_ = new QComboBox(this);
    combo_->setObjectName(QStringLiteral("1143"));
    combo_->addItems({lngx_string("ids_angle0"), lngx_string("ids_angle1"), lngx_string("ids_angle2")});
    // The entry index is the angle unit's number, so a stored number outside 0 to 2 is brought to
    // the nearest entry.
    combo_->setCurrentIndex(std::clamp(CurrentAngleUnit(), 0, 2));
    showAll_ = new QCheckBox(lngx_string("ids_showallangle"), this);
    showAll_->setObjectName(QStringLiteral("1059"));
    showAll_->setChecked(Options().showAllAngle);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(combo_);
    layout->addWidget(showAll_);
    layout->addStretch();
    lngx_dialog(this, "IDD_AUNIT");
    // Connected after the initial values are set, so opening the page does not mark it modified.
    connect(combo_, &QComboBox::currentIndexChanged, this, [this] { modified_ = true; });
    connect(showAll_, &QCheckBox::clicked, this, [this] { modified_ = true; });
}

bool CAunitPage::OnApply() {
    // Applies both choices even if nothing was modified.
    ApplyAnglePage(combo_->currentIndex(), showAll_->isChecked());
    modified_ = false;
    return true;
}
