/*
 * Builds two modal-style dialogs, one for a rotation angle and one for a new picture size, and
 * hands the choices back through getters; no picture is touched here. Both share a two-entry
 * interpolation list that starts from the value remembered in the profile and is written back when
 * the dialog is accepted. In each, OK starts disabled and signal handlers enable it, so these are
 * connected after the controls have their starting values. The size dialog also ties its two
 * number boxes together through one proportional calculation, with a busy flag that keeps the
 * boxes from answering each other.
 */
#include "processing/ui/geometry_dialogs.h"

#include "controls/ui/num_edit.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "processing/ui/auto_clipping.h"
#include "sdk/lngx/lngx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>

namespace {

// The list index itself is the stored interpolation value, 0 for bilinear and 1 for bicubic, so
// the order of the entries must not change.
QComboBox* qualityList(int chosen, const char* id, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(id));
    list->addItem(lngx_string("ids_bilinear"));
    list->addItem(lngx_string("ids_bicubic"));
    // A remembered number outside the list is pulled to the nearest entry, so 7 selects bicubic
    // and -3 selects bilinear.
    list->setCurrentIndex(std::clamp(chosen, 0, 1));
    return list;
}

// QDialog::accept is virtual, so connecting through the base class still runs the dialog's own
// override, which stores the interpolation.
QDialogButtonBox* okCancel(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// Falls back to the key's default when no profile can be opened.
int RememberedInterpolation(const settings::IntKey& key) {
    const auto profile = OpenProcessingProfile();
    return profile ? settings::Get(*profile, key) : key.def;
}

void RememberInterpolation(const settings::IntKey& key, int interpolation) {
    if (const auto profile = OpenProcessingProfile())
        settings::Put(*profile, key, interpolation);
}

} // namespace

RotateDialog::RotateDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(lngx_string("ids_imagerotate"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(lngx_string("ids_angle"), this);
    auto* form = new QFormLayout(group);
    angle_ = new CNumEdit(group);
    angle_->setObjectName(QStringLiteral("1547"));
    angle_->SetRange(0, 360);
    angle_->SetValue(0);
    form->addRow(lngx_string("ids_degree"), angle_);
    auto* cw = new QRadioButton(lngx_string("ids_cw"), group);
    cw->setObjectName(QStringLiteral("1171"));
    cw->setChecked(true);
    // Only this button is kept as a member: the two radios share a parent and exclude each other,
    // so "not counterclockwise" means clockwise.
    ccw_ = new QRadioButton(lngx_string("ids_ccw"), group);
    ccw_->setObjectName(QStringLiteral("1176"));
    auto* directions = new QHBoxLayout;
    directions->addWidget(cw);
    directions->addWidget(ccw_);
    form->addRow(directions);
    layout->addWidget(group);
    auto* quality = new QFormLayout;
    quality_ = qualityList(RememberedInterpolation(settings::kRotateQuality), "1051", this);
    quality->addRow(lngx_string("ids_quality"), quality_);
    layout->addLayout(quality);
    auto* buttons = okCancel(this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setEnabled(false);
    // A direction clicked or the angle typed is a choice made, though "CW" starts checked.
    connect(angle_, &QLineEdit::textChanged, ok, [ok] { ok->setEnabled(true); });
    // Uses clicked rather than toggled, because clicking the already checked button emits no
    // toggled signal.
    for (QRadioButton* direction : {cw, ccw_})
        connect(direction, &QRadioButton::clicked, ok, [ok] { ok->setEnabled(true); });
    layout->addWidget(buttons);
}

void RotateDialog::accept() {
    QDialog::accept();
    RememberInterpolation(settings::kRotateQuality, Interpolation());
}

// Clockwise is positive: 90 with the counterclockwise button checked gives -90.
float RotateDialog::SignedAngle() const {
    return ccw_->isChecked() ? -angle_->GetValue() : angle_->GetValue();
}

int RotateDialog::Interpolation() const {
    return quality_->currentIndex();
}

// Scales one side by the ratio of the old sides, rounding down but never below 1. For a 1000 x 333
// picture, width 400 gives 400 * 333 / 1000 = 133. The 64-bit product matters because 65534 *
// 65534 does not fit in a 32-bit int.
int HeightForWidth(int width, int oldWidth, int oldHeight) {
    if (oldWidth <= 0)
        return std::max(1, oldHeight);
    // Whole-number arithmetic: the original width gives back exactly the original height.
    return std::max(1, int(std::int64_t(width) * oldHeight / oldWidth));
}

ImageSizeDialog::ImageSizeDialog(int width, int height, QWidget* parent)
    : QDialog(parent), initialWidth_(width), initialHeight_(height) {
    setWindowTitle(lngx_string("ids_imagesize"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto spin = [this](const char* id, int value) {
        auto* box = new QSpinBox(this);
        box->setObjectName(QString::fromLatin1(id));
        // The range has to come before the value, since a QSpinBox starts with a maximum of 99 and
        // would cut larger sizes down to it.
        box->setRange(1, 65534);
        box->setValue(value);
        return box;
    };
    width_ = spin("1006", width);
    height_ = spin("1545", height);
    form->addRow(lngx_string("ids_width"), width_);
    form->addRow(lngx_string("ids_height"), height_);
    constrain_ = new QCheckBox(lngx_string("ids_constrain"), this);
    constrain_->setObjectName(QStringLiteral("1546"));
    constrain_->setChecked(true);
    form->addRow(constrain_);
    method_ = qualityList(RememberedInterpolation(settings::kImageScaleMethod), "1153", this);
    form->addRow(lngx_string("ids_scalemethod"), method_);
    layout->addLayout(form);
    auto* buttons = okCancel(this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    // OK waits for a size kept in proportion: a size edited with the proportions free is not offered.
    ok_->setEnabled(false);
    QPushButton* reset = buttons->addButton(lngx_string("ids_reset"), QDialogButtonBox::ResetRole);
    reset->setObjectName(QStringLiteral("1019"));
    // The busy flag keeps follow() out while both boxes are restored, and OK goes back to its
    // disabled starting state.
    connect(reset, &QPushButton::clicked, this, [this] {
        busy_ = true;
        width_->setValue(initialWidth_);
        height_->setValue(initialHeight_);
        busy_ = false;
        ok_->setEnabled(false);
    });
    connect(width_, &QSpinBox::valueChanged, this, [this] { follow(true); });
    connect(height_, &QSpinBox::valueChanged, this, [this] { follow(false); });
    // Turning the proportions back on keeps the width and recalculates the height from it.
    connect(constrain_, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            follow(true);
    });
    layout->addWidget(buttons);
}

void ImageSizeDialog::accept() {
    QDialog::accept();
    RememberInterpolation(settings::kImageScaleMethod, Method());
}

// Recalculates the side that was not edited. Setting it emits valueChanged again, and without the
// busy flag the rounded result would overwrite the user's entry: at 1000 x 333, width 400 gives
// height 133, which would turn the width into 399.
void ImageSizeDialog::follow(bool fromWidth) {
    if (busy_ || !constrain_->isChecked())
        return;
    busy_ = true;
    if (fromWidth)
        height_->setValue(HeightForWidth(width_->value(), initialWidth_, initialHeight_));
    else
        width_->setValue(HeightForWidth(height_->value(), initialHeight_, initialWidth_));
    busy_ = false;
    ok_->setEnabled(true);
}

int ImageSizeDialog::NewWidth() const {
    return width_->value();
}
int ImageSizeDialog::NewHeight() const {
    return height_->value();
}
int ImageSizeDialog::Method() const {
    return method_->currentIndex();
}
