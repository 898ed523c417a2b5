/*
 * Turns clicks on four checkable angle buttons into rotation requests and reads the camera back,
 * so that the checked button is the angle the camera really holds. Requests pass through
 * ApplyRotation to the test applier when one is set, otherwise to the current camera window.
 * Reading runs the other way, from the camera's rotation option through CurrentAngle to ShowAngle.
 * Camera updates and preset loads refresh both the enabled and the checked state, while activity
 * changes touch the enabled state alone.
 */
#include "camera/ui/camera_rotate_dlg.h"

#include "camera/rotation_buttons.h"
#include "camera/ui/camera_window.h"
#include "camera/ui/dialog_controls.h"
#include "platform/camera_source_kind.h"
#include "sdk/lngx/lngx.h"

#include <QButtonGroup>
#include <QToolButton>

namespace {

constexpr std::array<int, 4> kButtonIds = {1197, 1207, 1206, 1029};
constexpr int kButtonWidth = 44; // four side by side in the narrowest pane

// A function-local static is built on first use, and the setter and the helpers below share the
// one object. An empty function means that the camera window does the rotating.
CCameraRotateDlg::RotationApplier& Applier() {
    static CCameraRotateDlg::RotationApplier applier;
    return applier;
}

void ApplyRotation(unsigned degrees, bool force) {
    if (Applier()) {
        Applier()(degrees, force);
        return;
    }
    if (CameraWindowController* window = CameraWindowController::Current())
        window->ApplyRotation(degrees, force);
}

// Whether the main window's current camera window shows a native camera.
bool CurrentWindowHasNativeCamera() {
    if (Applier())
        return true;
    const CameraWindowController* window = CameraWindowController::Current();
    return window && window->session().sourceKind == int(CameraSourceKind::UsbCamera) &&
           window->session().camera;
}

} // namespace

void CCameraRotateDlg::SetRotationApplierForTesting(RotationApplier applier) {
    Applier() = std::move(applier);
}

CCameraRotateDlg::CCameraRotateDlg(const CameraContext& context) : CCameraBaseDlg(context) {
    resize(220, 32);
    setFixedHeight(32);
    // The buttons show the camera's angle; the group only reports clicks and checks nothing itself.
    auto* group = new QButtonGroup(this);
    // An exclusive group refuses to uncheck its checked button, but ShowAngle must be able to
    // leave all four unchecked when no button matches the angle.
    group->setExclusive(false);
    const QString degree = lngx_string("ids_anglesym1");
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        // The step is 48 pixels, so the last button starts at 8 + 3 * 48 = 152 and ends at 196,
        // inside the 220 of the group.
        QToolButton* button = MakeDialogControl<QToolButton>(
            this, kButtonIds[i], {8 + int(i) * (kButtonWidth + 4), 4, kButtonWidth, 24});
        button->setCheckable(true);
        button->setText(QString::number(kRotationAngles[i]) + degree);
        group->addButton(button, int(i));
        buttons_[i] = button;
    }
    connect(group, &QButtonGroup::idClicked, this, [this](int index) {
        if (NativeCamera())
            ApplyRotation(kRotationAngles[std::size_t(index)], false);
        // The click has already toggled the button, so the checks are set again from the camera in
        // either case; a press on the current angle would otherwise leave its button unchecked.
        ShowAngle();
    });
}

NativeCameraInterface* CCameraRotateDlg::NativeCamera() const {
    return context().sourceKind == int(CameraSourceKind::UsbCamera) ? context().camera : nullptr;
}

int CCameraRotateDlg::CurrentAngle() const {
    int angle = 0;
    NativeCameraInterface* camera = NativeCamera();
    if (!camera || camera->GetOption(CameraOption::Rotation, &angle) < 0)
        return -1;
    return angle;
}

void CCameraRotateDlg::ShowAngle() {
    const int checked = RotationButtonIndex(CurrentAngle());
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const QSignalBlocker quiet(buttons_[i]);
        buttons_[i]->setChecked(int(i) == checked);
    }
}

void CCameraRotateDlg::OnCameraUpdate() {
    const bool native = NativeCamera() != nullptr;
    for (QToolButton* button : buttons_)
        button->setEnabled(native);
    ShowAngle();
}

void CCameraRotateDlg::OnPresetLoaded(bool) {
    OnCameraUpdate();
    const int angle = CurrentAngle();
    // The angle was just read from the camera, so only a forced request makes the window turn its
    // picture to it.
    if (angle >= 0 && CurrentWindowHasNativeCamera())
        ApplyRotation(unsigned(angle), true);
}

void CCameraRotateDlg::OnActivityFlags(bool, std::uint32_t bits) {
    if (!NativeCamera() || !(bits & kRotationWatchedActivity))
        return;
    const bool triggerRunActive = false; // no software-trigger run exists yet
    // The decision uses the whole activity word; the changed bits only tell whether it is due.
    const std::array<bool, 4> enabled =
        RotationButtonsEnabled(CurrentAngle(), context().activityFlags, triggerRunActive);
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setEnabled(enabled[i]);
}
