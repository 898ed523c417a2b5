/*
 * Decides whether a typed preset name may close the dialog, and records in changed_ whether the
 * caller has anything to store.
 */
#include "camera/ui/preset_name_dlg.h"

#include "camera/ui/camera_notice.h"
#include "sdk/lngx/lngx.h"

CCameraPresetNameDlg::CCameraPresetNameDlg(const QString& original, const QStringList& taken, QWidget* parent)
    : CNameDlg(original, kNameCapacity, parent), original_(original), taken_(taken) {
    setWindowTitle(lngx_string("ids_name"));
}

void CCameraPresetNameDlg::accept() {
    ValidateName();
    const bool rename = !original_.isEmpty();
    // This test must precede the one for taken names, because the preset manager's list of taken
    // names includes the preset's own.
    if (rename && name() == original_) {
        changed_ = false;
        QDialog::accept();
        return;
    }
    if (taken_.contains(name())) {
        ShowCameraNotice(this, rename ? QMessageBox::Information : QMessageBox::Warning,
                         lngx_string("ids_errsamename"));
        return;
    }
    changed_ = true;
    QDialog::accept();
}
