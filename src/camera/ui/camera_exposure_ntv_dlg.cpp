#include "camera/ui/camera_exposure_ntv_dlg.h"

#include "camera/exposure_scale.h"
#include "camera/ui/exposure_time_entry.h"
#include "config/app_identity.h"
#include "platform/camera_source_kind.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace {

constexpr int kDefaultTarget = 120;
constexpr int kTimeButtonMargin = 16; // pixels at 96 dpi beside the widest exposure text

template <class Control> Control* Make(QWidget* parent, int id, const QRect& place) {
    auto* control = new Control(parent);
    control->setObjectName(QString::number(id));
    control->setGeometry(place);
    return control;
}

QSlider* MakeSlider(QWidget* parent, int id, const QRect& place) {
    auto* slider = Make<QSlider>(parent, id, place);
    slider->setOrientation(Qt::Horizontal);
    return slider;
}

void SetSlider(QSlider* slider, int value) {
    const QSignalBlocker quiet(slider);
    slider->setValue(value);
}

} // namespace

CCameraExposureNtvDlg::CCameraExposureNtvDlg(const CameraContext& context)
    : CCameraBaseDlg(context), auto_(Make<QCheckBox>(this, 1129, {8, 4, 150, 20})),
      target_(MakeSlider(this, 1132, {8, 28, 160, 20})),
      targetValue_(Make<QLabel>(this, 1139, {176, 28, 36, 20})),
      exposure_(MakeSlider(this, 1137, {8, 56, 130, 20})),
      time_(Make<QPushButton>(this, 1144, {146, 54, 66, 24})),
      gain_(MakeSlider(this, 1142, {8, 86, 160, 20})),
      gainValue_(Make<QLabel>(this, 1157, {176, 86, 36, 20})),
      defaults_(Make<QPushButton>(this, 1316, {70, 114, 80, 24})) {
    resize(220, 144);
    setFixedHeight(144);
    auto_->setText(QStringLiteral("Auto Exposure"));
    defaults_->setText(QStringLiteral("Defaults"));
    time_->setFlat(true);
    targetValue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    gainValue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    target_->setRange(16, 220);
    AddAnchors({{1316, Anchor::Center},
                {1139, Anchor::Right},
                {1144, Anchor::RightFixed},
                {1157, Anchor::Right},
                {1132, Anchor::Stretch},
                {1137, Anchor::Stretch},
                {1142, Anchor::Stretch}});

    connect(auto_, &QCheckBox::clicked, this, &CCameraExposureNtvDlg::OnAutoClicked);
    connect(defaults_, &QPushButton::clicked, this, &CCameraExposureNtvDlg::OnDefaults);
    connect(target_, &QSlider::valueChanged, this, [this](int value) {
        ShowTarget(value);
        if (NativeCameraInterface* camera = NativeCamera())
            camera->PutExposureTarget(value);
    });
    connect(exposure_, &QSlider::valueChanged, this, [this](int position) {
        NativeCameraInterface* camera = NativeCamera();
        if (!camera)
            return;
        exposureUs_ = SliderToExposure(unsigned(position), minExposure_, maxExposure_);
        camera->PutExposureTime(exposureUs_);
        ShowExposureTime();
    });
    connect(time_, &QPushButton::clicked, this, [this] {
        NativeCameraInterface* camera = NativeCamera();
        unsigned us = 0;
        if (!camera || camera->GetExposureTime(&us) < 0)
            return;
        const std::optional<std::uint32_t> typed = AskExposureTime(this, minExposure_, maxExposure_, us);
        if (!typed || !NativeCamera())
            return;
        exposureUs_ = *typed;
        NativeCamera()->PutExposureTime(exposureUs_);
        ShowExposureTime();
        SetSlider(exposure_, int(ExposureToSlider(exposureUs_, minExposure_, maxExposure_)));
    });
    connect(gain_, &QSlider::valueChanged, this, [this](int value) {
        NativeCameraInterface* camera = NativeCamera();
        if (!camera)
            return;
        ShowGain(value);
        camera->PutGain(value);
    });
}

NativeCameraInterface* CCameraExposureNtvDlg::NativeCamera() const {
    return context().sourceKind == int(CameraSourceKind::UsbCamera) ? context().camera : nullptr;
}

void CCameraExposureNtvDlg::OnCameraUpdate() {
    NativeCameraInterface* camera = NativeCamera();
    for (QWidget* control :
         {static_cast<QWidget*>(auto_), static_cast<QWidget*>(target_), static_cast<QWidget*>(exposure_),
          static_cast<QWidget*>(gain_), static_cast<QWidget*>(time_), static_cast<QWidget*>(defaults_)})
        control->setEnabled(camera != nullptr);
    if (!camera) {
        minExposure_ = maxExposure_ = defExposure_ = exposureUs_ = 0;
        minGain_ = maxGain_ = defGain_ = 0;
        shownUs_ = ~0u;
        return;
    }
    LoadLimits();
    SizeTimeButton();
}

void CCameraExposureNtvDlg::LoadLimits() {
    NativeCameraInterface* camera = NativeCamera();
    camera->GetGainRange(&minGain_, &maxGain_, &defGain_);
    camera->GetExposureRange(&minExposure_, &maxExposure_, &defExposure_);
    camera->GetExposureTime(&exposureUs_);
    const ExposureSliderRange range = ExposureSlider(minExposure_, maxExposure_);
    {
        const QSignalBlocker quiet(exposure_);
        exposure_->setRange(int(range.minimum), int(range.maximum));
    }
    {
        const QSignalBlocker quiet(gain_);
        gain_->setRange(minGain_, maxGain_);
    }
    OnPresetLoaded(false);
}

void CCameraExposureNtvDlg::OnPresetLoaded(bool) {
    NativeCameraInterface* camera = NativeCamera();
    if (!camera)
        return;
    int on = 0;
    if (camera->GetAutoExposure(&on) >= 0) {
        auto_->setChecked(on != 0);
        ApplyAutoState(on != 0);
    }
    Refresh();
}

void CCameraExposureNtvDlg::Refresh() {
    NativeCameraInterface* camera = NativeCamera();
    if (!camera)
        return;
    int target = kDefaultTarget;
    camera->GetExposureTarget(&target);
    SetSlider(target_, target);
    ShowTarget(target);
    unsigned us = 0;
    if (camera->GetExposureTime(&us) >= 0) {
        exposureUs_ = us;
        SetSlider(exposure_, int(ExposureToSlider(us, minExposure_, maxExposure_)));
    }
    ShowExposureTime();
    int gain = 0;
    if (camera->GetGain(&gain) >= 0) {
        SetSlider(gain_, gain);
        ShowGain(gain);
    }
}

void CCameraExposureNtvDlg::ApplyAutoState(bool on) {
    target_->setEnabled(on);
    UpdateAutoControls();
    ShowExposureTime();
}

void CCameraExposureNtvDlg::UpdateAutoControls() {
    NativeCameraInterface* camera = NativeCamera();
    if (!camera)
        return;
    int trigger = 0;
    if (camera->GetOption(CameraOption::TriggerMode, &trigger) >= 0 && trigger != 0)
        return; // a triggered camera's exposure belongs to the trigger group
    int policy = 0;
    if (camera->GetOption(CameraOption::AutoExposurePolicy, &policy) < 0)
        policy = settings::Get(AppProfile(), settings::kAutoExposurePolicy);
    const bool on = auto_->isChecked();
    const bool exposureFree = !on || policy == 2;
    exposure_->setEnabled(exposureFree);
    time_->setEnabled(exposureFree);
    gain_->setEnabled(!on || policy == 0);
}

void CCameraExposureNtvDlg::ShowExposureTime() {
    unsigned us = 0;
    if (NativeCameraInterface* camera = NativeCamera())
        camera->GetExposureTime(&us);
    ShowExposure(us);
}

void CCameraExposureNtvDlg::ShowExposure(unsigned us) {
    if (us == shownUs_)
        return;
    shownUs_ = us;
    time_->setText(FormatExposureCompact(us));
}

QString CCameraExposureNtvDlg::gainText(int gain) const {
    if (Identity().astronomyMode)
        return minGain_ ? QString::number(double(gain) / minGain_, 'f', 2)
                        : QString::number(unsigned(gain) & 0xFFFF);
    if (minGain_)
        return QStringLiteral("%1%").arg(unsigned(gain) * 100 / unsigned(minGain_));
    return QStringLiteral("%1%").arg(unsigned(gain) & 0xFFFF);
}

void CCameraExposureNtvDlg::ShowGain(int gain) {
    gainValue_->setText(gainText(gain));
}

void CCameraExposureNtvDlg::ShowTarget(int target) {
    targetValue_->setText(QString::number(target & 0xFF));
}

// Widens the time button to the left so the widest exposure text fits.
void CCameraExposureNtvDlg::SizeTimeButton() {
    const int textWidth = time_->fontMetrics().horizontalAdvance(FormatExposureLong(maxExposure_));
    if (textWidth <= 0)
        return;
    QRect place = AnchorLayoutRect(1144);
    const int margin = kTimeButtonMargin * logicalDpiX() / 96;
    place.setLeft(place.right() + 1 - (textWidth + margin));
    SetAnchorLayoutRect(1144, place);
    Relayout();
}

void CCameraExposureNtvDlg::OnAutoClicked(bool on) {
    if (NativeCameraInterface* camera = NativeCamera())
        camera->PutAutoExposure(on ? 1 : 0);
    ApplyAutoState(on);
}

void CCameraExposureNtvDlg::OnDefaults() {
    NativeCameraInterface* camera = NativeCamera();
    if (!camera)
        return;
    camera->PutExposureTarget(kDefaultTarget);
    camera->PutExposureTime(defExposure_);
    camera->PutGain(defGain_);
    exposureUs_ = defExposure_;
    SetSlider(target_, kDefaultTarget);
    ShowTarget(kDefaultTarget);
    ShowExposureTime();
    SetSlider(gain_, defGain_);
    ShowGain(defGain_);
    SetSlider(exposure_, int(ExposureToSlider(defExposure_, minExposure_, maxExposure_)));
}
