/*
 * Shows a USB camera's digital binning as two radio rows and sends a change on as one option
 * value. That value holds both the factor and the method, so a click in one row also reads the
 * other. Readings come straight from the camera, while choices go through Apply to a stored
 * applier or, without one, to the current camera window.
 */
#include "camera/ui/camera_binning_dlg.h"

#include "camera/output_format_rules.h"
#include "camera/trigger_state.h"
#include "camera/ui/camera_window.h"
#include "camera/ui/dialog_radio_row.h"
#include "platform/activity_flags.h"
#include "platform/camera_source_kind.h"

#include <QLabel>

namespace {

constexpr std::uint32_t kWatchedActivity = 0xE97;
// Each bit here is also in the watched mask, so a change that can lock or free the factor row gets
// past the early return in OnActivityFlags.
constexpr std::uint32_t kBlockingActivity = 0xE15;
constexpr int kAveragePlace = 1;

CCameraBinningDlg::Applier& StoredApplier() {
    static CCameraBinningDlg::Applier applier;
    return applier;
}

// A stored applier takes precedence over the window. With neither, the choice is dropped.
void Apply(unsigned value, bool force) {
    if (StoredApplier()) {
        StoredApplier()(value, force);
        return;
    }
    if (CameraWindowController* window = CameraWindowController::Current())
        window->ApplyBinning(value, force);
}

int CheckedPlace(const std::vector<QRadioButton*>& buttons) {
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return int(i);
    return -1;
}

QLabel* Heading(QWidget* parent, int id, const QString& text, int top) {
    QLabel* label = MakeDialogControl<QLabel>(parent, id, {8, top, 174, 16});
    label->setText(text);
    return label;
}

} // namespace

void CCameraBinningDlg::SetApplier(Applier applier) {
    StoredApplier() = std::move(applier);
}

CCameraBinningDlg::CCameraBinningDlg(const CameraContext& context) : CCameraBaseDlg(context) {
    resize(190, 88);
    setFixedHeight(88);
    Heading(this, 1177, QStringLiteral("Number"), 2);
    // The row reports places from 0, so places 0 to 3 become factors 1 to 4.
    factors_ = MakeRadioRow(this,
                            {{1197, QStringLiteral("1")},
                             {1207, QStringLiteral("2")},
                             {1206, QStringLiteral("3")},
                             {1029, QStringLiteral("4")}},
                            8, 20, 44, [this](int place) { OnFactor(place + 1); });
    Heading(this, 1141, QStringLiteral("Method"), 44);
    methods_ = MakeRadioRow(this, {{1557, QStringLiteral("Additive")}, {1558, QStringLiteral("Average")}}, 8,
                            62, 87, [this](int place) { OnMethod(place == kAveragePlace); });
    AddAnchors({{1141, Anchor::Stretch}, {1177, Anchor::Stretch}});
}

NativeCameraInterface* CCameraBinningDlg::Native() const {
    return context().sourceKind == int(CameraSourceKind::UsbCamera) ? context().camera : nullptr;
}

// The low four bits are the factor: 3 with the average bit set checks place 2, the button "3", and
// Average.
void CCameraBinningDlg::ShowValue(int value) {
    CheckRadio(factors_, (value & 0xF) - 1);
    CheckRadio(methods_, (value & CameraOption::kBinningAverage) ? kAveragePlace : 0);
}

void CCameraBinningDlg::OnCameraUpdate() {
    NativeCameraInterface* camera = Native();
    if (!camera) {
        EnableRadios(factors_, false);
        EnableRadios(methods_, false);
        return;
    }
    int value = 1;
    // A failed read leaves both rows as they were.
    if (camera->GetOption(CameraOption::Binning, &value) < 0)
        return;
    EnableRadios(factors_, true);
    EnableRadios(methods_, true);
    ShowValue(value);
}

void CCameraBinningDlg::OnFactor(int factor) {
    Apply(unsigned(BinningOptionValue(factor, CheckedPlace(methods_) == kAveragePlace)), false);
}

void CCameraBinningDlg::OnMethod(bool average) {
    Apply(unsigned(BinningOptionValue(CheckedPlace(factors_) + 1, average)), false);
}

void CCameraBinningDlg::OnActivityFlags(bool, std::uint32_t bits) {
    if (!Native() || !(bits & kWatchedActivity))
        return;
    // The bits passed in only tell what changed; whether the row is locked comes from the
    // context's current flags and the trigger state. The method row is not affected.
    const bool triggerRun = CurrentTriggerState().runState != 0;
    EnableRadios(factors_, !triggerRun && !(context().activityFlags & kBlockingActivity));
}

void CCameraBinningDlg::OnPresetLoaded(bool) {
    NativeCameraInterface* camera = Native();
    if (!camera)
        return;
    int value = 1;
    camera->GetOption(CameraOption::Binning, &value);
    ShowValue(value);
    // The value was just read from the camera, so it is sent with force set: the window has to
    // take it over although the camera already reports it.
    Apply(unsigned(value), true);
}
