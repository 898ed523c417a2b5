#include "camera/ui/camera_exposure_group_base.h"

#include "camera/ui/dialog_controls.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

CCameraExposureGroupBase::CCameraExposureGroupBase(const CameraContext& context)
    : CCameraBaseDlg(context), auto_(MakeDialogControl<QCheckBox>(this, 1129, {8, 4, 150, 20})),
      target_(MakeDialogSlider(this, 1132, {8, 28, 160, 20})),
      targetValue_(MakeDialogControl<QLabel>(this, 1139, {176, 28, 36, 20})),
      exposure_(MakeDialogSlider(this, 1137, {8, 56, 130, 20})),
      time_(MakeDialogControl<QPushButton>(this, 1144, {146, 54, 66, 24})),
      gain_(MakeDialogSlider(this, 1142, {8, 86, 160, 20})),
      gainValue_(MakeDialogControl<QLabel>(this, 1157, {176, 86, 36, 20})),
      defaults_(MakeDialogControl<QPushButton>(this, 1316, {70, 114, 80, 24})) {
    resize(220, 144);
    setFixedHeight(144);
    auto_->setText(QStringLiteral("Auto Exposure"));
    defaults_->setText(QStringLiteral("Defaults"));
    time_->setFlat(true);
    targetValue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    gainValue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AddAnchors({{1316, Anchor::Center},
                {1139, Anchor::Right},
                {1144, Anchor::RightFixed},
                {1157, Anchor::Right},
                {1132, Anchor::Stretch},
                {1137, Anchor::Stretch},
                {1142, Anchor::Stretch}});
}
