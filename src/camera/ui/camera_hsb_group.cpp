/*
 * Lays out one caption, slider and value text per table row and wires them to the derived group. A
 * slider change updates the text first and then calls the virtual OnSliderMoved, where the derived
 * class writes to its camera. Values coming from the camera take the other way, through Show,
 * which moves the slider quietly so that they are not written back.
 */
#include "camera/ui/camera_hsb_group.h"

#include "camera/ui/dialog_controls.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace {

constexpr int kRowHeight = 26;
constexpr int kDefaultsId = 1024;

} // namespace

CCameraHSBGroup::CCameraHSBGroup(const CameraContext& context, std::span<const ColorRow> rows)
    : CCameraBaseDlg(context) {
    // Three rows give 4 + 3 * 26 = 82: the rows start at 4, 30 and 56, Defaults sits at 82 and the
    // group is 112 high.
    const int rowsHeight = 4 + int(rows.size()) * kRowHeight;
    resize(220, rowsHeight + 30);
    setFixedHeight(rowsHeight + 30);
    defaults_ = MakeDialogControl<QPushButton>(this, kDefaultsId, {70, rowsHeight, 80, 24});
    defaults_->setText(QStringLiteral("Defaults"));
    int y = 4;
    for (const ColorRow& row : rows) {
        auto* caption = new QLabel(QString::fromLatin1(row.caption), this);
        caption->setGeometry(6, y, 72, 20);
        QSlider* slider = MakeDialogSlider(this, row.sliderId, {80, y, 98, 20});
        caption->setBuddy(slider);
        SetSliderRangeQuietly(slider, row.minimum, row.maximum);
        QLabel* text = MakeDialogControl<QLabel>(this, row.textId, {180, y, 34, 20});
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sliders_[std::size_t(row.quantity)] = slider;
        texts_[std::size_t(row.quantity)] = text;
        AddAnchors({{row.textId, Anchor::Right}, {row.sliderId, Anchor::Stretch}});
        connect(slider, &QSlider::valueChanged, this, [this, text, quantity = row.quantity](int value) {
            text->setText(QString::number(value));
            OnSliderMoved(quantity, value);
        });
        // The slider is already connected, so this has to stay quiet: OnSliderMoved is pure
        // virtual and the derived part does not exist yet during this constructor.
        Show(row.quantity, row.neutral);
        y += kRowHeight;
    }
    AddAnchors({{kDefaultsId, Anchor::Center}});
    connect(defaults_, &QPushButton::clicked, this, [this] { OnDefaults(); });
}

void CCameraHSBGroup::Show(ColorQuantity quantity, int value) {
    const std::size_t i = std::size_t(quantity);
    // Quantities without a row have neither slider nor text, so one check covers both arrays.
    if (!sliders_[i])
        return;
    SetSliderQuietly(sliders_[i], value);
    texts_[i]->setText(QString::number(value));
}

void CCameraHSBGroup::EnableAll(bool on) {
    for (QSlider* slider : sliders_)
        if (slider)
            slider->setEnabled(on);
    defaults_->setEnabled(on);
}
