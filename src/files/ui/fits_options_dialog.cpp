/*
 * Lets the user choose the FITS stretch and shows compression as a fixed list. The constructor
 * reads the stored stretch from the profile and fills the lists; edits then stay in the widgets
 * until OK, when accept copies the stretch to its member and, if asked, to the profile. Cancel
 * leaves both untouched. The bit depth decides throughout whether the stretch can be changed and
 * stored.
 */
#include "files/ui/fits_options_dialog.h"

#include "controls/ui/options_dialog_layout.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CFitsDlg::CFitsDlg(bool defaultsOnly, int bitDepth, Profile& profile, QWidget* parent)
    : QDialog(parent), profile_(profile), defaultsOnly_(defaultsOnly), bitDepth_(bitDepth),
      stretch_(settings::Get(profile, settings::kFitsStretch) != 0) {
    setObjectName(QStringLiteral("548"));
    setWindowTitle(QStringLiteral("FITS"));

    compressionList_ = new QComboBox(this);
    compressionList_->setObjectName(QStringLiteral("1036"));
    // Format names, not translated.
    compressionList_->addItems({QStringLiteral("None"), QStringLiteral("GZIP"), QStringLiteral("RICE"),
                                QStringLiteral("HCOMPRESS")});
    // The order of the entries matters: accept reads index 1 as yes.
    stretchList_ = new QComboBox(this);
    stretchList_->setObjectName(QStringLiteral("1046"));
    stretchList_->addItem(lngx_string("ids_no"));
    stretchList_->addItem(lngx_string("ids_yes"));
    saveDefaults_ = new QCheckBox(QStringLiteral("Save these settings as defaults"), this);
    saveDefaults_->setObjectName(QStringLiteral("1087"));
    auto* defaults = new QPushButton(QStringLiteral("Defaults"), this);
    defaults->setObjectName(QStringLiteral("1019"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Compression:"), compressionList_);
    form->addRow(QStringLiteral("Stretch:"), stretchList_);
    LayOutOptionsDialog(*this, form, saveDefaults_, defaults, buttons);

    lngx_dialog(this, "IDD_IOPT");
    // With defaults only, OK stores the settings in any case, so the box is ticked and locked.
    if (defaultsOnly_) {
        saveDefaults_->setChecked(true);
        saveDefaults_->setEnabled(false);
    }
    compressionList_->setCurrentIndex(compression_);
    compressionList_->setEnabled(false);
    // 12 bits shows the stored choice; 8 or 16 bits shows No, locked, whatever the profile holds.
    if (StretchApplies()) {
        stretchList_->setCurrentIndex(stretch_ ? 1 : 0);
    } else {
        stretchList_->setCurrentIndex(0);
        stretchList_->setEnabled(false);
    }

    connect(defaults, &QPushButton::clicked, this, &CFitsDlg::RestoreDefaults);
    connect(buttons, &QDialogButtonBox::accepted, this, &CFitsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFitsDlg::reject);
}

void CFitsDlg::RestoreDefaults() {
    compressionList_->setCurrentIndex(0);
    if (StretchApplies())
        stretchList_->setCurrentIndex(0);
}

// For 8 or 16 bits the list is locked at No, so stretch() gives false afterwards, but the profile
// is not written: such an image cannot overwrite the default kept for 9 to 15 bits.
void CFitsDlg::accept() {
    stretch_ = stretchList_->currentIndex() == 1;
    if ((defaultsOnly_ || saveDefaults_->isChecked()) && StretchApplies())
        settings::Put(profile_, settings::kFitsStretch, stretch_ ? 1 : 0);
    QDialog::accept();
}
