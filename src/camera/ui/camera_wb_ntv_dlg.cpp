/*
 * Runs two white-balance dialogs for a native USB camera, one by temperature and tint and one by
 * three gains. A slider move calls Write, which sends all values of the dialog together and then
 * corrects the display from the camera where needed. A one push finishes in a callback that passes
 * through CameraThreadRelay with self_, not with a bare pointer to the dialog. The camera is
 * looked up in the context for each action, and without one nothing is sent.
 */
#include "camera/ui/camera_wb_ntv_dlg.h"

#include "camera/camera_thread_relay.h"
#include "camera/ui/dialog_controls.h"
#include "platform/camera_source_kind.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace {

// Used for the first display and by the Defaults button.
constexpr int kDefaultTemperature = 6503;
constexpr int kDefaultTint = 1000;

NativeCameraInterface* NativeColourCamera(const CameraContext& context) {
    // A null result also covers colorMode 0, so such a camera leaves both dialogs disabled.
    return context.sourceKind == int(CameraSourceKind::UsbCamera) && context.colorMode != 0 ? context.camera
                                                                                            : nullptr;
}

// A captioned slider row with its value on the right; returns the row's slider.
QSlider* MakeSliderRow(QWidget* parent, const QString& caption, int sliderId, int valueId, int y,
                       QLabel** value) {
    // The slider stands 18 below its caption and is 20 high, so a row takes 38 and rows can follow
    // every 40.
    auto* label = new QLabel(caption, parent);
    label->setGeometry(8, y, 160, 18);
    QSlider* slider = MakeDialogSlider(parent, sliderId, {8, y + 18, 160, 20});
    // The visible caption is a separate label, so the slider needs the name itself for assistive
    // tools.
    slider->setAccessibleName(caption);
    *value = MakeDialogControl<QLabel>(parent, valueId, {172, y + 18, 42, 20});
    (*value)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return slider;
}

// Sets only the captions; the anchors come from the AddAnchors call in each constructor.
void AnchorButtons(QPushButton* left, QPushButton* right) {
    left->setText(QStringLiteral("White Balance"));
    right->setText(QStringLiteral("Defaults"));
}

} // namespace

// ---- temperature and tint ---------------------------------------------------------------------------

CCameraWBNtvTemptintDlg::CCameraWBNtvTemptintDlg(const CameraContext& context)
    : CCameraBaseDlg(context), self_(std::make_shared<const QPointer<CCameraWBNtvTemptintDlg>>(this)) {
    // Asked for here, so that a camera callback is not the first to call for the relay.
    CameraThreadRelay::Instance();
    temperature_ =
        MakeSliderRow(this, QStringLiteral("Color Temperature:"), 1170, 1180, 4, &temperatureValue_);
    tint_ = MakeSliderRow(this, QStringLiteral("Tint:"), 1183, 1188, 44, &tintValue_);
    // Ranges are set before the signals are connected. A new QSlider stands at 0, so this range
    // moves it to 2000, which would otherwise call Write during construction.
    temperature_->setRange(2000, 15000);
    tint_->setRange(200, 2500);
    onePush_ = MakeDialogControl<QPushButton>(this, 1158, {8, 88, 100, 24});
    defaults_ = MakeDialogControl<QPushButton>(this, 1164, {112, 88, 100, 24});
    AnchorButtons(onePush_, defaults_);
    auto* hint = MakeDialogControl<QLabel>(this, 1138, {8, 116, 204, 44});
    hint->setWordWrap(true);
    hint->setText(
        QStringLiteral("Place the white-balance area on a white or grey object, then press White Balance."));
    resize(220, 164);
    setFixedHeight(164);
    AddAnchors({{1170, Anchor::Stretch},
                {1180, Anchor::Right},
                {1183, Anchor::Stretch},
                {1188, Anchor::Right},
                {1158, Anchor::LeftHalf},
                {1164, Anchor::RightHalf},
                {1138, Anchor::Stretch}});
    // The new value is not passed on, because Write reads both sliders.
    connect(temperature_, &QSlider::valueChanged, this, [this] { Write(); });
    connect(tint_, &QSlider::valueChanged, this, [this] { Write(); });
    // The callback holds a copy of the shared self_, so the QPointer in it outlives the dialog and
    // reads null once the dialog is destroyed. The dialog itself is touched only in the inner
    // function given to the relay.
    connect(onePush_, &QPushButton::clicked, this, [this] {
        if (NativeCameraInterface* camera = Camera())
            camera->balance().TempTintOnePush([self = self_](int temperature, int tint) {
                CameraThreadRelay::Instance().Post<CCameraWBNtvTemptintDlg>(
                    self,
                    [temperature, tint](CCameraWBNtvTemptintDlg& dialog) { dialog.Show(temperature, tint); });
            });
    });
    connect(defaults_, &QPushButton::clicked, this, [this] {
        if (NativeCameraInterface* camera = Camera())
            camera->balance().PutTempTint(kDefaultTemperature, kDefaultTint);
        // Reads back instead of showing the constants, so a refused write leaves the camera's real
        // values on display.
        ShowCameraValues();
    });
    Show(kDefaultTemperature, kDefaultTint);
}

NativeCameraInterface* CCameraWBNtvTemptintDlg::Camera() const {
    return NativeColourCamera(context());
}

void CCameraWBNtvTemptintDlg::OnCameraUpdate() {
    // Without a camera the controls are disabled and the last numbers stay visible.
    EnableControls({temperature_, tint_, onePush_, defaults_}, Camera() != nullptr);
    ShowCameraValues();
}

void CCameraWBNtvTemptintDlg::OnPresetLoaded(bool) {
    ShowCameraValues();
}

void CCameraWBNtvTemptintDlg::Show(int temperature, int tint) {
    // A plain setValue would emit valueChanged and enter Write again with only one of the two
    // sliders updated.
    SetSliderQuietly(temperature_, temperature);
    SetSliderQuietly(tint_, tint);
    temperatureValue_->setText(QString::number(temperature));
    tintValue_->setText(QString::number(tint));
}

void CCameraWBNtvTemptintDlg::ShowCameraValues() {
    int temperature = kDefaultTemperature, tint = kDefaultTint;
    // The values are shown only after a successful read; the defaults above merely initialise the
    // variables.
    if (NativeCameraInterface* camera = Camera();
        camera && camera->balance().GetTempTint(&temperature, &tint) >= 0)
        Show(temperature, tint);
}

void CCameraWBNtvTemptintDlg::Write() {
    NativeCameraInterface* camera = Camera();
    if (!camera)
        return;
    // The pair goes out together: moving only tint to 1200 with temperature at 6503 sends 6503 and
    // 1200. A negative result means refusal.
    if (camera->balance().PutTempTint(temperature_->value(), tint_->value()) < 0)
        ShowCameraValues(); // the camera kept its values: show them
    else
        Show(temperature_->value(), tint_->value());
}

// ---- channel gains ----------------------------------------------------------------------------------

CCameraWBNtvRgbgainDlg::CCameraWBNtvRgbgainDlg(const CameraContext& context)
    : CCameraBaseDlg(context), self_(std::make_shared<const QPointer<CCameraWBNtvRgbgainDlg>>(this)) {
    CameraThreadRelay::Instance();
    const char* captions[3] = {"Red:", "Green:", "Blue:"};
    for (int c = 0; c < 3; ++c) {
        // Ids and position follow from the index: blue, with c 2, gets slider 1453, text 1456 and
        // y 84.
        gains_[c] = MakeSliderRow(this, QString::fromLatin1(captions[c]), 1451 + c, 1454 + c, 4 + 40 * c,
                                  &values_[c]);
        // The range includes 0, so a new slider keeps its value of 0, matching the text set next.
        gains_[c]->setRange(-127, 127);
        values_[c]->setText(QStringLiteral("0"));
        connect(gains_[c], &QSlider::valueChanged, this, [this] { Write(); });
    }
    onePush_ = MakeDialogControl<QPushButton>(this, 1158, {8, 128, 100, 24});
    defaults_ = MakeDialogControl<QPushButton>(this, 1164, {112, 128, 100, 24});
    AnchorButtons(onePush_, defaults_);
    resize(220, 158);
    setFixedHeight(158);
    AddAnchors({{1451, Anchor::Stretch},
                {1452, Anchor::Stretch},
                {1453, Anchor::Stretch},
                {1454, Anchor::Right},
                {1455, Anchor::Right},
                {1456, Anchor::Right},
                {1158, Anchor::LeftHalf},
                {1164, Anchor::RightHalf}});
    // This callback brings no gains, unlike the one for temperature and tint, so the dialog reads
    // them from the camera when the relay runs its function.
    connect(onePush_, &QPushButton::clicked, this, [this] {
        if (NativeCameraInterface* camera = Camera())
            camera->balance().WhiteBalanceGainOnePush([self = self_] {
                CameraThreadRelay::Instance().Post<CCameraWBNtvRgbgainDlg>(
                    self, [](CCameraWBNtvRgbgainDlg& dialog) { dialog.ShowCameraValues(); });
            });
    });
    connect(defaults_, &QPushButton::clicked, this, [this] {
        // Zero is the middle of the range from -127 to 127.
        const int zeros[3] = {0, 0, 0};
        if (NativeCameraInterface* camera = Camera())
            camera->balance().PutWhiteBalanceGain(zeros);
        ShowCameraValues();
    });
}

NativeCameraInterface* CCameraWBNtvRgbgainDlg::Camera() const {
    return NativeColourCamera(context());
}

void CCameraWBNtvRgbgainDlg::OnCameraUpdate() {
    EnableControls({gains_[0], gains_[1], gains_[2], onePush_, defaults_}, Camera() != nullptr);
    ShowCameraValues();
}

void CCameraWBNtvRgbgainDlg::OnPresetLoaded(bool) {
    ShowCameraValues();
}

void CCameraWBNtvRgbgainDlg::ShowCameraValues() {
    int rgb[3] = {};
    // Without a camera or after a failed read the display is left alone, so the zeros in `rgb` are
    // not shown by mistake.
    if (NativeCameraInterface* camera = Camera(); !camera || camera->balance().GetWhiteBalanceGain(rgb) < 0)
        return;
    for (int c = 0; c < 3; ++c) {
        // Must not emit valueChanged: Write would run after the first channel and send the old
        // values of the other two.
        SetSliderQuietly(gains_[c], rgb[c]);
        values_[c]->setText(QString::number(rgb[c]));
    }
}

void CCameraWBNtvRgbgainDlg::Write() {
    NativeCameraInterface* camera = Camera();
    if (!camera)
        return;
    // The camera takes all three gains at once, in the same order red, green, blue that
    // ShowCameraValues reads.
    const int rgb[3] = {gains_[0]->value(), gains_[1]->value(), gains_[2]->value()};
    camera->balance().PutWhiteBalanceGain(rgb);
    ShowCameraValues(); // what the camera took, also after a refused write
}
