/*
 * Lets the user set a calibration, kept in value_ as pixels per metre whatever unit is shown.
 * ShowValue divides by the chosen unit's units per metre to fill the box, and Accept multiplies
 * the typed number back. Choosing a unit or magnification rewrites the box from value_; typed text
 * reaches value_ only through Accept.
 */
#include "measure/model/ui/resolution_dialog.h"

#include "measure/objects/magnification_table.h"
#include "measure/objects/units.h"
#include "measure/objects/value_text.h"
#include "sdk/lngx/lngx.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <cfloat>

CResDlg::CResDlg(double ppm, QWidget* parent) : QDialog(parent), value_(ppm) {
    setObjectName(QStringLiteral("175"));
    setWindowTitle(lngx_string("ids_resolution"));
    units_ = new QComboBox(this);
    units_->setObjectName(QStringLiteral("1143"));
    const UnitTable& table = LengthUnits();
    // Every unit in use but pixels, which is no calibration.
    for (int i = 1; i < CountUnitsInUse(table); ++i)
        units_->addItem(table[std::size_t(i)].name, i);
    // Entry 0 is the custom choice and carries no data; the listed magnifications follow from
    // index 1.
    magnifications_ = new QComboBox(this);
    magnifications_->setObjectName(QStringLiteral("1147"));
    magnifications_->addItem(lngx_string("ids_custom"));
    for (int i = 0; i < Magnifications().Count(); ++i)
        magnifications_->addItem(Magnifications()[i].name, Magnifications()[i].pixelsPerMetre);
    value_box_ = new QLineEdit(this);
    value_box_->setObjectName(QStringLiteral("1039"));
    auto* caption = new QLabel(QStringLiteral("%1 /").arg(lngx_string("ids_px")), this);
    caption->setObjectName(QStringLiteral("1138"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    auto* form = new QFormLayout(this);
    form->addRow(lngx_string("ids_beilv"), magnifications_);
    form->addRow(caption, units_);
    form->addRow(lngx_string("ids_resolution"), value_box_);
    form->addRow(buttons);
    // Combo index 3 is table slot 4, because slot 0 was left out. With fewer entries the last is
    // taken, and an empty list gives -1, no selection.
    units_->setCurrentIndex(std::min(3, units_->count() - 1)); // micrometres by default
    ShowValue();
    // OK waits for a change. The signals are connected only afterwards, so the setup above does
    // not enable it.
    ok_->setEnabled(false);
    connect(units_, &QComboBox::currentIndexChanged, this, [this] {
        ShowValue();
        ok_->setEnabled(units_->currentIndex() >= 0);
    });
    connect(magnifications_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // A listed magnification fixes the value, so typing is possible only with the custom
        // entry.
        value_box_->setEnabled(i == 0);
        if (i > 0) {
            value_ = magnifications_->itemData(i).toDouble();
            ShowValue();
            ok_->setEnabled(true);
        }
    });
    connect(value_box_, &QLineEdit::textEdited, this, [this] { ok_->setEnabled(true); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (Accept())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

double CResDlg::UnitsPerMetre() const {
    // An empty combo yields invalid data, which converts to 0, so 0 stands for no usable unit.
    const int slot = units_->currentData().toInt();
    return slot > 0 ? LengthUnits()[std::size_t(slot)].unitsPerMetre : 0;
}

void CResDlg::ShowValue() {
    const double f = UnitsPerMetre();
    // With 1000 units per metre, 5000 pixels per metre shows as 5.
    value_box_->setText(f > 0 ? FormatSingle(value_ / f) : QString());
}

bool CResDlg::Accept() {
    const double f = UnitsPerMetre();
    if (f <= 0) {
        ok_->setEnabled(false);
        return false;
    }
    bool ok = false;
    const double number = value_box_->text().trimmed().toDouble(&ok);
    auto refuse = [this](const char* key) {
        value_box_->setFocus();
        QMessageBox::warning(this, QString(), lngx_string(key));
        return false;
    };
    if (!ok)
        return refuse("ids_inputv");
    // Back to pixels per metre: 5 in a unit of 1000 per metre gives 5000.
    const double x = number * f;
    // Tested before the range check, which would otherwise refuse 0. Negative numbers end here as
    // well.
    if (x <= DBL_MIN) {
        value_ = 0; // the calibration removed
        return true;
    }
    // The value has to fit a normal single-precision number, so a tiny positive one such as 1e-40
    // is refused.
    if (x >= FLT_MAX || x <= FLT_MIN)
        return refuse("ids_outofrange");
    value_ = x;
    return true;
}
