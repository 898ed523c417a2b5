/*
 * Builds a slider dialog from a description and runs the described operation on a picture through
 * an ImagePreview. A settled slider change goes through previewAfter, which builds an operation
 * from all slider values and the chosen model and shows it; Commit builds it once more from the
 * present values, and reject cancels the preview. shown_ holds the value last accounted for on
 * each slider, so the same value is not previewed twice. The functions at the end supply the
 * descriptions, whose slider order fixes the meaning of each index in the operations.
 */
#include "processing/ui/adjust_dialog.h"

#include "processing/dib_colour.h"
#include "processing/dib_support.h"
#include "processing/dib_tone.h"
#include "sdk/lngx/lngx.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

AdjustDialog::AdjustDialog(ImageEditTarget target, AdjustDialogSpec spec, QWidget* parent)
    : QDialog(parent), preview_(target), spec_(std::move(spec)) {
    // The parameter was moved from in the initialiser list, so the body reads spec_ only.
    setWindowTitle(lngx_string(spec_.titleKey));
    auto* layout = new QVBoxLayout(this);
    if (!spec_.models.empty()) {
        auto* group = new QGroupBox(lngx_string("ids_colormodel"), this);
        auto* row = new QHBoxLayout(group);
        for (std::size_t m = 0; m < spec_.models.size(); ++m) {
            auto* button = new QRadioButton(lngx_string(spec_.models[m].captionKey), group);
            button->setObjectName(QString::fromLatin1(spec_.models[m].buttonId));
            // setChecked does not emit clicked, so ChooseModel does not run here. The sliders
            // therefore begin with the ranges and captions of spec_.sliders, and model_ keeps its
            // initial 0, which matches the checked button.
            button->setChecked(m == 0);
            connect(button, &QRadioButton::clicked, this, [this, m] { ChooseModel(int(m)); });
            row->addWidget(button);
        }
        layout->addWidget(group);
    }
    if (!spec_.kinds.empty()) {
        auto* group = new QGroupBox(lngx_string(spec_.kindsKey), this);
        auto* row = new QHBoxLayout(group);
        for (std::size_t k = 0; k < spec_.kinds.size(); ++k) {
            auto* button = new QRadioButton(lngx_string(spec_.kinds[k].captionKey), group);
            button->setObjectName(QString::fromLatin1(spec_.kinds[k].buttonId));
            button->setChecked(k == 0);
            // Kinds share model_ with the colour models, so the index reaches the operation
            // through the same argument.
            connect(button, &QRadioButton::clicked, this, [this, k] { model_ = int(k); });
            row->addWidget(button);
        }
        layout->addWidget(group);
    }
    auto* grid = new QGridLayout;
    for (std::size_t i = 0; i < spec_.sliders.size(); ++i) {
        const AdjustSlider& s = spec_.sliders[i];
        auto* caption = new QLabel(lngx_string(s.captionKey), this);
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setObjectName(QString::fromLatin1(s.sliderId));
        // The range comes before the value because QSlider bounds a value to its present range.
        // Both are set before the signals are connected, so building the dialog starts no preview.
        slider->setRange(s.minimum, s.maximum);
        slider->setValue(s.start);
        slider->setTickInterval(s.ticks);
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setMinimumWidth(260);
        caption->setBuddy(slider);
        auto* value = new QLabel(this);
        value->setObjectName(QString::fromLatin1(s.labelId));
        value->setMinimumWidth(40);
        grid->addWidget(caption, int(i), 0);
        grid->addWidget(slider, int(i), 1);
        grid->addWidget(value, int(i), 2);
        sliders_.push_back(slider);
        valueLabels_.push_back(value);
        captions_.push_back(caption);
        shown_.push_back(s.start);
        // Tracking moves only the label; the picture follows when the thumb is let go or a key moves it.
        connect(slider, &QSlider::valueChanged, this, [this, i] {
            showValue(int(i));
            // While the thumb is held, only the label follows. Keys, the wheel and setValue arrive
            // with the thumb up and preview at once.
            if (!sliders_[i]->isSliderDown())
                previewAfter(int(i));
        });
        // A drag that ends on the value it started from matches shown_ and previews nothing.
        connect(slider, &QSlider::sliderReleased, this, [this, i] { previewAfter(int(i)); });
        showValue(int(i));
    }
    layout->addLayout(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    if (spec_.defaultsButton) {
        // A button with ResetRole triggers neither accepted nor rejected, so the dialog stays
        // open.
        defaults_ = buttons->addButton(lngx_string("ids_defaults"), QDialogButtonBox::ResetRole);
        defaults_->setObjectName(QStringLiteral("1092"));
        defaults_->setEnabled(false);
        connect(defaults_, &QPushButton::clicked, this, &AdjustDialog::RestoreDefaults);
    }
    ok_ = buttons->button(QDialogButtonBox::Ok);
    // OK waits for the first slider change that reaches previewAfter, unless the start values are
    // previewed below.
    ok_->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &AdjustDialog::Commit);
    // Escape and the window's close button also end in the overridden reject, so they cancel the
    // preview as well.
    connect(buttons, &QDialogButtonBox::rejected, this, &AdjustDialog::reject);
    layout->addWidget(buttons);
    if (spec_.previewAtStart) {
        // The start values can be committed even before the timer fires, as Commit builds its own
        // operation. With this as the timer's context, the call is dropped if the dialog is
        // destroyed first.
        ok_->setEnabled(true);
        // The first preview may take a while: it starts once the dialog is on the screen.
        QTimer::singleShot(200, this, [this] { preview_.Show(spec_.operation(Values(), model_)); });
    }
}

// Values come in the order of spec_.sliders; the operations index them by that position.
std::vector<int> AdjustDialog::Values() const {
    std::vector<int> values;
    for (QSlider* s : sliders_)
        values.push_back(s->value());
    return values;
}

void AdjustDialog::showValue(int index) {
    const int v = sliders_[std::size_t(index)]->value();
    valueLabels_[std::size_t(index)]->setText(spec_.valueText ? spec_.valueText(v) : QString::number(v));
}

// Previews only when the slider differs from shown_. The value is recorded before the operation is
// shown, so a second report of the same change stops at the comparison.
void AdjustDialog::previewAfter(int index) {
    const int v = sliders_[std::size_t(index)]->value();
    if (v == shown_[std::size_t(index)])
        return;
    shown_[std::size_t(index)] = v;
    ok_->setEnabled(true);
    if (defaults_)
        defaults_->setEnabled(true);
    preview_.Show(spec_.operation(Values(), model_));
}

void AdjustDialog::RestoreDefaults() {
    for (std::size_t i = 0; i < sliders_.size(); ++i) {
        // Blocked signals keep each setValue from starting its own preview: three moved sliders
        // give one preview after the loop, not three. The label and shown_ must then be updated by
        // hand.
        const QSignalBlocker block(sliders_[i]);
        sliders_[i]->setValue(spec_.sliders[i].start);
        shown_[i] = spec_.sliders[i].start;
        showValue(int(i));
    }
    if (defaults_)
        defaults_->setEnabled(false);
    preview_.Show(spec_.operation(Values(), model_));
}

void AdjustDialog::MoveSlider(int index, int value) {
    QSlider* s = sliders_[std::size_t(index)];
    s->setValue(value);
    // With the thumb up, a changed value was already previewed through valueChanged and this call
    // returns early. It does the work when the thumb is held, since the signal then updates only
    // the label.
    previewAfter(index);
}

void AdjustDialog::ChooseModel(int model) {
    // Also turns away every index when the description has no models.
    if (model < 0 || std::size_t(model) >= spec_.models.size())
        return;
    model_ = model;
    const AdjustModel& m = spec_.models[std::size_t(model)];
    // The model's arrays hold three entries, so further sliders would keep their settings.
    for (std::size_t i = 0; i < sliders_.size() && i < 3; ++i) {
        // setRange may itself change the value and emit valueChanged. Blocking it prevents a
        // preview that mixes new ranges with old values. A range of 180 gives -180 to 180, with 0
        // in the middle.
        const QSignalBlocker block(sliders_[i]);
        sliders_[i]->setRange(-m.range[i], m.range[i]);
        sliders_[i]->setValue(0);
        sliders_[i]->setTickInterval(m.ticks[i]);
        shown_[i] = 0;
        captions_[i]->setText(QString::fromLatin1(m.letters[i]));
        showValue(int(i));
    }
    // Needed when the call comes from code and not from the button. setChecked emits no clicked,
    // so this does not call ChooseModel again.
    if (auto* button = findChild<QRadioButton*>(QString::fromLatin1(m.buttonId)))
        button->setChecked(true);
    ok_->setEnabled(false);
}

void AdjustDialog::ChooseKind(int kind) {
    if (kind < 0 || std::size_t(kind) >= spec_.kinds.size())
        return;
    // Unlike setChecked, click emits clicked, whose handler is what sets model_.
    if (auto* button = findChild<QRadioButton*>(QString::fromLatin1(spec_.kinds[std::size_t(kind)].buttonId)))
        button->click();
}

bool AdjustDialog::Commit() {
    const QString label = spec_.label ? spec_.label(Values()) : lngx_string(spec_.titleKey);
    // When the preview reports that nothing was committed, the dialog ends through reject, which
    // also cancels the preview.
    if (!preview_.Commit(label, spec_.operation(Values(), model_))) {
        reject();
        return false;
    }
    QDialog::accept();
    return true;
}

void AdjustDialog::reject() {
    preview_.Cancel();
    QDialog::reject();
}

// Parses the same one-decimal text that the value label shows: position 22 becomes "2.2" and then
// 2.2.
double GammaOfPosition(int position) {
    return QString::number(position / 10.0, 'f', 1).toDouble();
}

AdjustDialogSpec BrightnessContrastSpec() {
    AdjustDialogSpec spec;
    spec.titleKey = "ids_pdbcadj";
    spec.sliders = {{"ids_brightness", "1389", "1405", -150, 150, 0, 10},
                    {"ids_contrast", "1223", "1407", -150, 150, 0, 10}};
    spec.operation = [](const std::vector<int>& v, int) -> ImageOperation {
        // The values are captured by copy, as the operation is used after the vector from Values
        // is gone.
        return [b = v[0], c = v[1]](PackedDib* image) {
            if (!dibx::has_bits(*image, {1, 4, 8, 24}))
                return false;
            // Contrast works on the already brightened pixels, so swapping the two calls can
            // change the result.
            dib_brightness(*image, b);
            dib_contrast(*image, c);
            return true;
        };
    };
    return spec;
}

AdjustDialogSpec ColourAdjustSpec() {
    AdjustDialogSpec spec;
    spec.titleKey = "ids_pdcoloradj";
    // The position in this list is the model number given to dib_color_adjust, so the entries
    // can't be reordered on their own. The first entry's ranges must agree with the sliders below,
    // which are used until a model is chosen.
    spec.models = {{"ids_rgb", "1146", {"R", "G", "B"}, {100, 100, 100}, {10, 10, 10}},
                   {"ids_cmyk", "1026", {"C", "M", "Y"}, {100, 100, 100}, {10, 10, 10}},
                   {"ids_hsi", "1159", {"H", "S", "I"}, {180, 275, 442}, {20, 20, 20}},
                   {"ids_hls", "1165", {"H", "L", "S"}, {180, 100, 100}, {20, 10, 10}}};
    spec.sliders = {{"ids_red_letter", "1421", "1483", -100, 100, 0, 10},
                    {"ids_green_letter", "1423", "1487", -100, 100, 0, 10},
                    {"ids_blue_letter", "1425", "1491", -100, 100, 0, 10}};
    spec.operation = [](const std::vector<int>& v, int model) -> ImageOperation {
        return [v, model](PackedDib* image) { return dib_color_adjust(*image, model, v[0], v[1], v[2]); };
    };
    return spec;
}

AdjustDialogSpec GammaSpec() {
    AdjustDialogSpec spec;
    spec.titleKey = "ids_pdgammaadj";
    // QSlider holds integers, so positions count tenths: 0 to 30 stands for 0.0 to 3.0, and the
    // start of 10 is gamma 1.0.
    spec.sliders = {{"ids_gamma", "1217", "1408", 0, 30, 10, 1}};
    spec.valueText = [](int position) { return QString::number(position / 10.0, 'f', 1); };
    spec.label = [](const std::vector<int>& v) {
        return QStringLiteral("%1: %2").arg(lngx_string("ids_pdgammaadj"),
                                            QString::number(GammaOfPosition(v[0]), 'f', 1));
    };
    spec.operation = [](const std::vector<int>& v, int) -> ImageOperation {
        return [gamma = GammaOfPosition(v[0])](PackedDib* image) { return dib_gamma(*image, gamma); };
    };
    return spec;
}

AdjustDialogSpec HighlightsMidtonesShadowsSpec() {
    AdjustDialogSpec spec;
    spec.titleKey = "ids_pdhmsadj";
    spec.sliders = {{"ids_highlight", "1313", "1414", -100, 100, 0, 10},
                    {"ids_midtone", "1320", "1415", -100, 100, 0, 10},
                    {"ids_shadow", "1339", "1416", -100, 100, 0, 10}};
    // v[0], v[1] and v[2] are highlight, midtone and shadow, in the order of the sliders above.
    spec.operation = [](const std::vector<int>& v, int) -> ImageOperation {
        return [v](PackedDib* image) { return dib_hms(*image, v[0], v[1], v[2]); };
    };
    return spec;
}
