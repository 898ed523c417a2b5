/*
 * Shows and writes one sampling setting on two radio buttons, for native cameras through their
 * geometry interface and for network cameras through a parameter. Read and Choose select the
 * branch by source kind in the same way, and any other source, or a native one without a camera,
 * gives -1 and leaves the radios disabled. The place of a radio is the value itself, 0 for Bin and
 * 1 for Skip.
 */
#include "camera/ui/camera_sample_dlg.h"

#include "camera/ui/dialog_radio_row.h"
#include "platform/camera_source_kind.h"

CCameraSampleDlg::CCameraSampleDlg(const CameraContext& context) : CCameraBaseDlg(context) {
    resize(190, 28);
    setFixedHeight(28);
    buttons_ = MakeRadioRow(this, {{1394, QStringLiteral("Bin")}, {1395, QStringLiteral("Skip")}}, 8, 4, 87,
                            [this](int place) { Choose(place); });
}

int CCameraSampleDlg::Read(int* skip) const {
    const CameraContext& c = context();
    if (c.sourceKind == int(CameraSourceKind::UsbCamera) && c.camera)
        return c.camera->geometry().GetSkip(skip);
    if (c.sourceKind == int(CameraSourceKind::NetworkCamera))
        return Orvipan_get_Para(c.network, NetParam::Sampling, skip);
    return -1;
}

void CCameraSampleDlg::OnCameraUpdate() {
    int skip = 0;
    const bool read = Read(&skip) >= 0;
    EnableRadios(buttons_, read);
    // Any value other than 0 counts as Skip.
    if (read)
        CheckRadio(buttons_, skip != 0 ? 1 : 0);
}

void CCameraSampleDlg::Choose(int skip) {
    const CameraContext& c = context();
    int result = -1;
    if (c.sourceKind == int(CameraSourceKind::UsbCamera) && c.camera)
        result = c.camera->geometry().PutSkip(skip);
    else if (c.sourceKind == int(CameraSourceKind::NetworkCamera))
        result = Orvipan_put_Para(c.network, NetParam::Sampling, skip);
    if (result < 0)
        OnCameraUpdate(); // the buttons show what the camera kept
}

void CCameraSampleDlg::OnNetParam(int id, long long value) {
    // The notification carries the new value, so the camera is not asked again.
    if (context().sourceKind == int(CameraSourceKind::NetworkCamera) && id == NetParam::Sampling)
        CheckRadio(buttons_, value != 0 ? 1 : 0);
}
