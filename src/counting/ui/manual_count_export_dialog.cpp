/*
 * Offers a mark size and a number weight for the export and remembers both in the profile. The
 * constructor loads the saved choices into the controls, each slider move refreshes the label
 * through EffectivePercent, and accept stores the choices. The getters read the live controls, so
 * they need the dialog to still exist.
 */
#include "counting/ui/manual_count_export_dialog.h"

#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

CManualCountExportDlg::CManualCountExportDlg(int basePercent, QWidget* parent)
    : QDialog(parent), base_(basePercent), slider_(new QSlider(Qt::Horizontal, this)),
      percent_(new QLabel(this)), weight_(new QComboBox(this)) {
    setObjectName(QStringLiteral("ManualCountExport"));
    setWindowTitle(lngx_string("IDD_EXPORTOPTIONS"));
    slider_->setObjectName(QStringLiteral("1409"));
    // The range must be set before the saved value: a new slider spans 0 to 99 and would cut 100
    // down to 99. A saved value outside 25 to 400 is clamped.
    slider_->setRange(25, 400);
    slider_->setTickInterval(25);
    slider_->setTickPosition(QSlider::TicksBelow);
    slider_->setAccessibleName(lngx_string("ids_exportsize"));
    percent_->setObjectName(QStringLiteral("1141"));
    weight_->setObjectName(QStringLiteral("1156"));
    // The position in this list is what WeightChoice returns and the profile stores, so reordering
    // it changes what saved choices mean.
    for (const char* key : {"ids_fontweightnormal", "ids_fontweightbold", "ids_fontweightheavy"})
        weight_->addItem(lngx_string(key));
    const Profile& profile = AppProfile();
    slider_->setValue(settings::Get(profile, settings::kManualCountExportZoom));
    weight_->setCurrentIndex(settings::Get(profile, settings::kManualCountExportWeight));
    connect(slider_, &QSlider::valueChanged, this, &CManualCountExportDlg::ShowPercent);
    auto* defaults = new QPushButton(lngx_string("ids_defaults"), this);
    defaults->setObjectName(QStringLiteral("1092"));
    connect(defaults, &QPushButton::clicked, this, [this] {
        slider_->setValue(100);
        weight_->setCurrentIndex(1);
    });
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel(QStringLiteral("25%"), this));
    sizeRow->addWidget(slider_, 1);
    sizeRow->addWidget(new QLabel(QStringLiteral("400%"), this));
    sizeRow->addWidget(percent_);
    auto* form = new QFormLayout;
    form->addRow(lngx_string("ids_exportsize"), sizeRow);
    form->addRow(lngx_string("ids_fontweight"), weight_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->addButton(defaults, QDialogButtonBox::ResetRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CManualCountExportDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The saved value was set before valueChanged was connected, so the label gets its first text
    // here.
    ShowPercent();
}

// Integer division drops the fraction: base 75 with the slider at 25 gives 1875 / 100 = 18.
int CManualCountExportDlg::EffectivePercent() const {
    return base_ * slider_->value() / 100;
}

int CManualCountExportDlg::WeightChoice() const {
    return weight_->currentIndex();
}

void CManualCountExportDlg::ShowPercent() {
    percent_->setText(QString::asprintf("%d%%", EffectivePercent()));
}

void CManualCountExportDlg::accept() {
    Profile& profile = AppProfile();
    // Stores the slider position, not the effective percentage, so the choice carries over to
    // pictures of another height.
    settings::Put(profile, settings::kManualCountExportZoom, slider_->value());
    settings::Put(profile, settings::kManualCountExportWeight, weight_->currentIndex());
    QDialog::accept();
}
