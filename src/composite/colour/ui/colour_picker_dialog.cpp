/*
 * Lets the user pick a channel colour from a hue slider, fixed colour buttons or the dye list, or
 * mark the channel as background. Each control reports to Choose, which stores the colour and
 * remembers which control it came from; Refresh then brings the other controls, the swatch and the
 * value text into line. Ask runs the dialog modally and returns the pick, or nothing on cancel.
 */
#include "composite/colour/ui/colour_picker_dialog.h"

#include "composite/colour/hue_table.h"
#include "composite/colour/ui/dye_list_dialog.h"
#include "composite/colour/ui/hue_controls.h"
#include "sdk/lngx/lngx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// While the hook is empty, Ask shows the real dialog. The function-local static is created on
// first call, so it does not depend on initialisation order between source files.
std::function<std::optional<PickedDye>(COLORREF)>& AnswerHook() {
    static std::function<std::optional<PickedDye>(COLORREF)> hook;
    return hook;
}

constexpr COLORREF kFixedColours[] = {RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),    RGB(255, 255, 0),
                                      RGB(0, 255, 255), RGB(255, 0, 255), RGB(255, 255, 255)};

} // namespace

ColourPickerDialog::ColourPickerDialog(const QString& channelName, COLORREF colour, bool offerBackground,
                                       bool allowBackground, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(lngx_string(offerBackground ? "IDD_ADD_IMAGE" : "IDD_SELECT_COLOR"));
    picked_.colour = colour;
    const DyeListLoad load = LoadDyeList();
    dyes_ = load.file.dyes;
    // The zero timer puts the message off until the event loop runs, when construction has
    // finished. With this as its context, the call is dropped if the dialog is destroyed first.
    if (!load.keptAs.isEmpty())
        QTimer::singleShot(0, this, [this, keptAs = load.keptAs] { TellDyeListKeptAside(this, keptAs); });

    auto* layout = new QVBoxLayout(this);
    auto* file = new QLabel(lngx_string("ids_extraforfile") + QStringLiteral(": ") + channelName, this);
    file->setObjectName(QStringLiteral("1261"));
    layout->addWidget(file);

    auto* gradient = new HueGradient(this);
    gradient->setObjectName(QStringLiteral("1117"));
    layout->addWidget(gradient);
    hue_ = new QSlider(Qt::Horizontal, this);
    hue_->setObjectName(QStringLiteral("1263"));
    // The slider position is used directly as an index into the hue table, so this range and the
    // table's length must stay in step.
    hue_->setRange(0, 359);
    hue_->setAccessibleName(lngx_string("ids_hue"));
    layout->addWidget(hue_);
    connect(hue_, &QSlider::valueChanged, this,
            [this](int position) { Choose(BuildHueTable()[std::size_t(position)], Source::Hue); });

    auto* fixed = new QHBoxLayout;
    int id = 1;
    for (COLORREF c : kFixedColours) {
        auto* button = new QPushButton(this);
        // Names follow the array order, fixed1 for red up to fixed7 for white, so reordering
        // kFixedColours changes which button a name finds.
        button->setObjectName(QStringLiteral("fixed%1").arg(id++));
        button->setAccessibleName(ToQColor(c).name());
        button->setToolTip(ToQColor(c).name());
        button->setFixedSize(28, 22);
        button->setStyleSheet(QStringLiteral("background-color: %1;").arg(ToQColor(c).name()));
        connect(button, &QPushButton::clicked, this, [this, c] { Choose(c, Source::Fixed); });
        fixed->addWidget(button);
        colourChoices_.push_back(button);
    }
    layout->addLayout(fixed);

    auto* dyeRow = new QHBoxLayout;
    auto* dyeLabel = new QLabel(lngx_string("ids_dye"), this);
    dyeBox_ = new QComboBox(this);
    dyeBox_->setObjectName(QStringLiteral("1280"));
    dyeLabel->setBuddy(dyeBox_);
    // Rows are in DyesByName order, while the item data holds the index into dyes_. If dye 4 sorts
    // first, row 0 carries 4, so a row number must never be used to index dyes_.
    for (int i : DyesByName(dyes_))
        dyeBox_->addItem(dyes_[std::size_t(i)].name, i);
    dyeBox_->setCurrentIndex(-1);
    // activated fires on user action only, so the setCurrentIndex calls in Refresh do not come
    // back into Choose.
    connect(dyeBox_, &QComboBox::activated, this, [this](int row) {
        const int i = dyeBox_->itemData(row).toInt();
        Choose(dyes_[std::size_t(i)].colour, Source::Dye);
    });
    dyeRow->addWidget(dyeLabel);
    dyeRow->addWidget(dyeBox_, 1);
    layout->addLayout(dyeRow);
    colourChoices_.push_back(hue_);
    colourChoices_.push_back(dyeBox_);

    auto* show = new QHBoxLayout;
    swatch_ = new QLabel(this);
    swatch_->setObjectName(QStringLiteral("1212"));
    swatch_->setFixedSize(40, 24);
    values_ = new QLabel(this);
    values_->setObjectName(QStringLiteral("1268"));
    show->addWidget(swatch_);
    show->addWidget(values_, 1);
    layout->addLayout(show);

    if (offerBackground) {
        background_ = new QCheckBox(lngx_string("ids_background_channel"), this);
        background_->setObjectName(QStringLiteral("1059"));
        background_->setEnabled(allowBackground);
        // The chosen colour stays in picked_ while the colour controls are disabled, so clearing
        // the box brings it back into effect.
        connect(background_, &QCheckBox::toggled, this, [this](bool on) {
            picked_.background = on;
            for (QWidget* w : colourChoices_)
                w->setEnabled(!on);
        });
        layout->addWidget(background_);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    Refresh();
}

int ColourPickerDialog::HuePosition() const {
    return hue_->value();
}

// Gives the index into dyes_, not the row in the box, and -1 when no dye is selected.
int ColourPickerDialog::DyeIndex() const {
    return dyeBox_->currentIndex() < 0 ? -1 : dyeBox_->currentData().toInt();
}

void ColourPickerDialog::Choose(COLORREF colour, Source source) {
    // A slider signal that merely repeats the starting colour is not counted as a choice, so the
    // source stays at Start.
    if (source_ == Source::Start && source == Source::Hue && colour == picked_.colour)
        return;
    picked_.colour = colour;
    source_ = source;
    Refresh();
}

void ColourPickerDialog::Refresh() {
    // The control the user moved keeps its own position; the others follow the colour.
    if (source_ != Source::Dye) {
        const int nearest = NearestDye(dyes_, picked_.colour);
        // findData turns the dye index back into its row; a negative result from NearestDye clears
        // the selection.
        dyeBox_->setCurrentIndex(nearest < 0 ? -1 : dyeBox_->findData(nearest));
    }
    if (source_ != Source::Hue) {
        // Unlike the box's activated, valueChanged also fires on setValue. Unblocked, picking the
        // white button could move the slider, re-enter Choose and replace white with the hue
        // table's entry.
        const QSignalBlocker block(hue_);
        hue_->setValue(FindNearestHue(picked_.colour));
    }
    SetSwatch(swatch_, picked_.colour);
    values_->setText(ColourValuesText(picked_.colour));
}

std::optional<PickedDye> ColourPickerDialog::Ask(const QString& channelName, COLORREF colour,
                                                 bool offerBackground, bool allowBackground,
                                                 QWidget* parent) {
    // A set hook replaces the whole dialog and gets only the colour; its answer is returned as it
    // is, without the background adjustment below.
    if (AnswerHook())
        return AnswerHook()(colour);
    ColourPickerDialog dialog(channelName, colour, offerBackground, allowBackground, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    PickedDye picked = dialog.Picked();
    // A background channel is returned as white, whatever colour was chosen before the box was
    // ticked.
    if (picked.background)
        picked.colour = 0xFFFFFF;
    return picked;
}

void ColourPickerDialog::SetAnswerForTesting(std::function<std::optional<PickedDye>(COLORREF)> answer) {
    AnswerHook() = std::move(answer);
}
