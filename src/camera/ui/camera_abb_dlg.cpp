/*
 * Shows and sets a camera's black-balance offsets through one slider per colour channel, or a
 * single one for monochrome. Camera updates and loaded presets refresh the range, the enabled
 * state and the values, while a slider move writes all three channels at once. The one push
 * finishes through a callback that is relayed to the interface thread before any control is
 * touched. Its result and the defaults are both read back from the camera, so the dialog shows
 * what the camera holds.
 */
#include "camera/ui/camera_abb_dlg.h"

#include "camera/camera_thread_relay.h"
#include "camera/ui/dialog_controls.h"
#include "platform/camera_source_kind.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace {

// Both id arrays are indexed by channel, in the order red, green, blue.
constexpr int kSliderIds[3] = {1451, 1452, 1453};
constexpr int kValueIds[3] = {1454, 1455, 1456};
constexpr int kGreen = 1;

} // namespace

// self_ is created here so that a camera callback can copy the shared pointer without touching the
// dialog or the QPointer inside it.
CCameraAbbDlg::CCameraAbbDlg(const CameraContext& context, bool colour)
    : CCameraBaseDlg(context), colour_(colour), self_(std::make_shared<const QPointer<CCameraAbbDlg>>(this)) {
    CameraThreadRelay::Instance(); // made here, on the interface thread
    const char* captions[3] = {"Red:", "Green:", "Blue:"};
    int y = 4;
    for (int c = 0; c < 3; ++c) {
        // A monochrome dialog fills the green place alone. The other slider and label pointers
        // stay null, which is why later loops test them.
        if (!colour && c != kGreen)
            continue;
        auto* caption = new QLabel(QString::fromLatin1(colour ? captions[c] : "Value:"), this);
        caption->setGeometry(8, y, 50, 20);
        sliders_[c] = MakeDialogSlider(this, kSliderIds[c], {58, y, 118, 20});
        sliders_[c]->setAccessibleName(caption->text());
        values_[c] = MakeDialogControl<QLabel>(this, kValueIds[c], {178, y, 36, 20});
        values_[c]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        values_[c]->setText(QStringLiteral("0"));
        connect(sliders_[c], &QSlider::valueChanged, this, [this, c](int value) { OnSliderMoved(c, value); });
        y += 26;
    }
    onePush_ = MakeDialogControl<QPushButton>(this, 1566, {8, y, 100, 24});
    onePush_->setText(QStringLiteral("Black Balance"));
    defaults_ = MakeDialogControl<QPushButton>(this, 1568, {112, y, 100, 24});
    defaults_->setText(QStringLiteral("Defaults"));
    y += 30;
    resize(220, y);
    setFixedHeight(y);
    AddAnchors({{1566, Anchor::LeftHalf},
                {1568, Anchor::RightHalf},
                {1451, Anchor::Stretch},
                {1452, Anchor::Stretch},
                {1453, Anchor::Stretch},
                {1454, Anchor::Right},
                {1455, Anchor::Right},
                {1456, Anchor::Right}});
    connect(onePush_, &QPushButton::clicked, this, &CCameraAbbDlg::OnOnePush);
    connect(defaults_, &QPushButton::clicked, this, &CCameraAbbDlg::OnDefaults);
}

NativeCameraInterface* CCameraAbbDlg::Camera() const {
    return context().sourceKind == int(CameraSourceKind::UsbCamera) ? context().camera : nullptr;
}

// Controls work just when the camera's colour mode matches the one this dialog was built for.
bool CCameraAbbDlg::Serves() const {
    return Camera() && (context().colorMode != 0) == colour_;
}

int CCameraAbbDlg::OffsetMaximum(NativeCameraInterface& camera) {
    int deep = 0;
    // An unreadable or switched-off bit depth option means 8-bit output.
    if (camera.GetOption(CameraOption::BitDepth, &deep) < 0 || !deep)
        return 255;
    const int bits = camera.model().maxBitDepth;
    // 12 bits give (1 << 12) - 1 = 4095. A depth outside this list falls back to 255.
    return bits == 10 || bits == 12 || bits == 14 || bits == 16 ? (1 << bits) - 1 : 255;
}

void CCameraAbbDlg::OnCameraUpdate() {
    const bool on = Serves();
    EnableControls({onePush_, defaults_}, on);
    const int maximum = Camera() ? OffsetMaximum(*Camera()) : 255;
    for (QSlider* slider : sliders_)
        if (slider) {
            slider->setEnabled(on);
            // The range is set before ShowCameraValues, because a QSlider clamps its value: 3000
            // would be cut to 255 under an old 8-bit range.
            SetSliderRangeQuietly(slider, 0, maximum);
        }
    ShowCameraValues();
}

void CCameraAbbDlg::OnPresetLoaded(bool factory) {
    (void)factory;
    OnCameraUpdate();
}

void CCameraAbbDlg::ShowCameraValues() {
    std::uint16_t rgb[3] = {}; // a failed read shows zeros
    if (NativeCameraInterface* camera = Camera())
        camera->balance().GetBlackBalance(rgb);
    for (int c = 0; c < 3; ++c)
        if (sliders_[c]) {
            SetSliderQuietly(sliders_[c], rgb[c]);
            values_[c]->setText(QString::number(rgb[c]));
        }
}

void CCameraAbbDlg::OnSliderMoved(int channel, int value) {
    NativeCameraInterface* camera = Camera();
    if (!camera || !Serves())
        return;
    values_[channel]->setText(QString::number(value));
    std::uint16_t rgb[3];
    // The camera takes the three offsets together, so a move of one slider sends the current
    // values of the others too. In monochrome those sliders are null, and the moved value is
    // copied to each channel.
    for (int c = 0; c < 3; ++c)
        rgb[c] = std::uint16_t(colour_ ? sliders_[c]->value() : value);
    camera->balance().PutBlackBalance(rgb);
}

void CCameraAbbDlg::OnOnePush() {
    if (NativeCameraInterface* camera = Camera())
        camera->balance().BlackBalanceOnePush([self = self_] {
            // The result is shown on the interface thread, and the QPointer lets the relay see
            // whether the dialog still exists.
            CameraThreadRelay::Instance().Post<CCameraAbbDlg>(
                self, [](CCameraAbbDlg& dialog) { dialog.ShowCameraValues(); });
        });
}

void CCameraAbbDlg::OnDefaults() {
    NativeCameraInterface* camera = Camera();
    if (!camera)
        return;
    const std::uint16_t zeros[3] = {0, 0, 0};
    camera->balance().PutBlackBalance(zeros);
    ShowCameraValues();
}
