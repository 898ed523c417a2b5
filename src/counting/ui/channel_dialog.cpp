/*
 * Shows four channel check boxes with OK and Cancel, and hands their states back as one value.
 */
#include "counting/ui/channel_dialog.h"

#include "sdk/lngx/lngx.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace {

// The parent owns the box, so nothing here deletes it.
QCheckBox* Box(QWidget* parent, const char* id, const char* key) {
    auto* box = new QCheckBox(lngx_string(key), parent);
    box->setObjectName(QString::fromLatin1(id));
    box->setChecked(true);
    return box;
}

} // namespace

CChannelDlg::CChannelDlg(QWidget* parent)
    : QDialog(parent), red_(Box(this, "1059", "ids_red")), green_(Box(this, "1066", "ids_green")),
      blue_(Box(this, "1172", "ids_blue")), brightness_(Box(this, "1064", "ids_brightness")) {
    setWindowTitle(lngx_string("ids_selectcolor"));
    auto* layout = new QVBoxLayout(this);
    for (QCheckBox* box : {red_, green_, blue_, brightness_})
        layout->addWidget(box);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Values are matched by position, so this order must follow the fields of ProfileTextChannels.
// Cancel does not reset the boxes, so the caller has to check the dialog's result before using
// them.
ProfileTextChannels CChannelDlg::channels() const {
    return {red_->isChecked(), green_->isChecked(), blue_->isChecked(), brightness_->isChecked()};
}
