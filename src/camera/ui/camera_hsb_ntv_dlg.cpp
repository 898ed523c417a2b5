#include "camera/ui/camera_hsb_ntv_dlg.h"

#include "camera/ui/camera_dlg_controls.h"
#include "platform/camera_source_kind.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace {

struct QuantityControls {
    const char* caption;
    int sliderId, textId;
    int minimum, maximum, neutral;
    int (NativeCameraInterface::*get)(int*) const;
    int (NativeCameraInterface::*put)(int);
};

constexpr std::array<QuantityControls, kColorQuantityCount> kQuantities = {{
    {"Hue:", 1388, 1391, -180, 180, 0, &NativeCameraInterface::GetHue, &NativeCameraInterface::PutHue},
    {"Saturation:", 1227, 1211, 0, 255, 128, &NativeCameraInterface::GetSaturation,
     &NativeCameraInterface::PutSaturation},
    {"Brightness:", 1389, 1393, -64, 64, 0, &NativeCameraInterface::GetBrightness,
     &NativeCameraInterface::PutBrightness},
    {"Contrast:", 1223, 1208, -100, 100, 0, &NativeCameraInterface::GetContrast,
     &NativeCameraInterface::PutContrast},
    {"Gamma:", 1217, 1203, 20, 180, 100, &NativeCameraInterface::GetGamma, &NativeCameraInterface::PutGamma},
}};

const QuantityControls& Of(ColorQuantity quantity) {
    return kQuantities[std::size_t(quantity)];
}

// Hue, saturation and brightness act on colour cameras only.
bool ColorOnly(ColorQuantity quantity) {
    return quantity == ColorQuantity::Hue || quantity == ColorQuantity::Saturation ||
           quantity == ColorQuantity::Brightness;
}

constexpr int kRowHeight = 26;

} // namespace

CCameraHSBNtvDlg::CCameraHSBNtvDlg(const CameraContext& context)
    : CCameraBaseDlg(context),
      defaults_(MakeDlgControl<QPushButton>(this, 1024, {70, 4 + kColorQuantityCount * kRowHeight, 80, 24})) {
    const int height = 4 + kColorQuantityCount * kRowHeight + 30;
    resize(220, height);
    setFixedHeight(height);
    defaults_->setText(QStringLiteral("Defaults"));
    for (int i = 0; i < kColorQuantityCount; ++i) {
        const QuantityControls& q = kQuantities[std::size_t(i)];
        const int y = 4 + i * kRowHeight;
        auto* caption = new QLabel(QString::fromLatin1(q.caption), this);
        caption->setGeometry(6, y, 72, 20);
        QSlider* slider = MakeDlgSlider(this, q.sliderId, {80, y, 98, 20});
        slider->setRange(q.minimum, q.maximum);
        QLabel* text = MakeDlgControl<QLabel>(this, q.textId, {180, y, 34, 20});
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sliders_[std::size_t(i)] = slider;
        texts_[std::size_t(i)] = text;
        AddAnchors({{q.textId, Anchor::Right}, {q.sliderId, Anchor::Stretch}});
        connect(slider, &QSlider::valueChanged, this,
                [this, quantity = ColorQuantity(i)](int value) { OnSliderMoved(quantity, value); });
    }
    AddAnchors({{1024, Anchor::Center}});
    connect(defaults_, &QPushButton::clicked, this, &CCameraHSBNtvDlg::OnDefaults);
    // The neutral values until a camera is read; creation writes nothing to a camera already open.
    for (int i = 0; i < kColorQuantityCount; ++i)
        Show(ColorQuantity(i), kQuantities[std::size_t(i)].neutral);
}

NativeCameraInterface* CCameraHSBNtvDlg::NativeCamera() const {
    return context().sourceKind == int(CameraSourceKind::UsbCamera) ? context().camera : nullptr;
}

QString CCameraHSBNtvDlg::ValueText(ColorQuantity quantity, int value) {
    if (quantity == ColorQuantity::Gamma)
        return QString::asprintf("%.2f", value / 100.0);
    return QString::number(value);
}

void CCameraHSBNtvDlg::Show(ColorQuantity quantity, int value) {
    const std::size_t i = std::size_t(quantity);
    SetSliderQuietly(sliders_[i], value);
    texts_[i]->setText(ValueText(quantity, value));
}

void CCameraHSBNtvDlg::OnCameraUpdate() {
    NativeCameraInterface* camera = NativeCamera();
    for (int i = 0; i < kColorQuantityCount; ++i) {
        const ColorQuantity quantity = ColorQuantity(i);
        sliders_[std::size_t(i)]->setEnabled(camera && (!ColorOnly(quantity) || ColorCamera()));
    }
    defaults_->setEnabled(camera != nullptr);
    if (camera)
        OnPresetLoaded(false);
}

void CCameraHSBNtvDlg::OnPresetLoaded(bool) {
    NativeCameraInterface* camera = NativeCamera();
    if (!camera)
        return;
    for (int i = 0; i < kColorQuantityCount; ++i) {
        const ColorQuantity quantity = ColorQuantity(i);
        const QuantityControls& q = Of(quantity);
        int value = q.neutral;
        if (!ColorOnly(quantity) || ColorCamera())
            (camera->*q.get)(&value);
        Show(quantity, value);
    }
}

void CCameraHSBNtvDlg::OnSliderMoved(ColorQuantity quantity, int value) {
    if (ColorOnly(quantity) && !ColorCamera())
        return;
    texts_[std::size_t(quantity)]->setText(ValueText(quantity, value));
    if (NativeCameraInterface* camera = NativeCamera())
        (camera->*Of(quantity).put)(value);
}

void CCameraHSBNtvDlg::OnDefaults() {
    NativeCameraInterface* camera = NativeCamera();
    for (int i = 0; i < kColorQuantityCount; ++i) {
        const ColorQuantity quantity = ColorQuantity(i);
        const QuantityControls& q = Of(quantity);
        if (camera && (!ColorOnly(quantity) || ColorCamera()))
            (camera->*q.put)(q.neutral);
        Show(quantity, q.neutral);
    }
}
