/*
 * Shows and sets the negative picture and, when built with it, the tone mapping of a camera.
 * OnCameraUpdate enables the controls for the current source and calls Read, which copies the
 * camera's values into them. A click writes straight to the camera, and a refused write calls Read
 * again so that the controls return to the camera's state. Nothing is cached: the camera is looked
 * up from the context at each use.
 */
#include "camera/ui/camera_misc_dlg.h"

#include "camera/ui/dialog_controls.h"
#include "platform/camera_source_kind.h"
#include "sdk/lngx/lngx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kNegativeId = 1351;
constexpr int kDefaultsId = 1352;
constexpr int kToneMappingId = 1143;
// The list's entries and the option value of each.
constexpr struct {
    const char* key;
    int value;
} kToneEntries[] = {{"ids_log", 2}, {"ids_poly", 1}, {"ids_dis", 0}};
constexpr int kLogValue = 2;

// Turns an option value into its position in kToneEntries, which runs the other way round: value 2
// is entry 0 and value 0 is entry 2. Any other value also shows entry 0. Keep this in step with
// the table.
int ToneEntryOf(int value) {
    return value == 0 ? 2 : value == 1 ? 1 : 0;
}

} // namespace

CCameraMiscNativeDlg::CCameraMiscNativeDlg(const CameraContext& context, bool toneMapping)
    : CCameraBaseDlg(context), negative_(MakeDialogControl<QCheckBox>(this, kNegativeId, {8, 4, 90, 22})),
      defaults_(MakeDialogControl<QPushButton>(this, kDefaultsId, {100, 3, 82, 24})) {
    negative_->setText(QStringLiteral("Negative"));
    defaults_->setText(QStringLiteral("Defaults"));
    int height = 32;
    // Without tone mapping the pointer stays null, so every later use has to check it first.
    if (toneMapping) {
        toneMapping_ = MakeDialogControl<QComboBox>(this, kToneMappingId, {8, 50, 174, 22});
        auto* caption = new QLabel(QStringLiteral("Tone Mapping:"), this);
        caption->setGeometry(8, 30, 174, 18);
        caption->setBuddy(toneMapping_);
        for (const auto& entry : kToneEntries)
            toneMapping_->addItem(lngx_string(entry.key), entry.value);
        toneMapping_->setCurrentIndex(0);
        // The activated signal comes only from a choice by the user, so setting the index in Read
        // does not write back to the camera.
        connect(toneMapping_, &QComboBox::activated, this, &CCameraMiscNativeDlg::OnToneMapping);
        height = 78;
    }
    resize(190, height);
    setFixedHeight(height);
    AddAnchors({{kDefaultsId, Anchor::Right}, {kToneMappingId, Anchor::Stretch}});
    connect(negative_, &QCheckBox::clicked, this, &CCameraMiscNativeDlg::OnNegative);
    connect(defaults_, &QPushButton::clicked, this, &CCameraMiscNativeDlg::Defaults);
}

NativeCameraInterface* CCameraMiscNativeDlg::Camera() const {
    const int kind = context().sourceKind;
    const bool served =
        kind == int(CameraSourceKind::UsbCamera) || kind == int(CameraSourceKind::NetworkCamera);
    return served ? context().camera : nullptr;
}

// Narrower than Camera(): tone mapping goes through GetOption and PutOption, used here for USB
// cameras alone.
NativeCameraInterface* CCameraMiscNativeDlg::Native() const {
    return context().sourceKind == int(CameraSourceKind::UsbCamera) ? context().camera : nullptr;
}

void CCameraMiscNativeDlg::OnCameraUpdate() {
    const bool usable = Camera() != nullptr;
    EnableControls({negative_, defaults_}, usable);
    if (toneMapping_)
        toneMapping_->setEnabled(usable);
    // Comes last because Read disables tone mapping again when the option cannot be read, as for a
    // network camera.
    Read();
}

void CCameraMiscNativeDlg::Read() {
    NativeCameraInterface* camera = Camera();
    if (!camera)
        return;
    int on = 0;
    if (camera->picture().GetNegative(&on) >= 0)
        negative_->setChecked(on != 0);
    if (!toneMapping_)
        return;
    int value = 0;
    const bool read = Native() && Native()->GetOption(CameraOption::ToneMapping, &value) >= 0;
    toneMapping_->setEnabled(read);
    if (read)
        toneMapping_->setCurrentIndex(ToneEntryOf(value));
}

void CCameraMiscNativeDlg::OnNegative(bool on) {
    if (NativeCameraInterface* camera = Camera(); camera && camera->picture().PutNegative(on ? 1 : 0) < 0)
        Read(); // the box shows what the camera kept
}

// The entry's stored data is sent, not its index: choosing entry 0 writes the value 2.
void CCameraMiscNativeDlg::OnToneMapping(int index) {
    NativeCameraInterface* camera = Native();
    if (camera && index >= 0 &&
        camera->PutOption(CameraOption::ToneMapping, toneMapping_->itemData(index).toInt()) < 0)
        Read();
}

void CCameraMiscNativeDlg::Defaults() {
    NativeCameraInterface* camera = Camera();
    if (!camera)
        return;
    camera->picture().PutNegative(0);
    negative_->setChecked(false);
    // The list moves to its default only if the camera accepted the value; otherwise it keeps
    // showing the earlier choice.
    if (toneMapping_ && Native() && Native()->PutOption(CameraOption::ToneMapping, kLogValue) >= 0)
        toneMapping_->setCurrentIndex(ToneEntryOf(kLogValue));
}
