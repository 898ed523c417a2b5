/*
 * Connects the shared exposure controls to a native camera object or to a network camera's
 * parameters, chosen by the context's source kind at each access. OnCameraUpdate decides what is
 * enabled, LoadLimits sets the slider ranges, and Refresh then fills in the values. User moves go
 * out through the Write methods, while values from the camera are put on the sliders quietly so
 * that they are not written back. A native camera reports changes by a callback relayed to the
 * interface thread, a network camera through OnNetParam, which leaves a slider alone while it is
 * being dragged.
 */
#include "camera/ui/camera_exposure_ntv_dlg.h"

#include "camera/camera_thread_relay.h"
#include "camera/exposure_scale.h"
#include "camera/ui/camera_window.h"
#include "camera/ui/dialog_controls.h"
#include "camera/ui/exposure_time_entry.h"
#include "config/app_identity.h"
#include "platform/camera_source_kind.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/camera/net_camera.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <utility>

namespace {

// Sent to a native camera by Defaults, and shown by Refresh when the target cannot be read. A
// network camera's Defaults use the default from its parameter list instead.
constexpr int kDefaultTarget = 120;
constexpr int kTimeButtonMargin = 16; // pixels at 96 dpi beside the widest exposure text
// Negative like a failed camera call, so the callers' >= 0 tests treat having no camera as a
// failed read.
constexpr int kFail = -1;

} // namespace

// self_ wraps a QPointer, which turns null when this object is destroyed. The camera's callback
// holds a copy of the shared pointer, so it can outlive the group without keeping a raw pointer to
// it.
CCameraExposureNtvDlg::CCameraExposureNtvDlg(const CameraContext& context)
    : CCameraExposureGroupBase(context),
      self_(std::make_shared<const QPointer<CCameraExposureNtvDlg>>(this)) {
    CameraThreadRelay::Instance(); // made here, on the interface thread
    // Set before valueChanged is connected: if the new range moves the slider's value, nothing is
    // written to a camera.
    target_->setRange(16, 220);
    // Kept because SizeTimeButton widens the button for a native camera; OnCameraUpdate puts this
    // place back for a network camera.
    templateTimeRect_ = time_->geometry();

    connect(auto_, &QCheckBox::clicked, this, &CCameraExposureNtvDlg::OnAutoClicked);
    connect(defaults_, &QPushButton::clicked, this, &CCameraExposureNtvDlg::OnDefaults);
    connect(target_, &QSlider::valueChanged, this, [this](int value) {
        ShowTarget(value);
        WriteTarget(value);
    });
    // The slider's position is not a time: SliderToExposure turns it into microseconds within the
    // current limits. Without a camera that can be steered, the move is dropped before exposureUs_
    // changes.
    connect(exposure_, &QSlider::valueChanged, this, [this](int position) {
        if (!NativeCamera() && !(NetworkCamera() && controlsLive_))
            return;
        WriteExposure(SliderToExposure(unsigned(position), minExposure_, maxExposure_));
        ShowExposureTime();
    });
    // Typing a time works for native cameras; with a network camera NativeCamera() is null and the
    // click does nothing.
    connect(time_, &QPushButton::clicked, this, [this] {
        NativeCameraInterface* camera = NativeCamera();
        unsigned us = 0;
        if (!camera || camera->exposure().GetExposureTime(&us) < 0)
            return;
        const std::optional<std::uint32_t> typed = AskExposureTime(this, minExposure_, maxExposure_, us);
        // The camera is looked up again because it may have gone while the entry was open.
        if (!typed || !NativeCamera())
            return;
        WriteExposure(*typed);
        ShowExposureTime();
        // WriteExposure has already sent the typed time. A signal from the slider would send it a
        // second time, converted back from a slider position and so possibly rounded.
        SetSliderQuietly(exposure_, int(ExposureToSlider(exposureUs_, minExposure_, maxExposure_)));
    });
    connect(gain_, &QSlider::valueChanged, this, [this](int value) {
        if (!NativeCamera() && !(NetworkCamera() && controlsLive_))
            return;
        ShowGain(value);
        WriteGain(value);
    });
    connect(target_, &QSlider::sliderReleased, this, [this] { OnSliderReleased(1132); });
    connect(exposure_, &QSlider::sliderReleased, this, [this] { OnSliderReleased(1137); });
    connect(gain_, &QSlider::sliderReleased, this, [this] { OnSliderReleased(1142); });
}

NativeCameraInterface* CCameraExposureNtvDlg::NativeCamera() const {
    return context().sourceKind == int(CameraSourceKind::UsbCamera) ? context().camera : nullptr;
}

OrvipanCamera* CCameraExposureNtvDlg::NetworkCamera() const {
    return context().sourceKind == int(CameraSourceKind::NetworkCamera) ? context().network : nullptr;
}

bool CCameraExposureNtvDlg::NetParamAvailable(int id) const {
    return NetworkCamera() && context().networkDevice.ParamEntry(id).available;
}

// ---- camera access: the native camera object, or the network camera's parameters ----------------

int CCameraExposureNtvDlg::ReadAuto(int* on) const {
    if (NativeCameraInterface* camera = NativeCamera())
        return camera->exposure().GetAutoExposure(on);
    return NetworkCamera() ? Orvipan_get_Para(NetworkCamera(), NetParam::AutoExposure, on) : kFail;
}

int CCameraExposureNtvDlg::ReadTarget(int* target) const {
    if (NativeCameraInterface* camera = NativeCamera())
        return camera->exposure().GetExposureTarget(target);
    return NetworkCamera() ? Orvipan_get_Para(NetworkCamera(), NetParam::ExposureTarget, target) : kFail;
}

// The network call fills an int, so the result goes through a local and *us is set just on
// success; a caller's starting value survives a failed network read.
int CCameraExposureNtvDlg::ReadExposure(unsigned* us) const {
    if (NativeCameraInterface* camera = NativeCamera())
        return camera->exposure().GetExposureTime(us);
    int value = 0;
    const int r = NetworkCamera() ? Orvipan_get_Para(NetworkCamera(), NetParam::ExposureTime, &value) : kFail;
    if (r >= 0)
        *us = unsigned(value);
    return r;
}

int CCameraExposureNtvDlg::ReadGain(int* gain) const {
    if (NativeCameraInterface* camera = NativeCamera())
        return camera->exposure().GetGain(gain);
    return NetworkCamera() ? Orvipan_get_Para(NetworkCamera(), NetParam::Gain, gain) : kFail;
}

void CCameraExposureNtvDlg::WriteTarget(int target) {
    if (NativeCameraInterface* camera = NativeCamera()) {
        camera->exposure().PutExposureTarget(target);
    } else if (NetParamAvailable(NetParam::ExposureTarget)) {
        // Recorded before the parameter is sent, so a change notice caused by this write finds the
        // flag set and does not pull the handle from under the mouse. A change by keyboard leaves
        // it false.
        draggingTarget_ = target_->isSliderDown();
        Orvipan_put_Para(NetworkCamera(), NetParam::ExposureTarget, target);
    }
}

void CCameraExposureNtvDlg::WriteExposure(unsigned us) {
    // The requested time is stored at once, and the previous one is kept to tell below whether the
    // camera's time really changed. With 10000 held and 10007 requested, a camera that still
    // reports 10000 does not restart the progress.
    const unsigned before = std::exchange(exposureUs_, us);
    if (NativeCameraInterface* camera = NativeCamera()) {
        camera->exposure().PutExposureTime(us);
        // A changed time restarts the camera window's exposure progress.
        if (unsigned now = 0; camera->exposure().GetExposureTime(&now) >= 0 && now != before)
            BeginExposureProgress(now);
    } else if (NetworkCamera() && controlsLive_) {
        draggingExposure_ = exposure_->isSliderDown();
        Orvipan_put_Para(NetworkCamera(), NetParam::ExposureTime, int(us));
    }
}

void CCameraExposureNtvDlg::WriteGain(int gain) {
    if (NativeCameraInterface* camera = NativeCamera()) {
        camera->exposure().PutGain(gain);
    } else if (NetworkCamera() && controlsLive_) {
        draggingGain_ = gain_->isSliderDown();
        Orvipan_put_Para(NetworkCamera(), NetParam::Gain, gain);
    }
}

// ---- camera changes -------------------------------------------------------------------------------

void CCameraExposureNtvDlg::OnCameraUpdate() {
    // The state of the previous camera is dropped first, so a drag that was cut off by the change
    // cannot block the new camera's notices.
    controlsLive_ = false;
    draggingExposure_ = draggingGain_ = draggingTarget_ = false;
    NativeCameraInterface* native = NativeCamera();
    OrvipanCamera* network = NetworkCamera();
    // A camera handed over without a detach is gone: its notice is not ours to clear.
    if (noticeOn_ != native)
        noticeOn_ = nullptr;
    if (!native && !network) {
        EnableControls({auto_, target_, exposure_, gain_, time_, defaults_}, false);
        minExposure_ = maxExposure_ = defExposure_ = exposureUs_ = 0;
        minGain_ = maxGain_ = defGain_ = 0;
        // No longer matches an ordinary time, so the next ShowExposure sets the button's text
        // instead of taking it as already shown.
        shownUs_ = ~0u;
        return;
    }
    if (native) {
        controlsLive_ = true;
        EnableControls({auto_, target_, exposure_, gain_, time_, defaults_}, true);
        ListenToExposureChanges(native);
    } else {
        // A network camera without the auto-exposure parameter cannot be steered from here.
        controlsLive_ = NetParamAvailable(NetParam::AutoExposure);
        auto_->setEnabled(controlsLive_);
        // The target depends on its own parameter, not on controlsLive_: a camera may offer auto
        // exposure without a target, or the reverse.
        target_->setEnabled(NetParamAvailable(NetParam::ExposureTarget));
        EnableControls({exposure_, gain_, time_, defaults_}, controlsLive_);
    }
    // Must come before SizeTimeButton, which measures the text of the maxExposure_ loaded here.
    LoadLimits();
    if (native) {
        SizeTimeButton();
    } else if (AnchorLayoutRect(1144) != templateTimeRect_) {
        SetAnchorLayoutRect(1144, templateTimeRect_);
        Relayout();
    }
}

// Auto exposure moves exposure and gain on the camera's own thread; the notice only posts the
// re-read, which runs while the group still exists.
void CCameraExposureNtvDlg::ListenToExposureChanges(NativeCameraInterface* camera) {
    if (noticeOn_ == camera)
        return;
    noticeOn_ = camera;
    // The callback captures self_ and not this, since it runs on a thread where the group's
    // lifetime cannot be checked. Capturing this would leave a dangling pointer once the group is
    // destroyed.
    camera->exposure().SetExposureChangeCallback([self = self_] {
        CameraThreadRelay::Instance().Post<CCameraExposureNtvDlg>(
            self, [](CCameraExposureNtvDlg& dialog) { dialog.Refresh(); });
    });
}

void CCameraExposureNtvDlg::OnCameraDetach() {
    // The camera handed over still exists while the side bar detaches from it.
    if (noticeOn_)
        noticeOn_->exposure().SetExposureChangeCallback(nullptr);
    // Forgetting the camera makes a later OnCameraUpdate with the same one register the callback
    // again; otherwise ListenToExposureChanges would return early.
    noticeOn_ = nullptr;
}

// Ranges go in before values, because a slider clamps its value to the range it has at that
// moment. Both are set quietly, so a value clamped by the new range is not sent to the camera. The
// closing OnPresetLoaded call reads the current values.
void CCameraExposureNtvDlg::LoadLimits() {
    if (NativeCameraInterface* camera = NativeCamera()) {
        camera->exposure().GetGainRange(&minGain_, &maxGain_, &defGain_);
        camera->exposure().GetExposureRange(&minExposure_, &maxExposure_, &defExposure_);
        camera->exposure().GetExposureTime(&exposureUs_);
    } else {
        const NetCameraDevice::Param exposure = context().networkDevice.ParamEntry(NetParam::ExposureTime);
        const NetCameraDevice::Param gain = context().networkDevice.ParamEntry(NetParam::Gain);
        minExposure_ = unsigned(exposure.minimum);
        maxExposure_ = unsigned(exposure.maximum);
        defExposure_ = unsigned(exposure.defaultValue);
        minGain_ = gain.minimum;
        maxGain_ = gain.maximum;
        defGain_ = gain.defaultValue;
    }
    const ExposureSliderRange range = ExposureSlider(minExposure_, maxExposure_);
    SetSliderRangeQuietly(exposure_, int(range.minimum), int(range.maximum));
    SetSliderRangeQuietly(gain_, minGain_, maxGain_);
    OnPresetLoaded(false);
}

void CCameraExposureNtvDlg::OnPresetLoaded(bool) {
    if (!NativeCamera() && !NetworkCamera())
        return;
    int on = 0;
    // If the read fails, the check box and the enabled states stay as they are. setChecked does
    // not emit clicked, so OnAutoClicked does not run and nothing is sent back.
    if (ReadAuto(&on) >= 0) {
        auto_->setChecked(on != 0);
        ApplyAutoState(on != 0);
    }
    Refresh();
}

// Also runs from the native camera's change notice. A failed exposure or gain read leaves that
// slider where it was.
void CCameraExposureNtvDlg::Refresh() {
    if (!NativeCamera() && !NetworkCamera())
        return;
    int target = kDefaultTarget;
    ReadTarget(&target);
    SetSliderQuietly(target_, target);
    ShowTarget(target);
    unsigned us = 0;
    if (ReadExposure(&us) >= 0) {
        exposureUs_ = us;
        SetSliderQuietly(exposure_, int(ExposureToSlider(us, minExposure_, maxExposure_)));
    }
    ShowExposureTime();
    int gain = 0;
    if (ReadGain(&gain) >= 0) {
        SetSliderQuietly(gain_, gain);
        ShowGain(gain);
    }
}

void CCameraExposureNtvDlg::OnNetParam(int id, long long wide) {
    const int value = int(wide);
    if (!NetworkCamera())
        return;
    switch (id) {
    case NetParam::ExposureTime:
        // The value is dropped, not queued; OnSliderReleased reads the camera again when the drag
        // ends, so the last one still arrives.
        if (draggingExposure_)
            return;
        exposureUs_ = unsigned(value);
        SetSliderQuietly(exposure_, int(ExposureToSlider(exposureUs_, minExposure_, maxExposure_)));
        ShowExposureTime();
        return;
    case NetParam::Gain:
        if (!draggingGain_) {
            SetSliderQuietly(gain_, value);
            ShowGain(value);
        }
        return;
    case NetParam::ExposureTarget:
        if (!draggingTarget_) {
            SetSliderQuietly(target_, value);
            ShowTarget(value);
        }
        return;
    case NetParam::AutoExposure:
        auto_->setChecked(value != 0);
        // The enabled states depend on auto exposure, so they are worked out again when the camera
        // switches it.
        ApplyAutoState(value != 0);
        return;
    default:
        return;
    }
}

// The end of a drag: the camera's own value is shown again.
void CCameraExposureNtvDlg::OnSliderReleased(int id) {
    int value = 0;
    unsigned us = 0;
    switch (id) {
    case 1137:
        // Cleared for both kinds of camera, but the read-back below is for network cameras, whose
        // notices were ignored during the drag.
        draggingExposure_ = false;
        if (NetworkCamera() && ReadExposure(&us) >= 0) {
            exposureUs_ = us;
            SetSliderQuietly(exposure_, int(ExposureToSlider(us, minExposure_, maxExposure_)));
            ShowExposureTime();
        }
        return;
    case 1142:
        draggingGain_ = false;
        if (NetworkCamera() && ReadGain(&value) >= 0) {
            SetSliderQuietly(gain_, value);
            ShowGain(value);
        }
        return;
    // Stands for the target slider, 1132, the remaining id passed by the constructor's
    // connections.
    default:
        draggingTarget_ = false;
        if (NetworkCamera() && ReadTarget(&value) >= 0) {
            SetSliderQuietly(target_, value);
            ShowTarget(value);
        }
        return;
    }
}

// ---- auto exposure and texts ----------------------------------------------------------------------

void CCameraExposureNtvDlg::ApplyAutoState(bool on) {
    if (NativeCamera() || NetParamAvailable(NetParam::ExposureTarget))
        target_->setEnabled(on);
    if (NativeCamera())
        UpdateAutoControls();
    else if (NetworkCamera())
        EnableControls({exposure_, time_, gain_}, !on && controlsLive_);
    ShowExposureTime();
}

void CCameraExposureNtvDlg::UpdateAutoControls() {
    NativeCameraInterface* camera = NativeCamera();
    if (!camera)
        return;
    int trigger = 0;
    // Returning here leaves the enabled states untouched, whatever auto exposure and its policy
    // say.
    if (camera->GetOption(CameraOption::TriggerMode, &trigger) >= 0 && trigger != 0)
        return; // a triggered camera's exposure belongs to the trigger group
    int policy = 0;
    // A camera that cannot report its policy is treated by the one saved in the profile.
    if (camera->GetOption(CameraOption::AutoExposurePolicy, &policy) < 0)
        policy = settings::Get(AppProfile(), settings::kAutoExposurePolicy);
    const bool on = auto_->isChecked();
    // With auto exposure on, policy 2 gives exposure enabled and gain disabled, policy 0 the
    // opposite, and policy 1 disables both. With it off, the policy has no effect and both are
    // enabled.
    const bool exposureFree = !on || policy == 2;
    exposure_->setEnabled(exposureFree);
    time_->setEnabled(exposureFree);
    gain_->setEnabled(!on || policy == 0);
}

void CCameraExposureNtvDlg::ShowExposureTime() {
    unsigned us = 0;
    // Asks the camera instead of using exposureUs_, which may hold a requested time that the
    // camera has adjusted.
    ReadExposure(&us);
    ShowExposure(us);
}

void CCameraExposureNtvDlg::ShowExposure(unsigned us) {
    if (us == shownUs_)
        return;
    shownUs_ = us;
    time_->setText(FormatExposureCompact(us));
}

// Astronomy mode is tested first and so covers network cameras too. With minGain_ 200 and gain 500
// it gives 2.50, while a native camera otherwise gives 500 * 100 / 200 = 250%. A network camera
// outside astronomy mode shows the plain number, 500. The tests of minGain_ also keep zero out of
// the divisions; the number is then shown by its low 16 bits.
QString CCameraExposureNtvDlg::gainText(int gain) const {
    if (Identity().astronomyMode)
        return minGain_ ? QString::number(double(gain) / minGain_, 'f', 2)
                        : QString::number(unsigned(gain) & 0xFFFF);
    if (NetworkCamera())
        return QString::number(unsigned(gain) & 0xFFFF);
    if (minGain_)
        return QStringLiteral("%1%").arg(unsigned(gain) * 100 / unsigned(minGain_));
    return QStringLiteral("%1%").arg(unsigned(gain) & 0xFFFF);
}

void CCameraExposureNtvDlg::ShowGain(int gain) {
    gainValue_->setText(gainText(gain));
}

void CCameraExposureNtvDlg::ShowTarget(int target) {
    // The slider's top value, 220, fits in the low byte, so the mask leaves values within its
    // range unchanged.
    targetValue_->setText(QString::number(target & 0xFF));
}

// Widens the time button to the left so the widest exposure text fits.
void CCameraExposureNtvDlg::SizeTimeButton() {
    const int textWidth = time_->fontMetrics().horizontalAdvance(FormatExposureLong(maxExposure_));
    if (textWidth <= 0)
        return;
    QRect place = AnchorLayoutRect(1144);
    const int margin = kTimeButtonMargin * logicalDpiX() / 96;
    // QRect::right() is left + width - 1, hence the + 1. With right() at 211, a text 80 wide and a
    // margin of 16, left becomes 212 - 96 = 116 and the width 96. The right edge stays put, so
    // repeated calls do not make the button drift.
    place.setLeft(place.right() + 1 - (textWidth + margin));
    SetAnchorLayoutRect(1144, place);
    Relayout();
}

void CCameraExposureNtvDlg::OnAutoClicked(bool on) {
    if (NativeCameraInterface* camera = NativeCamera())
        camera->exposure().PutAutoExposure(on ? 1 : 0);
    else if (NetParamAvailable(NetParam::AutoExposure))
        Orvipan_put_Para(NetworkCamera(), NetParam::AutoExposure, on ? 1 : 0);
    // Comes after the write, because it reads the exposure time back from the camera.
    ApplyAutoState(on);
}

// Auto exposure itself is left as it is. Without a camera that can be steered, the method returns
// before it touches a control.
void CCameraExposureNtvDlg::OnDefaults() {
    int target = kDefaultTarget;
    if (NativeCameraInterface* camera = NativeCamera()) {
        camera->exposure().PutExposureTarget(kDefaultTarget);
        camera->exposure().PutExposureTime(defExposure_);
        camera->exposure().PutGain(defGain_);
    } else if (NetworkCamera() && controlsLive_) {
        target = context().networkDevice.ParamEntry(NetParam::ExposureTarget).defaultValue;
        Orvipan_put_Para(NetworkCamera(), NetParam::ExposureTarget, target);
        Orvipan_put_Para(NetworkCamera(), NetParam::ExposureTime, int(defExposure_));
        Orvipan_put_Para(NetworkCamera(), NetParam::Gain, defGain_);
    } else {
        return;
    }
    exposureUs_ = defExposure_;
    // The defaults have been sent above, so the sliders are moved quietly and do not write them
    // again.
    SetSliderQuietly(target_, target);
    ShowTarget(target);
    ShowExposureTime();
    SetSliderQuietly(gain_, defGain_);
    ShowGain(defGain_);
    SetSliderQuietly(exposure_, int(ExposureToSlider(defExposure_, minExposure_, maxExposure_)));
}
