/*
 * Builds the dialog for drawing, labelling and filtering a count, and moves its choices between
 * the caller, the widgets and the profile. A constructor first fills drawing_ and options_, from
 * the profile or from the caller, and build() then makes the widgets from them. While the dialog
 * is open, followChoices() greys the fields that the other choices make pointless. accept() reads
 * the widgets back: it checks the limits first, then updates both structs, saves the choices and
 * closes. AskCountOptions() copies the structs out after that.
 */
#include "counting/ui/count_options_dialog.h"

#include "controls/ui/color_button.h"
#include "measure/objects/current_unit_scale.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Doubles as the mark for "automatic": an invalid QColor is stored as this value, and this value
// is shown again as an invalid QColor. Pure red picked by hand therefore comes back as automatic.
constexpr std::uint32_t kAutomaticRed = 0x0000ff;

// Red sits in the lowest byte, so 0x0000ff gives (255, 0, 0) and 0x0080ff gives (255, 128, 0).
// Bits above the lowest 24 are ignored.
QColor ColourOf(std::uint32_t colorref) {
    return QColor(int(colorref & 0xff), int((colorref >> 8) & 0xff), int((colorref >> 16) & 0xff));
}

// The reverse of ColourOf(): (255, 128, 0) becomes 255 + 128 * 256 = 33023, which is 0x0080ff.
std::uint32_t ColorrefOf(const QColor& colour) {
    if (!colour.isValid())
        return kAutomaticRed;
    return std::uint32_t(colour.red()) | (std::uint32_t(colour.green()) << 8) |
           (std::uint32_t(colour.blue()) << 16);
}

// The entries must stand in the order of the enum's values, because the index is cast to the enum
// and back without a table.
QComboBox* Combo(QWidget* parent, const char* id, std::initializer_list<const char*> keys, int current) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(id));
    for (const char* key : keys)
        box->addItem(lngx_string(key));
    // Each list here has three entries. A value outside them, as a profile may hold, selects the
    // nearest one: 7 becomes 2 and -1 becomes 0. A fourth entry needs a higher bound here.
    box->setCurrentIndex(std::clamp(current, 0, 2));
    return box;
}

QLineEdit* Edit(QWidget* parent, const char* id, const QString& text) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(id));
    return edit;
}

// The button gets its fallback colour at construction; SetColor() then receives either a real
// choice or the invalid colour that stands for automatic.
CColorButton* ColourButton(QWidget* parent, const char* id, std::uint32_t colorref) {
    auto* button = new CColorButton(ColourOf(kAutomaticRed), 10, parent);
    button->setObjectName(QString::fromLatin1(id));
    button->SetColor(colorref == kAutomaticRed ? QColor() : ColourOf(colorref));
    return button;
}

} // namespace

bool AskCountOptions(double pixelsPerMetre, CountDrawing& drawing, CountFilterOptions& options,
                     const std::function<bool(CCountOptionsDlg&)>& runner, QWidget* parent) {
    // The dialog works on its own copies, so after Cancel the caller's drawing and options are
    // unchanged. The length unit is read once here and stays fixed while the dialog is open.
    CCountOptionsDlg dialog(pixelsPerMetre, CurrentUnitsPerMetre(), drawing, options, parent);
    // A runner replaces exec() entirely and its result decides. The widgets reach Drawing() and
    // Options() only through accept(), so a runner that changes widgets has to call it before
    // returning true.
    const bool ok = runner ? runner(dialog) : dialog.exec() == QDialog::Accepted;
    if (!ok)
        return false;
    drawing = dialog.Drawing();
    options = dialog.Options();
    return true;
}

// Stored integers are cast to the enums unchecked; the dialog brings them into range when Combo()
// clamps the index and accept() reads it back. Members of drawing not assigned here keep the
// caller's values.
void CountOptionsFromProfile(CountDrawing& drawing, CountFilterOptions& options) {
    const Profile& profile = AppProfile();
    drawing.outlineStyle = OutlineStyle(settings::Get(profile, settings::kCountOutlineStyle));
    drawing.withHoles = settings::Get(profile, settings::kCountWithHoles) != 0;
    drawing.shapeFit = ShapeFit(settings::Get(profile, settings::kCountShape));
    drawing.outlineColour = std::uint32_t(settings::Get(profile, settings::kCountOutlineColour));
    // The reset drops any limits and their texts. It has to come before the assignments below,
    // which it would otherwise wipe out.
    options = CountFilterOptions{};
    options.labelMode = CountLabelMode(settings::Get(profile, settings::kCountLabel));
    options.labelType = CountLabelType(settings::Get(profile, settings::kCountLabelType));
    options.labelColour = std::uint32_t(settings::Get(profile, settings::kCountLabelColour));
    options.areaFilter = settings::Get(profile, settings::kCountAreaFilter) != 0;
    options.perimeterFilter = settings::Get(profile, settings::kCountPerimeterFilter) != 0;
}

CCountOptionsDlg::CCountOptionsDlg(double pixelsPerMetre, double unitsPerMetre, QWidget* parent)
    : QDialog(parent), pixelsPerMetre_(pixelsPerMetre), unitsPerMetre_(unitsPerMetre) {
    // Must run before build(), which takes the starting state of the widgets from drawing_ and
    // options_.
    CountOptionsFromProfile(drawing_, options_);
    build(false);
}

CCountOptionsDlg::CCountOptionsDlg(double pixelsPerMetre, double unitsPerMetre, const CountDrawing& drawing,
                                   const CountFilterOptions& options, QWidget* parent)
    : QDialog(parent), pixelsPerMetre_(pixelsPerMetre), unitsPerMetre_(unitsPerMetre), drawing_(drawing),
      options_(options) {
    build(true);
}

void CCountOptionsDlg::build(bool reopen) {
    setObjectName(QStringLiteral("481"));
    setWindowTitle(lngx_string("IDD_COUNT_OPTIONS"));
    style_ = Combo(this, "1061", {"ids_objcountosoutline", "ids_objcountosfilled", "ids_none"},
                   int(drawing_.outlineStyle));
    outlineColour_ = ColourButton(this, "1082", drawing_.outlineColour);
    fit_ = Combo(this, "1065", {"ids_objcountappnone", "ids_circle", "ids_ellipse"}, int(drawing_.shapeFit));
    holes_ = new QCheckBox(lngx_string("ids_countholes"), this);
    holes_->setObjectName(QStringLiteral("1447"));
    holes_->setChecked(drawing_.withHoles);
    labelMode_ = Combo(this, "1070", {"ids_xor", "ids_labelcolour", "ids_nolabel"}, int(options_.labelMode));
    labelColour_ = ColourButton(this, "1078", options_.labelColour);
    labelType_ = Combo(this, "1072", {"ids_index", "ids_sheet4", "ids_perimeter"}, int(options_.labelType));

    // Both factors must be above zero for captions in units; if either is zero or negative, the
    // captions say px.
    const bool calibrated = pixelsPerMetre_ > 0 && unitsPerMetre_ > 0;
    const QString unit = calibrated ? QStringLiteral("unit") : QStringLiteral("px");
    // The three-argument arg() fills all places in one pass, so a percent sign in a translated
    // text is not taken for a further place.
    area_ = new QCheckBox(
        QStringLiteral("%1 (%2%3)").arg(lngx_string("ids_sheet4"), unit, lngx_string("ids_square")), this);
    area_->setObjectName(QStringLiteral("1066"));
    area_->setChecked(options_.areaFilter);
    areaMin_ = Edit(this, "1039", options_.areaMinimumText);
    areaMax_ = Edit(this, "1041", options_.areaMaximumText);
    perimeter_ = new QCheckBox(QStringLiteral("%1 (%2)").arg(lngx_string("ids_perimeter"), unit), this);
    perimeter_->setObjectName(QStringLiteral("1076"));
    perimeter_->setChecked(options_.perimeterFilter);
    perimeterMin_ = Edit(this, "1044", options_.perimeterMinimumText);
    perimeterMax_ = Edit(this, "1048", options_.perimeterMaximumText);

    auto* outline = new QGroupBox(lngx_string("ids_countoutline"), this);
    auto* outlineForm = new QFormLayout(outline);
    outlineForm->addRow(lngx_string("ids_countstyle"), style_);
    outlineForm->addRow(lngx_string("ids_countcolor"), outlineColour_);
    outlineForm->addRow(lngx_string("ids_countapprox"), fit_);
    outlineForm->addRow(holes_);
    auto* label = new QGroupBox(lngx_string("ids_countlabelgroup"), this);
    auto* labelForm = new QFormLayout(label);
    labelForm->addRow(lngx_string("ids_countmethod"), labelMode_);
    labelForm->addRow(lngx_string("ids_countcolor"), labelColour_);
    labelForm->addRow(lngx_string("ids_counttype"), labelType_);
    auto* filter = new QGroupBox(lngx_string("ids_countfilter"), this);
    auto* filterForm = new QFormLayout(filter);
    filterForm->addRow(area_);
    filterForm->addRow(lngx_string("ids_countminimum"), areaMin_);
    filterForm->addRow(lngx_string("ids_countmaximum"), areaMax_);
    filterForm->addRow(perimeter_);
    filterForm->addRow(lngx_string("ids_countminimum"), perimeterMin_);
    filterForm->addRow(lngx_string("ids_countmaximum"), perimeterMax_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(outline);
    layout->addWidget(label);
    layout->addWidget(filter);
    layout->addWidget(buttons);

    // The signals are not connected yet, so the first enabling has to be done by hand.
    followChoices();
    // Connected only after the widgets have their starting values; filling them would otherwise
    // count as a change. Any later change enables OK, even one that restores the old value.
    const auto changed = [this] {
        followChoices();
        ok_->setEnabled(true);
    };
    for (QComboBox* box : {style_, fit_, labelMode_, labelType_})
        connect(box, &QComboBox::currentIndexChanged, this, changed);
    for (QCheckBox* box : {holes_, area_, perimeter_})
        connect(box, &QCheckBox::toggled, this, changed);
    // textEdited reports typing by the user but not setText() from code.
    for (QLineEdit* edit : {areaMin_, areaMax_, perimeterMin_, perimeterMax_})
        connect(edit, &QLineEdit::textEdited, this, changed);
    for (CColorButton* button : {outlineColour_, labelColour_})
        connect(button, &CColorButton::colorChosen, this, changed);
    // With new options OK works at once, as the defaults may be accepted as they are. Reopened
    // options have nothing to apply until changed() runs.
    ok_->setEnabled(!reopen);
}

// Compares list positions with enum values, so it relies on the entry order given to Combo(). A
// greyed field keeps its content and shows it again when its choice is turned back on.
void CCountOptionsDlg::followChoices() {
    outlineColour_->setEnabled(style_->currentIndex() != int(OutlineStyle::None));
    labelColour_->setEnabled(labelMode_->currentIndex() == int(CountLabelMode::Colour));
    labelType_->setEnabled(labelMode_->currentIndex() != int(CountLabelMode::None));
    areaMin_->setEnabled(area_->isChecked());
    areaMax_->setEnabled(area_->isChecked());
    perimeterMin_->setEnabled(perimeter_->isChecked());
    perimeterMax_->setEnabled(perimeter_->isChecked());
}

// Reads the minimum and maximum of one filter, area or perimeter, through parallel arrays in which
// index 0 is the minimum and 1 the maximum. It stops at the first bad field. A minimum already
// stored then stays in options_, but the dialog remains open and the next OK reads both fields
// again.
bool CCountOptionsDlg::readLimits(bool area) {
    QLineEdit* edits[] = {area ? areaMin_ : perimeterMin_, area ? areaMax_ : perimeterMax_};
    QString* texts[] = {area ? &options_.areaMinimumText : &options_.perimeterMinimumText,
                        area ? &options_.areaMaximumText : &options_.perimeterMaximumText};
    double* values[] = {area ? &options_.areaMinimum : &options_.perimeterMinimum,
                        area ? &options_.areaMaximum : &options_.perimeterMaximum};
    // Handed to the parser for empty fields: 0 as the minimum and FLT_MAX as the maximum leave
    // that side open.
    const double empties[] = {0, FLT_MAX};
    for (int i = 0; i < 2; ++i) {
        // The last argument is 2 for an area and 1 for a length, because an area scales with the
        // square of the unit.
        const auto value =
            ParseCountLimit(edits[i]->text(), empties[i], pixelsPerMetre_, unitsPerMetre_, area ? 2 : 1);
        if (!value) {
            edits[i]->setFocus();
            QMessageBox::critical(this, windowTitle(), lngx_string("ids_inputv"));
            return false;
        }
        *texts[i] = edits[i]->text().trimmed();
        *values[i] = *value;
    }
    return true;
}

// A limit that cannot be read returns before the profile is touched and before QDialog::accept(),
// so the dialog stays open. Limits of an unticked filter are not parsed, and bad text there does
// not block OK.
void CCountOptionsDlg::accept() {
    options_.areaFilter = area_->isChecked();
    if (options_.areaFilter && !readLimits(true))
        return;
    options_.perimeterFilter = perimeter_->isChecked();
    if (options_.perimeterFilter && !readLimits(false))
        return;
    Profile& profile = AppProfile();
    // currentIndex() is -1 when nothing is selected; max() turns that into the first entry.
    drawing_.outlineStyle = OutlineStyle(std::max(0, style_->currentIndex()));
    drawing_.shapeFit = ShapeFit(std::max(0, fit_->currentIndex()));
    options_.labelMode = CountLabelMode(std::max(0, labelMode_->currentIndex()));
    options_.labelType = CountLabelType(std::max(0, labelType_->currentIndex()));
    drawing_.outlineColour = ColorrefOf(outlineColour_->GetColor());
    options_.labelColour = ColorrefOf(labelColour_->GetColor());
    drawing_.withHoles = holes_->isChecked();
    // The limits are left out of the profile on purpose of this list: only the choices and the two
    // filter switches are stored.
    settings::Put(profile, settings::kCountOutlineStyle, int(drawing_.outlineStyle));
    settings::Put(profile, settings::kCountShape, int(drawing_.shapeFit));
    settings::Put(profile, settings::kCountLabel, int(options_.labelMode));
    settings::Put(profile, settings::kCountLabelType, int(options_.labelType));
    settings::Put(profile, settings::kCountOutlineColour, int(drawing_.outlineColour));
    settings::Put(profile, settings::kCountLabelColour, int(options_.labelColour));
    settings::Put(profile, settings::kCountWithHoles, drawing_.withHoles ? 1 : 0);
    settings::Put(profile, settings::kCountAreaFilter, options_.areaFilter ? 1 : 0);
    settings::Put(profile, settings::kCountPerimeterFilter, options_.perimeterFilter ? 1 : 0);
    // Closes the dialog with the Accepted result, so it comes last, when structs and profile are
    // complete.
    QDialog::accept();
}
