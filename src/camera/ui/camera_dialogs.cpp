/*
 * Turns a dialog identifier from the side bar into a finished window. A switch picks the concrete
 * class and builds it with the camera context; the public function then labels the window from the
 * dialog's table entry and has it laid out. Some classes serve two identifiers and get a flag that
 * tells them apart. An identifier without a case gives null, which the caller must expect.
 */
#include "camera/ui/camera_dialogs.h"

#include "camera/ui/camera_abb_dlg.h"
// The capture-resolution, output-format, frame-rate, level and binning groups.
#include "camera/ui/camera_af_dlg.h"
#include "camera/ui/camera_binning_dlg.h"
#include "camera/ui/camera_black_level_dlg.h"
#include "camera/ui/camera_bps_dlg.h"
#include "camera/ui/camera_color_mode_dlg.h"
#include "camera/ui/camera_conversion_gain_dlg.h"
#include "camera/ui/camera_misc_dlg.h"
#include "camera/ui/camera_misc_uvc_dlg.h"
#include "camera/ui/camera_output_format_dlg.h"
#include "camera/ui/camera_power_line_dlg.h"
#include "camera/ui/camera_preset_dlg.h"
#include "camera/ui/camera_preview_dlg.h"
#include "camera/ui/camera_sample_dlg.h"
#include "camera/ui/camera_speed_dlg.h"

#include "camera/ui/camera_cool_dlg.h"
#include "camera/ui/camera_correction_dlg.h"
#include "camera/ui/camera_exposure_chip_dlg.h"
#include "camera/ui/camera_exposure_ntv_dlg.h"
#include "camera/ui/camera_exposure_uvc_dlg.h"
#include "camera/ui/camera_flip_dlg.h"
#include "camera/ui/camera_format_dlg.h"
#include "camera/ui/camera_histogram_dlg.h"
#include "camera/ui/camera_hsb_fbs_dlg.h"
#include "camera/ui/camera_hsb_ntv_dlg.h"
#include "camera/ui/camera_hsb_uvc_dlg.h"
#include "camera/ui/camera_live_stack_dlg.h"
#include "camera/ui/camera_roi_dlg.h"
#include "camera/ui/camera_rotate_dlg.h"
#include "camera/ui/camera_trigger_dlg.h"
#include "camera/ui/camera_wb_chip_dlg.h"
#include "camera/ui/camera_wb_net_dlg.h"
#include "camera/ui/camera_wb_ntv_dlg.h"
#include "camera/ui/camera_wb_uvc_dlg.h"

namespace {

// Makes the bare object, without name, property or layout; MakeCameraDialog adds those. Each
// result is converted to a pointer to the common base, which needs the full definition of each
// class, so a new case also needs its header included above.
std::unique_ptr<CCameraBaseDlg> Construct(CameraDialog dialog, const CameraContext& context) {
    // Because of the default branch, compilers do not usually warn about an enumerator that has no
    // case here. A newly added one gives null until it gets its own line.
    switch (dialog) {
    // The capture-resolution, output-format, frame-rate, level and binning groups.
    case CameraDialog::Preview:
        return std::make_unique<CCameraPreviewDlg>(context);
    case CameraDialog::Mode:
        return std::make_unique<CCameraModeDlg>(context);
    case CameraDialog::ModeFbs:
        return std::make_unique<CCameraModeFbsDlg>(context);
    case CameraDialog::ConversionGain:
        return std::make_unique<CCameraCGDlg>(context);
    case CameraDialog::BitDepth:
        return std::make_unique<CCameraBitDepthDlg>(context);
    case CameraDialog::PixelFormat:
        return std::make_unique<CCameraPixelFormatDlg>(context);
    case CameraDialog::Speed:
        return std::make_unique<CCameraSpeedDlg>(context);
    case CameraDialog::Precise:
        return std::make_unique<CCameraPreciseDlg>(context);
    case CameraDialog::BlackLevel:
        return std::make_unique<CCameraBlackLevelDlg>(context);
    case CameraDialog::Sharpen:
        return std::make_unique<CCameraUsmDlg>(context);
    case CameraDialog::Binning:
        return std::make_unique<CCameraBinningDlg>(context);
    case CameraDialog::Sample:
        return std::make_unique<CCameraSampleDlg>(context);
    case CameraDialog::PowerLineNtv:
        return std::make_unique<CCameraLsNtvDlg>(context);
    case CameraDialog::PowerLineUvc:
        return std::make_unique<CCameraLsUvcDlg>(context);
    case CameraDialog::MiscMicro:
        return std::make_unique<CCameraMiscMicroDlg>(context);
    case CameraDialog::MiscAstro:
        return std::make_unique<CCameraMiscAstroDlg>(context);
    case CameraDialog::MiscUvcNet:
        return std::make_unique<CCameraMiscUvcNetDlg>(context);
    case CameraDialog::MiscFbs:
        return std::make_unique<CCameraMiscFbsDlg>(context);
    case CameraDialog::Autofocus:
        return std::make_unique<CCameraAfDlg>(context);
    case CameraDialog::Preset:
        return std::make_unique<CCameraPresetDlg>(context);
    case CameraDialog::Bandwidth:
        return std::make_unique<CCameraBpsDlg>(context);
    case CameraDialog::ExposureNtv:
        return std::make_unique<CCameraExposureNtvDlg>(context);
    case CameraDialog::Histogram:
        return std::make_unique<CCameraHistogramDlg>(context);
    // The dark-field and flat-field classes share the base CCameraCorrectionDlg, which takes a
    // CorrectionGroupKind. Changes to that base therefore reach both groups.
    case CameraDialog::DarkField:
        return std::make_unique<CCameraDfcDlg>(context);
    case CameraDialog::FlatField:
        return std::make_unique<CCameraFfcDlg>(context);
    case CameraDialog::Cooling:
        return std::make_unique<CCameraCoolDlg>(context);
    case CameraDialog::Flip:
        return std::make_unique<CCameraFlipDlg>(context);
    case CameraDialog::Rotate:
        return std::make_unique<CCameraRotateDlg>(context);
    case CameraDialog::HsbNtv:
        return std::make_unique<CCameraHSBNtvDlg>(context);
    case CameraDialog::ExposureUvc:
        return std::make_unique<CCameraExposureUvcDlg>(context);
    case CameraDialog::ExposureFbsNxpSam:
        return std::make_unique<CCameraExposureFbsNxpSamDlg>(context);
    case CameraDialog::HsbUvc:
        return std::make_unique<CCameraHSBUvcDlg>(context);
    case CameraDialog::HsbFbs:
        return std::make_unique<CCameraHSBFbsDlg>(context);
    case CameraDialog::Roi:
        return std::make_unique<CCameraRoiDlg>(context);
    case CameraDialog::Format:
        return std::make_unique<CCameraFormatDlg>(context);
    // Both identifiers build the same class. The second argument is true for TriggerWithStills and
    // false for plain Trigger, so the two windows differ by that flag and by their table entry.
    case CameraDialog::Trigger:
    case CameraDialog::TriggerWithStills:
        return std::make_unique<CCameraTriggerDlg>(context, dialog == CameraDialog::TriggerWithStills);
    case CameraDialog::AbbRgb:
    // As with the trigger, one class serves two identifiers: the flag is true for AbbRgb and false
    // for AbbMono.
    case CameraDialog::AbbMono:
        return std::make_unique<CCameraAbbDlg>(context, dialog == CameraDialog::AbbRgb);
    case CameraDialog::WbNtvTempTint:
        return std::make_unique<CCameraWBNtvTemptintDlg>(context);
    case CameraDialog::WbNtvRgbGain:
        return std::make_unique<CCameraWBNtvRgbgainDlg>(context);
    case CameraDialog::WbUvc:
        return std::make_unique<CCameraWBUvcDlg>(context);
    case CameraDialog::WbFbsNxp:
        return std::make_unique<CCameraWBFbsNxpDlg>(context);
    case CameraDialog::WbSam:
        return std::make_unique<CCameraWBSamDlg>(context);
    case CameraDialog::NetOnePushWb:
        return std::make_unique<CCameraNetOnePushWBDlg>(context);
    case CameraDialog::NetCheckWb:
        return std::make_unique<CCameraNetCheckWBDlg>(context);
    case CameraDialog::NetOnePushGainWb:
        return std::make_unique<CCameraNetOnePushGainWBDlg>(context);
    case CameraDialog::NetCheckGainWb:
        return std::make_unique<CCameraNetCheckGainWBDlg>(context);
    case CameraDialog::Wb4k:
        return std::make_unique<CCamera4kWBDlg>(context);
    case CameraDialog::LiveStack:
        return std::make_unique<CCameraLiveStackDlg>(context);
    default:
        // Reached by identifiers that have no case above, and by values outside the enumeration.
        return nullptr;
    }
}

} // namespace

std::unique_ptr<CCameraBaseDlg> MakeCameraDialog(CameraDialog dialog, const CameraContext& context) {
    // The table entry is looked up before it is known whether a class exists, so DialogInfo must
    // cope with identifiers that end in null as well. It is held by reference and read again after
    // construction, so the entry has to stay in place that long.
    const CameraDialogInfo& info = DialogInfo(dialog);
    std::unique_ptr<CCameraBaseDlg> window = Construct(dialog, context);
    // Must come before the calls below, which all dereference the window.
    if (!window)
        return nullptr;
    // The name is the template id in decimal, the same form MakeDlgControl gives to control ids;
    // an id of 120 would become "120". Code that looks the window up by name has to use that
    // spelling.
    window->setObjectName(QString::number(info.templateId));
    // A dynamic property, readable through QObject without knowing the C++ class. The table's name
    // is a narrow string and is read as Latin-1.
    window->setProperty("dialogClass", QString::fromLatin1(info.className));
    // Runs last, when the derived constructor has finished and the controls it made exist to be
    // translated and placed. The object name and the class property are already set by then,
    // should the layout step want them.
    window->InitDialogLayout(info.translationName);
    return window;
}
