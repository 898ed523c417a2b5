/*
 * Builds a row of widgets for each control the device answers for, and sends each change straight
 * to the device. The constructor first lets AddRow probe the controls one by one, then lays out
 * the rows that were kept. After that, a moved slider or a toggled box runs Apply, which writes to
 * the device and then lets ShowValue bring the row's widgets in line. The controls object is held
 * by reference, so it must outlive the dialog.
 */
#include "sdk/capture/ui/device_properties_dialog.h"

#include "sdk/lngx/lngx.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

DevicePropertiesDialog::DevicePropertiesDialog(VideoDeviceControls& controls, QWidget* parent)
    : QDialog(parent), controls_(controls) {
    setObjectName(QStringLiteral("DevicePropertiesDialog"));
    setWindowTitle(lngx_string("ids_devproperties"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setColumnMinimumWidth(1, 220);
    layout->addLayout(grid);
    // The order of these calls is the order of the rows on screen. A control that cannot be ranged
    // or read adds nothing, so the grid has no gaps.
    AddRow(true, CameraControlId::Exposure, "ids_vdp_exposure");
    AddRow(true, CameraControlId::AutoExposurePriority, "ids_vdp_lowlight");
    AddRow(false, VideoAmpId::Brightness, "ids_vdp_brightness");
    AddRow(false, VideoAmpId::Contrast, "ids_vdp_contrast");
    AddRow(false, VideoAmpId::Hue, "ids_vdp_hue");
    AddRow(false, VideoAmpId::Saturation, "ids_vdp_saturation");
    AddRow(false, VideoAmpId::Sharpness, "ids_vdp_sharpness");
    AddRow(false, VideoAmpId::Gamma, "ids_vdp_gamma");
    AddRow(false, VideoAmpId::WhiteBalance, "ids_vdp_whitebalance");
    AddRow(false, VideoAmpId::BacklightCompensation, "ids_vdp_backlight");
    AddRow(false, VideoAmpId::Gain, "ids_vdp_gain");
    int line = 0;
    for (const Row& row : rows_) {
        grid->addWidget(row.label, line, 0);
        grid->addWidget(row.slider, line, 1);
        grid->addWidget(row.value, line, 2);
        if (row.automatic)
            grid->addWidget(row.automatic, line, 3);
        ++line;
    }
    // With no usable control the dialog still opens, showing one line of text and a disabled
    // Default button.
    if (rows_.empty())
        layout->addWidget(new QLabel(lngx_string("ids_vdp_none")));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QPushButton* defaults = buttons->addButton(lngx_string("ids_vdp_default"), QDialogButtonBox::ResetRole);
    defaults->setObjectName(QStringLiteral("default"));
    defaults->setEnabled(!rows_.empty());
    layout->addWidget(buttons);
    // A button with ResetRole triggers neither accepted nor rejected, so it needs its own
    // connection; Close arrives as rejected.
    connect(defaults, &QPushButton::clicked, this, &DevicePropertiesDialog::RestoreDefaults);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Camera and amplifier ids are separate sets, so the row's flag decides which getter the id
// belongs to.
int DevicePropertiesDialog::Get(const Row& row, int* value, int* flags) {
    return row.cameraControl ? controls_.GetCameraControl(row.id, value, flags)
                             : controls_.GetVideoAmp(row.id, value, flags);
}

void DevicePropertiesDialog::AddRow(bool cameraControl, int id, const char* textKey) {
    Row row;
    row.cameraControl = cameraControl;
    row.id = id;
    const int ranged = cameraControl ? controls_.CameraControlRange(id, &row.range)
                                     : controls_.VideoAmpRange(id, &row.range);
    if (ranged < 0 || row.range.maximum < row.range.minimum)
        return; // the device lacks the control
    // Range and current state must both be readable before any widget is made, so an early return
    // leaves nothing behind in the dialog.
    int value = row.range.defaultValue, flags = VideoControlFlag::Manual;
    if (Get(row, &value, &flags) < 0)
        return;
    // The prefix keeps equal ids of the two sets apart: id 3 gives "camera3" or "amp3", and its
    // box "camera3auto".
    const QString name = QStringLiteral("%1%2").arg(cameraControl ? "camera" : "amp").arg(id);
    row.label = new QLabel(lngx_string(textKey), this);
    row.slider = new QSlider(Qt::Horizontal, this);
    row.slider->setObjectName(name);
    // The range goes in before the value, because a slider clamps its value to the range it has at
    // that moment.
    row.slider->setRange(row.range.minimum, row.range.maximum);
    // A step of 0 or less from the driver becomes 1, so the arrow keys still move the slider; a
    // page is ten steps.
    row.slider->setSingleStep(std::max(1, row.range.step));
    row.slider->setPageStep(std::max(1, row.range.step) * 10);
    row.slider->setValue(value);
    row.value = new QLabel(this);
    row.value->setMinimumWidth(48);
    if (row.range.capabilities & VideoControlFlag::Auto) {
        row.automatic = new QCheckBox(lngx_string("ids_vdp_auto"), this);
        row.automatic->setObjectName(name + QStringLiteral("auto"));
        row.automatic->setChecked(flags & VideoControlFlag::Auto);
    }
    rows_.push_back(row);
    // The handlers keep an index and not a reference, since a later push_back may move the rows.
    // Connecting only after the value and box are set means that opening the dialog writes nothing
    // to the device.
    const std::size_t index = rows_.size() - 1;
    connect(row.slider, &QSlider::valueChanged, this, [this, index] { Apply(rows_[index]); });
    if (row.automatic)
        connect(row.automatic, &QCheckBox::toggled, this, [this, index] { Apply(rows_[index]); });
    ShowValue(rows_.back());
}

// The slider's value is passed along in automatic mode too; the flags tell the device which mode
// is meant.
void DevicePropertiesDialog::Apply(const Row& row) {
    const bool automatic = row.automatic && row.automatic->isChecked();
    const int flags = automatic ? VideoControlFlag::Auto : VideoControlFlag::Manual;
    const int value = row.slider->value();
    if (row.cameraControl)
        controls_.SetCameraControl(row.id, value, flags);
    else
        controls_.SetVideoAmp(row.id, value, flags);
    ShowValue(row);
}

// The slider is locked while the box is checked, and the number shown is the slider's position,
// not a fresh reading from the device.
void DevicePropertiesDialog::ShowValue(const Row& row) {
    const bool automatic = row.automatic && row.automatic->isChecked();
    row.slider->setEnabled(!automatic);
    row.value->setText(QString::number(row.slider->value()));
}

void DevicePropertiesDialog::RestoreDefaults() {
    for (const Row& row : rows_) {
        // Signals are blocked so that each row is written once, by the Apply below, when slider
        // and box are both in place. Otherwise the slider's change would be sent while the box
        // might still say Auto.
        const QSignalBlocker blockSlider(row.slider);
        row.slider->setValue(row.range.defaultValue);
        if (row.automatic) {
            const QSignalBlocker blockBox(row.automatic);
            row.automatic->setChecked(false);
        }
        Apply(row);
    }
}
