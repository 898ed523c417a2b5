/*
 * Builds the pages that edit the marker and the text stamped over live video, and the dialog that
 * holds both. A page copies the shared record when constructed and fills its controls from that
 * copy. Apply moves the controls into the copy, the copy into the shared record and the derived
 * data into the capture library, then posts a message to the camera main window. Edits reach
 * nothing outside the page before that. The whole record is written back, so between two text
 * pages open at once the last one applied wins.
 */
#include "camera/ui/video_overlay_sheet.h"

#include "camera/ui/camera_notice.h"
#include "camera/ui/video_capture_page.h"
#include "config/app_identity.h"
#include "controls/ui/color_button.h"
#include "document/live_geometry.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/module_host.h"
#include "sdk/lngx/lngx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The values are laid out as 0x00BBGGRR, red in the lowest byte, so 0x0000FF is red and 0xFF0000
// is blue.
constexpr std::uint32_t kAutoRed = 0x0000FF, kAutoYellow = 0x00FFFF, kAutoGreen = 0x00FF00,
                        kAutoBlue = 0xFF0000;
// Sent with MSG_OVERLAY_CHANGED to tell which of the two pages was applied.
constexpr int kMarkerApplied = 1, kTextApplied = 2;

// Red comes from the low byte: 0x00FFFF gives red 255, green 255, blue 0, which is yellow.
QColor ColourOf(std::uint32_t colorRef) {
    return QColor(int(colorRef & 0xFF), int((colorRef >> 8) & 0xFF), int((colorRef >> 16) & 0xFF));
}

// The inverse of ColourOf: yellow (255, 255, 0) becomes 0xFF | 0xFF00 = 0x00FFFF. Alpha is
// dropped.
std::uint32_t ColorRefOf(const QColor& c) {
    return std::uint32_t(c.red()) | std::uint32_t(c.green()) << 8 | std::uint32_t(c.blue()) << 16;
}

// A colour button shows the record's colour, or automatic when it equals the automatic colour.
CColorButton* ColourButton(int id, std::uint32_t automatic, std::uint32_t colour, QWidget* parent) {
    auto* button = new CColorButton(ColourOf(automatic), 8, parent);
    button->setObjectName(QString::number(id));
    // An invalid QColor stands for "automatic" on the button; ColourChosen turns it back into a
    // real value.
    button->SetColor(colour == automatic ? QColor() : ColourOf(colour));
    return button;
}

// Resolves "automatic" to the button's automatic colour, so a record holds a concrete colour and
// no marker for automatic. A user who picks exactly the automatic colour by hand will therefore
// see it as automatic next time.
std::uint32_t ColourChosen(const CColorButton* button) {
    const QColor c = button->GetColor();
    return ColorRefOf(c.isValid() ? c : button->automaticColor());
}

// The order of the keys matters: the pages store the item's index (or index + 1 for the position)
// in their records, so reordering a list changes what saved settings mean.
QComboBox* Combo(int id, std::initializer_list<const char*> keys, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::number(id));
    for (const char* key : keys)
        combo->addItem(lngx_string(key));
    return combo;
}

QSpinBox* Spin(int id, int low, int high, QWidget* parent) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::number(id));
    // QSpinBox clamps later setValue calls to this range, so an out-of-range record value shows as
    // the nearest bound.
    spin->setRange(low, high);
    return spin;
}

QCheckBox* Check(int id, const QString& text, QWidget* parent) {
    auto* check = new QCheckBox(text, parent);
    check->setObjectName(QString::number(id));
    return check;
}

// Created without text; the caller sets it. The widget passed as buddy must already exist.
QLabel* Label(int id, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::number(id));
    label->setBuddy(buddy);
    return label;
}

// Both pages' Apply scale their overlay data to this size, read afresh at that moment.
QSize LiveSize() {
    return {LiveFrameWidth(), LiveFrameHeight()};
}

// The date types with a sample of the current time each.
QStringList DateTypeItems(const QDateTime& now) {
    // "None" takes index 0, so that an item's index equals the record's dateType: type 2 is
    // names[1], the long date. The three-argument arg() replaces all places in one pass, so a
    // percent sign inside a translated text is not taken for a placeholder.
    QStringList items{lngx_string("ids_overlaydatenone")};
    const char* names[] = {"ids_overlaydateshort", "ids_overlaydatelong", "ids_overlaydate1"};
    for (int type = 1; type <= 3; ++type)
        items << QStringLiteral("%1 (%2: %3)")
                     .arg(lngx_string(names[type - 1]), lngx_string("ids_sample"), DateStampText(type, now));
    return items;
}

} // namespace

// ---- marker page ----

CMarkerGeoPage::CMarkerGeoPage(QWidget* parent)
    : QWidget(parent), record_(CurrentMarkerGeo()),
      type_(Combo(
          1143,
          {"ids_marker", "ids_markercross", "ids_rect", "ids_markercircle", "ids_markercr", "ids_markercc"},
          this)),
      rotation_(Spin(1298, 0, 360, this)), rotationLabel_(Label(1321, rotation_, this)),
      scale_(Check(1059, QStringLiteral("Show the graduated scale"), this)),
      colour_(ColourButton(1071, kAutoRed, record_.colour, this)) {
    // The initialisers above run in the order the header declares the members: record_ has to come
    // before colour_, and rotation_ before rotationLabel_, which use them.
    setObjectName(QStringLiteral("223"));
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Type:"), type_);
    // Parallel arrays: entry i of both belongs to size[i] of the record. The size labels get their
    // text in UpdateControls, because it depends on the marker type.
    const int sizeIds[] = {1077, 1084, 1090, 1094}, sizeLabelIds[] = {1104, 1108, 1112, 1262};
    for (std::size_t i = 0; i < sizes_.size(); ++i) {
        sizes_[i] = Spin(sizeIds[i], 1, 100, this);
        sizeLabels_[i] = Label(sizeLabelIds[i], sizes_[i], this);
        sizes_[i]->setValue(record_.size[i]);
        form->addRow(sizeLabels_[i], sizes_[i]);
    }
    const int offsetIds[] = {1275, 1279}, offsetLabelIds[] = {1267, 1270};
    const int offsetValues[] = {record_.offsetX, record_.offsetY};
    for (std::size_t i = 0; i < offsets_.size(); ++i) {
        offsets_[i] = Spin(offsetIds[i], -50, 50, this);
        offsetLabels_[i] = Label(offsetLabelIds[i], offsets_[i], this);
        offsets_[i]->setValue(offsetValues[i]);
        form->addRow(offsetLabels_[i], offsets_[i]);
    }
    rotationLabel_->setText(QStringLiteral("Rotate:"));
    // The record keeps the rotation in thousandths of the unit shown: 45000 appears as 45, and
    // Apply multiplies by 1000 again.
    rotation_->setValue(record_.rotation / 1000);
    form->addRow(rotationLabel_, rotation_);
    form->addRow(QStringLiteral("Color:"), colour_);
    form->addRow(scale_);
    scale_->setChecked(record_.flags & 1);
    // The clamp lets a damaged or foreign record value still select one of the six entries. The
    // signal is connected afterwards, so the direct call below makes the first pass over the
    // controls; it needs the size and offset arrays filled.
    type_->setCurrentIndex(std::clamp(record_.type, 0, 5));
    connect(type_, &QComboBox::currentIndexChanged, this, &CMarkerGeoPage::UpdateControls);
    UpdateControls();
}

// Fits the form to the chosen type. FieldsOfMarkerType gives a label key for a size that the type
// uses and null for one it does not; offsets and rotation are switched as a whole. Hidden boxes
// keep their values, so going back to a type brings its numbers back.
void CMarkerGeoPage::UpdateControls() {
    const MarkerTypeFields fields = FieldsOfMarkerType(type_->currentIndex());
    for (std::size_t i = 0; i < sizes_.size(); ++i) {
        const bool used = fields.sizeLabels[i] != nullptr;
        sizes_[i]->setVisible(used);
        sizes_[i]->setEnabled(used);
        sizeLabels_[i]->setVisible(used);
        if (used)
            sizeLabels_[i]->setText(lngx_string(fields.sizeLabels[i]));
    }
    for (std::size_t i = 0; i < offsets_.size(); ++i) {
        offsets_[i]->setVisible(fields.offsets);
        offsetLabels_[i]->setVisible(fields.offsets);
        offsetLabels_[i]->setText(lngx_string(i == 0 ? "ids_markerx" : "ids_markery"));
    }
    rotation_->setVisible(fields.rotation);
    rotationLabel_->setVisible(fields.rotation);
    colour_->setEnabled(type_->currentIndex() != MarkerType::None);
}

// Writes the controls to the record and publishes it. The steps at the end are ordered: the shared
// record is replaced before the library call and the message, so whoever handles the message finds
// the new settings.
void CMarkerGeoPage::Apply() {
    record_.type = std::clamp(type_->currentIndex(), 0, 5);
    // With no marker chosen, the sizes and offsets already in the record stay as they were, ready
    // for when a marker is picked again.
    if (record_.type != MarkerType::None) {
        const MarkerTypeFields fields = FieldsOfMarkerType(record_.type);
        // Sizes the type does not use are left alone, since their hidden boxes may hold a clamped
        // value or an edit made under another type.
        for (std::size_t i = 0; i < sizes_.size(); ++i)
            if (fields.sizeLabels[i])
                record_.size[i] = sizes_[i]->value();
        record_.offsetX = offsets_[0]->value();
        record_.offsetY = offsets_[1]->value();
    }
    record_.colour = ColourChosen(colour_);
    record_.flags = scale_->isChecked() ? 1 : 0;
    record_.rotation = rotation_->value() * 1000;
    CurrentMarkerGeo() = record_;
    marker_set_markergeo(0, MarkerGeometryFor(record_, LiveSize()));
    PostToCameraMainWindow(msg::MSG_OVERLAY_CHANGED, kMarkerApplied);
}

// ---- text page ----

CMarkerTxtPage::CMarkerTxtPage(bool astronomy, QWidget* parent)
    : COptionPage(parent), astronomy_(astronomy), record_(CurrentMarkerTxt()),
      position_(Combo(1143, {"ids_lefttop", "ids_righttop", "ids_leftbottom", "ids_rightbottom"}, this)),
      fontSize_(Combo(1147,
                      {"ids_smallest", "ids_smaller", "ids_small", "ids_medium", "ids_large", "ids_larger",
                       "ids_largest"},
                      this)),
      weight_(Combo(1156, {"ids_fontweightnormal", "ids_fontweightbold", "ids_fontweightheavy"}, this)),
      background_(Combo(1152, {"ids_overlaybgtrans", "ids_overlaybgblack", "ids_overlaybgwhite"}, this)),
      date_(Combo(1160, {}, this)), dateColour_(ColourButton(1099, kAutoGreen, record_.dateColour, this)),
      clarity_(Check(1066, QStringLiteral("Show"), this)),
      clarityColour_(ColourButton(1128, kAutoBlue, record_.clarityColour, this)) {
    setObjectName(QString::number(astronomy ? 1356 : 148));
    // The samples show the time at which the page was built; they do not tick.
    date_->addItems(DateTypeItems(QDateTime::currentDateTime()));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Position:"), position_);
    form->addRow(QStringLiteral("Font Size:"), fontSize_);
    form->addRow(QStringLiteral("Font Weight:"), weight_);
    form->addRow(QStringLiteral("Background:"), background_);
    layout->addLayout(form);
    auto* dateGroup = new QGroupBox(QStringLiteral("Date Time"), this);
    auto* dateForm = new QFormLayout(dateGroup);
    dateForm->addRow(QStringLiteral("Type:"), date_);
    dateForm->addRow(QStringLiteral("Color:"), dateColour_);
    layout->addWidget(dateGroup);
    // In astronomy mode the four scale pointers stay null, so code that touches them must first
    // test showScale_ or astronomy_, as UpdateEnabling and Apply do.
    if (!astronomy) {
        auto* scaleGroup = new QGroupBox(QStringLiteral("Scale"), this);
        auto* scaleForm = new QFormLayout(scaleGroup);
        showScale_ = Check(1059, QStringLiteral("Show"), scaleGroup);
        scaleSize_ = Combo(1690,
                           {"ids_smallest", "ids_smaller", "ids_small", "ids_medium", "ids_large",
                            "ids_larger", "ids_largest"},
                           scaleGroup);
        scaleColour_ = ColourButton(1297, kAutoYellow, record_.scaleColour, scaleGroup);
        magnification_ = Check(1172, QStringLiteral("Show magnification"), scaleGroup);
        scaleForm->addRow(showScale_);
        scaleForm->addRow(QStringLiteral("Size:"), scaleSize_);
        scaleForm->addRow(QStringLiteral("Color:"), scaleColour_);
        scaleForm->addRow(magnification_);
        showScale_->setChecked(record_.showScale != 0);
        scaleSize_->setCurrentIndex(std::clamp(record_.scaleSize, 0, 6));
        magnification_->setChecked(record_.showMagnification != 0);
        connect(showScale_, &QCheckBox::toggled, this, &CMarkerTxtPage::UpdateEnabling);
        layout->addWidget(scaleGroup);
    }
    auto* clarityGroup = new QGroupBox(QStringLiteral("Clarity Factor"), this);
    auto* clarityForm = new QFormLayout(clarityGroup);
    clarityForm->addRow(clarity_);
    clarityForm->addRow(QStringLiteral("Color:"), clarityColour_);
    layout->addWidget(clarityGroup);
    layout->addStretch();
    clarity_->setChecked(record_.showClarity != 0);
    // The position is stored as 1 to 4 while the list counts from 0: a stored 3 selects index 2,
    // the left bottom corner. The other lists store their index unchanged.
    position_->setCurrentIndex(std::clamp(record_.position, 1, 4) - 1);
    fontSize_->setCurrentIndex(std::clamp(record_.fontSize, 0, 6));
    background_->setCurrentIndex(std::clamp(record_.background, 0, 2));
    weight_->setCurrentIndex(std::clamp(record_.fontWeight, 0, 2));
    date_->setCurrentIndex(std::clamp(record_.dateType, 0, 3));
    connect(clarity_, &QCheckBox::toggled, this, &CMarkerTxtPage::UpdateEnabling);
    connect(date_, &QComboBox::currentIndexChanged, this, &CMarkerTxtPage::UpdateEnabling);
    // Sets the starting state by hand, because the values were loaded before the signals of these
    // controls were connected.
    UpdateEnabling();
    // Comes last, when the controls exist and hold their loaded values.
    MarkModifiedOnEdits();
}

// Greys out settings that have no effect at the moment. The scale controls follow their own check
// box and are skipped when absent; the date colour needs a date type other than index 0, "none".
void CMarkerTxtPage::UpdateEnabling() {
    if (showScale_) {
        const bool shown = showScale_->isChecked();
        magnification_->setEnabled(shown);
        scaleColour_->setEnabled(shown);
        scaleSize_->setEnabled(shown);
    }
    dateColour_->setEnabled(date_->currentIndex() > 0);
    clarityColour_->setEnabled(clarity_->isChecked());
}

// Clamping also covers a list without a selection, whose index is -1: the position then becomes 1
// and the others 0.
void CMarkerTxtPage::Apply() {
    record_.position = std::clamp(position_->currentIndex() + 1, 1, 4);
    record_.fontSize = std::clamp(fontSize_->currentIndex(), 0, 6);
    record_.background = std::clamp(background_->currentIndex(), 0, 2);
    record_.fontWeight = std::clamp(weight_->currentIndex(), 0, 2);
    record_.dateType = std::clamp(date_->currentIndex(), 0, 3);
    record_.clarityColour = ColourChosen(clarityColour_);
    record_.dateColour = ColourChosen(dateColour_);
    if (astronomy_) {
        // Switches the scale bar off but leaves its colour, size and magnification flag in the
        // record untouched, as the page has no controls to read them from.
        record_.showScale = 0;
    } else {
        record_.scaleColour = ColourChosen(scaleColour_);
        record_.showScale = showScale_->isChecked() ? 1 : 0;
        record_.scaleSize = std::clamp(scaleSize_->currentIndex(), 0, 6);
        record_.showMagnification = magnification_->isChecked() ? 1 : 0;
    }
    record_.showClarity = clarity_->isChecked() ? 1 : 0;
    CurrentMarkerTxt() = record_;
    // The date text is made from the time of this call, not from the sample shown in the list.
    marker_set_markertxt(0, MarkerTextFor(record_, LiveSize(), QDateTime::currentDateTime()));
    PostToCameraMainWindow(msg::MSG_OVERLAY_CHANGED, kTextApplied);
}

// ---- sheet ----

CVideoOverlaySheet::CVideoOverlaySheet(bool astronomy, QWidget* parent)
    : QDialog(parent), list_(new QListWidget), stack_(new QStackedWidget),
      text_(new CMarkerTxtPage(astronomy)), marker_(new CMarkerGeoPage) {
    setWindowTitle(lngx_string("ids_videooverlay"));
    list_->addItem(lngx_string(astronomy ? "ids_video" : "ids_markertxt"));
    list_->addItem(lngx_string("ids_markergeo"));
    // The list is as wide as its longest caption, at least 64 and at most 256 pixels scaled from
    // 96 dpi, plus a margin. At 96 dpi a caption of 120 gives 120 + 8 + 20 = 148, and one of 300
    // gives 256 + 8 + 20 = 284.
    int widest = 64;
    for (int i = 0; i < list_->count(); ++i)
        widest = std::max(widest, fontMetrics().horizontalAdvance(list_->item(i)->text()));
    list_->setFixedWidth(std::min(widest, 256 * logicalDpiX() / 96) + 8 * logicalDpiX() / 96 + 20);
    // The pages go in the same order as the list items, because the row number is used as the
    // stack index. The stack also takes ownership of them.
    stack_->addWidget(text_);
    stack_->addWidget(marker_);
    // A selection made without moving the current row (assistive tools) turns the page too.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        if (const QList<QListWidgetItem*> selected = list_->selectedItems(); !selected.isEmpty())
            stack_->setCurrentIndex(list_->row(selected.front()));
    });
    list_->setCurrentRow(0);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        ApplyPages();
        accept();
    });
    // Cancel closes the dialog without undoing what an earlier press of Apply has already written.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The Apply button raises neither accepted nor rejected, so it needs its own connection; the
    // dialog stays open.
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            &CVideoOverlaySheet::ApplyPages);
    auto* pages = new QHBoxLayout;
    pages->addWidget(list_);
    pages->addWidget(stack_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pages);
    layout->addWidget(buttons);
}

void CVideoOverlaySheet::ApplyPages() {
    text_->Apply();
    marker_->Apply();
}

void RegisterVideoOverlay(ModuleHost& host) {
    // The lambda keeps a reference to the host, which must therefore outlive the command.
    // Astronomy mode is read at each run for the sheet, but once, at registration, for the
    // preferences page below.
    CommandRegistration command;
    command.id = cmd::ID_VIDEO_OVERLAY;
    command.run = [&host] {
        CVideoOverlaySheet sheet(Identity().astronomyMode, host.Window().Widget());
        sheet.exec();
    };
    host.AddCommand(std::move(command));
    // The preferences take the text page as their Video page in astronomy; the microscope's take
    // the capture page instead (the text page stays in the Video Overlay sheet).
    if (Identity().astronomyMode) {
        OptionPageRegistration page;
        page.captionKey = "ids_video";
        page.page = [](QWidget* parent) { return new CMarkerTxtPage(true, parent); };
        host.AddOptionPage(std::move(page));
    } else {
        OptionPageRegistration capture;
        capture.captionKey = "ids_capture";
        capture.page = [](QWidget* parent) { return new CVideoMsicPage(parent); };
        host.AddOptionPage(std::move(capture));
    }
}
