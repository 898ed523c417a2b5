/*
 * Drives the focus motor of cameras with autofocus: automatic or manual mode, one push, conjugate
 * calibration, and a position set by slider, step buttons or typed entry. OnCameraUpdate reads the
 * focus range first, and the other methods compute from that stored range. The slider holds the
 * highest position minus the motor position, so each path between the two converts with the same
 * subtraction. Writes go through WritePosition or SetMode, and a refusal by the camera makes the
 * group read its state again. Movements reported by the camera come in through OnNetParam.
 */
#include "camera/ui/camera_af_dlg.h"

#include "camera/ui/dialog_radio_row.h"
#include "camera/ui/focus_entry_dlg.h"
#include "platform/camera_source_kind.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <cstdint>

namespace {

// These numbers are written to the camera as its focus mode, unlike the two places below, which
// are indexes into the radio row.
constexpr int kManualMode = 0, kAutoMode = 1, kOnePushMode = 2, kCalibrationMode = 3;
constexpr int kAutoPlace = 0, kManualPlace = 1;
// A button has to be held this long before it repeats, so an ordinary click moves the motor by a
// single step.
constexpr int kRepeatDelayMs = 1000;

QLabel* Value(QWidget* parent, int id, const QRect& place, Qt::Alignment align) {
    QLabel* label = MakeDialogControl<QLabel>(parent, id, place);
    label->setAlignment(align | Qt::AlignVCenter);
    return label;
}

// A value that reads as text and takes a click.
QPushButton* ValueButton(QWidget* parent, int id, const QRect& place, bool right) {
    auto* button = MakeDialogControl<QPushButton>(parent, id, place);
    button->setFlat(true);
    button->setStyleSheet(right ? QStringLiteral("text-align: right") : QStringLiteral("text-align: left"));
    return button;
}

QPushButton* Button(QWidget* parent, int id, const QRect& place, const QString& text) {
    auto* button = MakeDialogControl<QPushButton>(parent, id, place);
    button->setText(text);
    return button;
}

} // namespace

CCameraAfDlg::CCameraAfDlg(const CameraContext& context)
    : CCameraBaseDlg(context), onePush_(Button(this, 1570, {8, 28, 85, 24}, QStringLiteral("One Push"))),
      calibrate_(Button(this, 1556, {8, 56, 174, 24}, QStringLiteral("Conjugate Calibration"))),
      slider_(MakeDialogControl<QSlider>(this, 1585, {150, 110, 24, 120})),
      plus_(Button(this, 1092, {150, 84, 24, 22}, QStringLiteral("+"))),
      minus_(Button(this, 1101, {150, 234, 24, 22}, QStringLiteral("-"))),
      highest_(Value(this, 1604, {96, 110, 50, 18}, Qt::AlignRight)),
      lowest_(Value(this, 1605, {96, 212, 50, 18}, Qt::AlignRight)),
      farDistance_(Value(this, 1581, {8, 110, 80, 18}, Qt::AlignLeft)),
      nearDistance_(Value(this, 1582, {8, 212, 80, 18}, Qt::AlignLeft)),
      distance_(ValueButton(this, 1600, {8, 158, 80, 22}, false)),
      position_(ValueButton(this, 1602, {96, 158, 50, 22}, true)) {
    distance_->setAccessibleName(QStringLiteral("Focus Distance"));
    position_->setAccessibleName(QStringLiteral("Focus Position Value"));
    resize(190, 262);
    setFixedHeight(262);
    // The places run opposite to the modes: place 0 is Auto, which is mode 1, and place 1 is
    // Manual, which is mode 0.
    modes_ = MakeRadioRow(this, {{1586, QStringLiteral("Auto")}, {1587, QStringLiteral("Manual")}}, 8, 4, 87,
                          [this](int place) { SetMode(place == kAutoPlace ? kAutoMode : kManualMode); });
    slider_->setOrientation(Qt::Vertical);
    slider_->setAccessibleName(QStringLiteral("Focus Position"));
    for (QPushButton* button : {plus_, minus_}) {
        // With auto-repeat Qt emits clicked again and again while the button is held, so Nudge
        // needs no timer.
        button->setAutoRepeat(true);
        button->setAutoRepeatDelay(kRepeatDelayMs);
    }
    AddAnchors({{1581, Anchor::None},
                {1585, Anchor::Right},
                {1092, Anchor::Right},
                {1101, Anchor::Right},
                {1600, Anchor::None},
                {1604, Anchor::Right},
                {1605, Anchor::Right},
                {1602, Anchor::Right},
                {1556, Anchor::Stretch}});
    connect(onePush_, &QPushButton::clicked, this, [this] { SetMode(kOnePushMode); });
    connect(calibrate_, &QPushButton::clicked, this, [this] { SetMode(kCalibrationMode); });
    // Connected to the release, so a drag sends the motor one target at its end and not one for
    // each pixel passed.
    connect(slider_, &QSlider::sliderReleased, this,
            [this] { WritePosition(range_.highest - slider_->value()); });
    // The signs look reversed because Nudge counts in slider values. In a range of 0 to 1000 at
    // position 300 the slider stands at 700; plus makes it 699, which is position 301.
    connect(plus_, &QPushButton::clicked, this, [this] { Nudge(-1); });
    connect(minus_, &QPushButton::clicked, this, [this] { Nudge(1); });
    connect(distance_, &QPushButton::clicked, this, &CCameraAfDlg::OnDistance);
    connect(position_, &QPushButton::clicked, this, &CCameraAfDlg::OnPosition);
}

NativeCameraInterface* CCameraAfDlg::Camera() const {
    // Null for other sources and for cameras without autofocus, so callers need just this one
    // test.
    const CameraContext& c = context();
    if (c.sourceKind != int(CameraSourceKind::UsbCamera) || !c.camera ||
        !(c.camera->model().flags & CameraCaps::Autofocus))
        return nullptr;
    return c.camera;
}

void CCameraAfDlg::ShowFocusPosition(int position) {
    distance_->setText(FocusDistanceText(range_, position));
    position_->setText(QString::number(position));
}

// Covers the one push button too. OnCameraUpdate corrects that button afterwards for cameras that
// have no focus modes.
void CCameraAfDlg::EnableManual(bool on) {
    EnableControls({slider_, plus_, minus_, distance_, position_, onePush_}, on);
}

void CCameraAfDlg::OnCameraUpdate() {
    NativeCameraInterface* camera = Camera();
    // A failed range read is treated like a missing camera. The range is then cleared, as the call
    // may have filled part of it and the old numbers may belong to another camera.
    if (!camera || camera->focus().GetFocusRange(&range_.highest, &range_.lowest, &range_.distanceAtHighestUm,
                                                 &range_.distanceAtLowestUm) < 0) {
        range_ = {};
        distance_->setText(QString());
        position_->setText(QString());
        farDistance_->setText(QStringLiteral("mm"));
        nearDistance_->setText(QStringLiteral("mm"));
        highest_->setText(QStringLiteral("0"));
        lowest_->setText(QStringLiteral("0"));
        EnableManual(false);
        EnableRadios(modes_, false);
        calibrate_->setEnabled(false);
        return;
    }
    highest_->setText(QString::number(range_.highest));
    lowest_->setText(QString::number(range_.lowest));
    farDistance_->setText(FocusDistanceText(range_, range_.highest));
    nearDistance_->setText(FocusDistanceText(range_, range_.lowest));
    // The limits must be in place before the position is shown further down, or the slider would
    // clamp it to the previous range.
    SetSliderRangeQuietly(slider_, range_.lowest, range_.highest);
    const bool modes = (camera->model().flags & CameraCaps::FocusModes) != 0;
    int mode = kManualMode;
    // A camera without focus modes is not asked and counts as manual. An unreadable mode becomes
    // -1, which also leaves the manual controls usable.
    if (modes && camera->GetOption(CameraOption::FocusMode, &mode) < 0)
        mode = -1;
    const bool automatic = modes && mode == kAutoMode;
    EnableManual(!automatic);
    // Has to follow EnableManual, which switches this button together with the manual controls and
    // knows nothing of the camera's modes.
    onePush_->setEnabled(modes && !automatic);
    EnableRadios(modes_, true);
    // Must come after EnableRadios, which would enable Auto again. Manual stays available on a
    // camera without focus modes.
    modes_[kAutoPlace]->setEnabled(modes);
    CheckRadio(modes_, automatic ? kAutoPlace : kManualPlace);
    calibrate_->setEnabled(true);
    int position = 0;
    if (camera->GetOption(CameraOption::FocusPosition, &position) >= 0) {
        SetSliderQuietly(slider_, range_.highest - position);
        ShowFocusPosition(position);
    }
}

void CCameraAfDlg::SetMode(int mode) {
    NativeCameraInterface* camera = Camera();
    if (!camera)
        return;
    const bool modes = (camera->model().flags & CameraCaps::FocusModes) != 0;
    // Without focus modes the write is skipped except for the calibration, so choosing Manual
    // there changes the controls alone.
    if ((modes || mode == kCalibrationMode) && camera->PutOption(CameraOption::FocusMode, mode) < 0) {
        OnCameraUpdate(); // the group shows what the camera kept
        return;
    }
    EnableManual(mode != kAutoMode);
    // Calibration has no radio button of its own. Manual is checked so that the row agrees with
    // the manual controls just enabled.
    if (mode == kCalibrationMode)
        CheckRadio(modes_, kManualPlace);
}

void CCameraAfDlg::WritePosition(int position) {
    NativeCameraInterface* camera = Camera();
    if (!camera)
        return;
    // Callers have already moved the slider, so after a refusal the state is read again to bring
    // it back to the camera's position.
    if (camera->PutOption(CameraOption::FocusPosition, position) < 0) {
        OnCameraUpdate();
        return;
    }
    ShowFocusPosition(position);
}

void CCameraAfDlg::Nudge(int delta) {
    const int s = slider_->value() + delta;
    // Checked in slider values before anything is sent. In a range of 0 to 1000, plus at slider
    // value 0 would give -1 and is dropped, which also ends the effect of a held button.
    if (s < range_.lowest || s > range_.highest)
        return; // at an end of the travel
    SetSliderQuietly(slider_, s);
    WritePosition(range_.highest - s);
}

void CCameraAfDlg::OnNetParam(int id, long long) {
    NativeCameraInterface* camera = Camera();
    int position = 0;
    // Ignores other events, and also a move the slider already shows. The echo of the dialog's own
    // write therefore leaves the texts alone, including a typed distance kept by OnDistance.
    if (id != int(CameraEventCode::FocusMoved) || !camera ||
        camera->GetOption(CameraOption::FocusPosition, &position) < 0 ||
        slider_->value() == range_.highest - position)
        return;
    SetSliderQuietly(slider_, range_.highest - position);
    ShowFocusPosition(position);
}

void CCameraAfDlg::OnDistance() {
    if (!Camera())
        return;
    const int position = range_.highest - slider_->value();
    const int lowUm = range_.distanceAtLowestUm, highUm = range_.distanceAtHighestUm;
    const int travel = range_.highest - range_.lowest;
    // Interpolates the distance linearly between the two ends. For positions 0 to 1000 and
    // distances 5000 to 25000, position 300 gives 5000 + 300 * 20000 / 1000 = 11000. The product
    // is formed in 64 bits because large ranges would overflow an int, and a travel of zero takes
    // an end value instead of dividing.
    const int um = position <= range_.lowest ? lowUm
                   : position >= range_.highest || travel == 0
                       ? highUm
                       : lowUm + int(std::int64_t(position - range_.lowest) * (highUm - lowUm) / travel);
    // The distance may fall as the position rises, so the limits are sorted before the entry
    // dialog gets them.
    CAf1Dlg dialog(std::min(lowUm, highUm), std::max(lowUm, highUm), um, distance_->text(), this);
    if (FocusEntryRunner()(dialog) != QDialog::Accepted)
        return;
    distance_->setText(dialog.text());
    // The same distance in micrometres keeps the typed text but does not move the motor.
    if (dialog.result() == um)
        return;
    // Converts back to a motor step. WritePosition then shows the distance of that step, so the
    // typed text has to be set again after it.
    const int moved = FocusPositionForDistance(range_, dialog.result());
    SetSliderQuietly(slider_, range_.highest - moved);
    WritePosition(moved);
    distance_->setText(dialog.text()); // the typed distance, not the motor step's
}

void CCameraAfDlg::OnPosition() {
    if (!Camera())
        return;
    const int position = range_.highest - slider_->value();
    CAf2Dlg dialog(range_.lowest, range_.highest, position, this);
    // Cancelling, or confirming the current position, sends nothing to the camera.
    if (FocusEntryRunner()(dialog) != QDialog::Accepted || dialog.result() == position)
        return;
    SetSliderQuietly(slider_, range_.highest - dialog.result());
    WritePosition(dialog.result());
}
