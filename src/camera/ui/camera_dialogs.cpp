#include "camera/ui/camera_dialogs.h"

#include "camera/ui/camera_exposure_chip_dlg.h"
#include "camera/ui/camera_exposure_ntv_dlg.h"
#include "camera/ui/camera_exposure_uvc_dlg.h"

namespace {

// A group's dialog that has no controls yet.
class CCameraEmptyDlg final : public CCameraBaseDlg {
public:
    explicit CCameraEmptyDlg(const CameraContext& context) : CCameraBaseDlg(context) { setFixedHeight(8); }
};

std::unique_ptr<CCameraBaseDlg> Construct(CameraDialog dialog, const CameraContext& context) {
    switch (dialog) {
    case CameraDialog::ExposureNtv:
        return std::make_unique<CCameraExposureNtvDlg>(context);
    case CameraDialog::ExposureUvc:
        return std::make_unique<CCameraExposureUvcDlg>(context);
    case CameraDialog::ExposureFbsNxpSam:
        return std::make_unique<CCameraExposureFbsNxpSamDlg>(context);
    default:
        return std::make_unique<CCameraEmptyDlg>(context);
    }
}

} // namespace

std::unique_ptr<CCameraBaseDlg> MakeCameraDialog(CameraDialog dialog, const CameraContext& context) {
    const CameraDialogInfo& info = DialogInfo(dialog);
    std::unique_ptr<CCameraBaseDlg> window = Construct(dialog, context);
    window->setObjectName(QString::number(info.templateId));
    window->setProperty("dialogClass", QString::fromLatin1(info.className));
    window->InitDialogLayout(info.translationName);
    return window;
}
