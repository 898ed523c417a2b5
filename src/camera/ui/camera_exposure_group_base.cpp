/*
 * Creates the exposure controls that derived groups share and lays them out for a pane 220 wide
 * and 192 high. The height is then fixed, so the anchors have to deal with changes of width alone.
 * No signal is connected and no slider range is set here: that is left to the derived class, whose
 * constructor body runs after this one.
 */
#include "camera/ui/camera_exposure_group_base.h"

#include "camera/ui/dialog_controls.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

CCameraExposureGroupBase::CCameraExposureGroupBase(const CameraContext& context)
    : CCameraBaseDlg(context), auto_(MakeDialogControl<QCheckBox>(this, 1129, {8, 4, 150, 20})),
      target_(MakeDialogSlider(this, 1132, {8, 44, 204, 20})),
      targetValue_(MakeDialogControl<QLabel>(this, 1139, {176, 26, 36, 18})),
      exposure_(MakeDialogSlider(this, 1137, {8, 92, 204, 20})),
      time_(MakeDialogControl<QPushButton>(this, 1144, {146, 68, 66, 24})),
      gain_(MakeDialogSlider(this, 1142, {8, 136, 204, 20})),
      gainValue_(MakeDialogControl<QLabel>(this, 1157, {176, 118, 36, 18})),
      defaults_(MakeDialogControl<QPushButton>(this, 1316, {70, 162, 80, 24})) {
    resize(220, 192);
    setFixedHeight(192);
    // Each slider has its caption above it, the value at the caption's right: the slider keeps the
    // whole width of a narrow pane.
    MakeCaption(this, QStringLiteral("Exposure Target:"), target_, {8, 26, 140, 18});
    MakeCaption(this, QStringLiteral("Exposure Time:"), exposure_, {8, 72, 100, 18});
    MakeCaption(this, QStringLiteral("Gain:"), gain_, {8, 118, 140, 18});
    auto_->setText(QStringLiteral("Auto Exposure"));
    defaults_->setText(QStringLiteral("Defaults"));
    time_->setFlat(true);
    targetValue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    gainValue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Anchors find controls by id, so these numbers must stay equal to those passed to the Make
    // calls above. A derived group also uses 1144 to move the time button.
    AddAnchors({{1316, Anchor::Center},
                {1139, Anchor::Right},
                {1144, Anchor::RightFixed},
                {1157, Anchor::Right},
                {1132, Anchor::Stretch},
                {1137, Anchor::Stretch},
                {1142, Anchor::Stretch}});
}
