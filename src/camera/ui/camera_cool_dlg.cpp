/*
 * Controls a native camera's cooler and fan and shows the cooler's power. OnCameraUpdate reads the
 * camera and sets up the controls by its capabilities; clicks, Apply and fan moves write to it. A
 * timer, started at the first update after layout, refreshes the power text alone. Temperatures
 * pass to and from the camera in tenths of a degree Celsius and are converted for display and
 * entry. The edited_ flag remembers typed text that has not been applied yet.
 */
#include "camera/ui/camera_cool_dlg.h"

#include "camera/cooling_rules.h"
#include "camera/ui/camera_notice.h"
#include "camera/ui/dialog_controls.h"
#include "camera/ui/side_bar_group.h"
#include "controls/ui/small_controls.h"
#include "platform/app_settings.h"
#include "platform/camera_source_kind.h"
#include "sdk/lngx/lngx.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

constexpr int kRefreshMs = 2000;

bool Centigrade() {
    return Settings().centigrade;
}

} // namespace

CCameraCoolDlg::CCameraCoolDlg(const CameraContext& context)
    : CCameraBaseDlg(context), tecBox_(MakeDialogControl<QGroupBox>(this, 1141, {4, 2, 212, 124})),
      on_(MakeDialogControl<QRadioButton>(this, 1215, {14, 20, 70, 20})),
      off_(MakeDialogControl<QRadioButton>(this, 1140, {90, 20, 70, 20})),
      targetLabel_(MakeDialogControl<QLabel>(this, 1182, {14, 42, 118, 32})),
      target_(MakeDialogControl<CMFCEditWithReturn>(this, 1039, {136, 46, 72, 22})),
      apply_(MakeDialogControl<QPushButton>(this, 1092, {136, 74, 72, 24})),
      powerLabel_(MakeDialogControl<QLabel>(this, 1190, {14, 102, 118, 20})),
      power_(MakeDialogControl<QLabel>(this, 1184, {136, 102, 72, 20})),
      fanBox_(MakeDialogControl<QGroupBox>(this, 1177, {4, 130, 212, 62})),
      fan_(MakeDialogSlider(this, 1409, {14, 148, 194, 20})), fanOff_(new QLabel(this)),
      fanHigh_(MakeDialogControl<QLabel>(this, 1314, {148, 168, 60, 18})), timer_(new QTimer(this)) {
    resize(220, 196);
    setFixedHeight(196);
    // The frames sit behind the controls they hold.
    tecBox_->lower();
    fanBox_->lower();
    tecBox_->setTitle(QStringLiteral("TEC"));
    on_->setText(QStringLiteral("On"));
    off_->setText(QStringLiteral("Off"));
    targetLabel_->setText(QStringLiteral("Target Temperature:"));
    targetLabel_->setWordWrap(true); // the unit makes the label longer than its half of the width
    apply_->setText(QStringLiteral("Apply"));
    powerLabel_->setText(QStringLiteral("Power:"));
    fanBox_->setTitle(QStringLiteral("Fan"));
    fan_->setAccessibleName(QStringLiteral("Fan Speed"));
    fanOff_->setGeometry(14, 168, 60, 18);
    fanOff_->setText(off_->text());
    fanHigh_->setText(QStringLiteral("High"));
    fanHigh_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    power_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AddAnchors({{1141, Anchor::Stretch},
                {1177, Anchor::Stretch},
                {1409, Anchor::Stretch},
                {1215, Anchor::Stretch},
                {1140, Anchor::Stretch},
                {1039, Anchor::RightOfCentre},
                {1184, Anchor::RightOfCentre},
                {1092, Anchor::Right},
                {1182, Anchor::LeftHalf},
                {1190, Anchor::LeftHalf},
                {1314, Anchor::Right}});

    // The clicked signal comes from the user's action and not from setChecked, so the updates
    // below can mark a button without switching the cooler.
    connect(on_, &QRadioButton::clicked, this, [this] { OnSwitchClicked(true); });
    connect(off_, &QRadioButton::clicked, this, [this] { OnSwitchClicked(false); });
    connect(apply_, &QPushButton::clicked, this, &CCameraCoolDlg::ApplyTarget);
    connect(target_, &CMFCEditWithReturn::returnMessage, this, &CCameraCoolDlg::ApplyTarget);
    connect(target_, &QLineEdit::textEdited, this, [this] {
        // Kept apart from the Apply button's state: if the user types a target, switches the
        // cooler off and then on again, OnSwitchClicked can enable Apply once more.
        edited_ = true;
        if (on_->isChecked())
            apply_->setEnabled(true);
    });
    connect(fan_, &QSlider::valueChanged, this, &CCameraCoolDlg::OnFanMoved);
    connect(timer_, &QTimer::timeout, this, &CCameraCoolDlg::OnRefreshTimer);
}

NativeCameraInterface* CCameraCoolDlg::NativeCamera() const {
    return context().sourceKind == int(CameraSourceKind::UsbCamera) ? context().camera : nullptr;
}

bool CCameraCoolDlg::HasCap(std::uint64_t cap) const {
    const NativeCameraInterface* camera = NativeCamera();
    return camera && (camera->model().flags & cap);
}

void CCameraCoolDlg::OnPresetLoaded(bool) {
    OnCameraUpdate();
}

void CCameraCoolDlg::OnCameraUpdate() {
    // The translated label is kept once, at the first update after translation.
    if (keptLabel_.isEmpty() && laidOut()) {
        // The non-empty label also serves as the mark that this block has run, so the timer is
        // started once.
        keptLabel_ = targetLabel_->text();
        UpdateUnitLabel();
        timer_->start(kRefreshMs);
    }
    NativeCameraInterface* camera = NativeCamera();
    bool coolerOn = false, switchable = false, fanEnabled = false;
    int fanSpeed = 0;
    if (camera) {
        if (HasCap(CameraCaps::Fan)) {
            camera->cooling().GetFanSpeed(&fanSpeed);
            fanEnabled = true;
        }
        // Three cases: a cooler with a switch is asked for its state, a cooler without one counts
        // as on with both buttons disabled, and a camera without a cooler shows Off.
        if (HasCap(CameraCaps::Cooler) && HasCap(CameraCaps::CoolerSwitch)) {
            int on = 0;
            camera->cooling().GetCooler(&on);
            coolerOn = on != 0;
            ShowTargetTemperature();
            switchable = true;
        } else if (HasCap(CameraCaps::Cooler)) {
            coolerOn = true;
        }
    }
    fan_->setEnabled(fanEnabled);
    if (fanEnabled) {
        int maximum = 0;
        camera->cooling().GetFanMaxSpeed(&maximum);
        // Both setRange and setValue can emit valueChanged, which OnFanMoved would send to the
        // camera as a new speed. The range goes first, so that the speed is not clamped to the old
        // maximum.
        const QSignalBlocker quiet(fan_);
        fan_->setRange(0, maximum);
        fan_->setValue(fanSpeed);
    }
    (coolerOn ? on_ : off_)->setChecked(true);
    on_->setEnabled(switchable);
    off_->setEnabled(switchable);
    if (!switchable) {
        // Also wipes the temperature that UpdateUnitLabel may have shown above for a camera whose
        // cooler cannot be switched.
        target_->clear();
        target_->setEnabled(false);
    } else {
        target_->setEnabled(coolerOn);
    }
    apply_->setEnabled(false);
    UpdatePowerText();
}

// Builds from the kept label and not from the one on screen, so that repeated unit changes do not
// pile one unit on another.
void CCameraCoolDlg::UpdateUnitLabel() {
    const QString unit = lngx_string(Centigrade() ? "ids_ucelsius" : "ids_ufahrenheit");
    targetLabel_->setText(LabelWithUnit(keptLabel_, unit));
    ShowTargetTemperature();
}

void CCameraCoolDlg::ShowTargetTemperature() {
    NativeCameraInterface* camera = NativeCamera();
    if (!camera)
        return;
    // Tenths of a degree Celsius whatever unit is shown: 250 is 25 degrees Celsius. A failed read
    // is shown as 0 degrees Celsius, converted to the chosen unit.
    short tenths = 0;
    if (camera->cooling().GetTargetTemperature(&tenths) < 0)
        tenths = 0;
    const QSignalBlocker quiet(target_); // a shown value is no edit
    target_->setText(TargetTemperatureText(tenths, Centigrade()));
}

// Without a switch the text is fixed: 100% for a cooler, blank for none. With one it is 0% while
// off, and otherwise the share that CoolerPowerText forms from the present and the maximum
// voltage.
void CCameraCoolDlg::UpdatePowerText() {
    NativeCameraInterface* camera = NativeCamera();
    if (!camera) {
        power_->clear();
        return;
    }
    if (!HasCap(CameraCaps::CoolerSwitch)) {
        power_->setText(HasCap(CameraCaps::Cooler) ? QStringLiteral("100%") : QString());
        return;
    }
    // Starts at 0, so if the read leaves it untouched the text is 0%.
    int on = 0;
    camera->cooling().GetCooler(&on);
    if (!on) {
        power_->setText(QStringLiteral("0%"));
        return;
    }
    int maximum = 0, voltage = 0;
    // If either voltage cannot be read, the last power text stays until a later refresh succeeds.
    if (camera->GetOption(CameraOption::TecMaxVoltage, &maximum) < 0 ||
        camera->GetOption(CameraOption::TecVoltage, &voltage) < 0)
        return;
    if (const std::optional<QString> text = CoolerPowerText(voltage, maximum))
        power_->setText(*text);
}

// Reads the speed back after the cooler is switched, in case the camera changed it, and shows it
// without sending it again.
void CCameraCoolDlg::ShowFanSpeed() {
    NativeCameraInterface* camera = NativeCamera();
    int speed = 0;
    if (camera && HasCap(CameraCaps::Fan) && camera->cooling().GetFanSpeed(&speed) >= 0)
        SetSliderQuietly(fan_, speed);
}

void CCameraCoolDlg::OnSwitchClicked(bool on) {
    NativeCameraInterface* camera = NativeCamera();
    if (!camera || !HasCap(CameraCaps::CoolerSwitch))
        return;
    camera->cooling().PutCooler(on ? 1 : 0);
    target_->setEnabled(on);
    apply_->setEnabled(on && edited_);
    ShowFanSpeed();
    UpdatePowerText();
}

// Reached from the button and from Return. Whatever the outcome, Apply is disabled and the edit
// counts as dealt with; a rejected text stays in the field, and typing again enables Apply while
// the cooler is on.
void CCameraCoolDlg::ApplyTarget() {
    NativeCameraInterface* camera = NativeCamera();
    if (camera && (HasCap(CameraCaps::Cooler) || HasCap(CameraCaps::CoolerSwitch))) {
        const bool celsius = Centigrade();
        const TargetEntry entry = ParseTargetTemperature(target_->text(), celsius);
        switch (entry.result) {
        case TargetEntryResult::Empty:
            break;
        case TargetEntryResult::Invalid:
            target_->setFocus();
            ShowCameraNotice(this, QMessageBox::Warning, lngx_string("ids_inputv"));
            break;
        case TargetEntryResult::OutOfRange: {
            target_->setFocus();
            // The limits are fetched in the unit the user typed in, so the message speaks of the
            // same scale.
            const TargetLimits limits = TargetTemperatureLimits(celsius);
            ShowCameraNotice(this, QMessageBox::Warning,
                             lngx_string("ids_tecoutofrange").arg(limits.lower).arg(limits.upper));
            break;
        }
        case TargetEntryResult::Accepted:
            // The parsed target is already in tenths of a degree Celsius, also when it was typed
            // in Fahrenheit.
            camera->cooling().PutTargetTemperature(short(entry.tenthsCelsius));
            break;
        }
    }
    apply_->setEnabled(false);
    edited_ = false;
}

void CCameraCoolDlg::OnFanMoved(int speed) {
    NativeCameraInterface* camera = NativeCamera();
    if (!camera)
        return;
    // The low 16 bits are sent; a speed of 3 stays 3.
    camera->cooling().PutFanSpeed(speed & 0xFFFF);
    if (!HasCap(CameraCaps::CoolerSwitch))
        return;
    // The cooler is read again after the fan write, so that the buttons follow if the camera
    // switched it. A failed read counts as on.
    int on = 1;
    if (camera->cooling().GetCooler(&on) < 0)
        on = 1;
    (on ? on_ : off_)->setChecked(true);
    target_->setEnabled(on != 0);
}

void CCameraCoolDlg::OnRefreshTimer() {
    const SideBarGroupBox* group = nullptr;
    // Climbs to the nearest enclosing side-bar group. Outside such a group, or in a collapsed one,
    // the camera is not polled for a text nobody sees.
    for (QWidget* up = parentWidget(); up && !group; up = up->parentWidget())
        group = qobject_cast<const SideBarGroupBox*>(up);
    if (!group || group->collapsed())
        return;
    // Without a switch the power text is fixed, so there is nothing to refresh.
    if (HasCap(CameraCaps::CoolerSwitch))
        UpdatePowerText();
}
