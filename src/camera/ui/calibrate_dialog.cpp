/*
 * Computes pixels per metre from the line the view draws and the length the user types, and files
 * the result as a named magnification. SetEndPoints and edits to the length, unit or name lead to
 * Recompute, which asks the view to repaint and calls ComputeCalibration. That method fills the
 * result box and decides whether OK and Apply are enabled. Apply only emits calibrate, while
 * Accept also checks the name and adds the entry to the shared magnification list before the
 * dialog may close.
 */
#include "camera/ui/calibrate_dialog.h"

#include "camera/ui/magnification_dialogs.h"
#include "measure/model/calibration_input.h"
#include "measure/objects/magnification_table.h"
#include "measure/objects/units.h"
#include "measure/objects/value_text.h"
#include "platform/app_settings.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

#include <cmath>

CCalibrateDlg::CCalibrateDlg(bool canApply, QWidget* parent) : QDialog(parent), canApply_(canApply) {
    setObjectName(QStringLiteral("244"));
    setWindowTitle(lngx_string("IDD_CALIBRATE"));
    // Errors go through this replaceable function, so a caller can show them in another way than a
    // message box.
    showError = [this](const QString& text) { QMessageBox::warning(this, QString(), text); };
    name_ = new QComboBox(this);
    name_->setObjectName(QStringLiteral("1147"));
    name_->setEditable(true);
    length_ = new QLineEdit(this);
    length_->setObjectName(QStringLiteral("1041"));
    units_ = new QComboBox(this);
    units_->setObjectName(QStringLiteral("1143"));
    FillCalibrationUnits(units_);
    distance_ = new QLineEdit(this);
    distance_->setObjectName(QStringLiteral("1050"));
    distance_->setReadOnly(true);
    result_ = new QLineEdit(this);
    result_->setObjectName(QStringLiteral("1057"));
    result_->setReadOnly(true);

    endPoint_ = new QToolButton(this);
    endPoint_->setObjectName(QStringLiteral("1092"));
    endPoint_->setText(lngx_string("ids_endpoint"));
    endPoint_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(endPoint_);
    QAction* normal = menu->addAction(lngx_string("ids_endpointnormal"));
    QAction* hStyle = menu->addAction(lngx_string("ids_endpointh"));
    normal->setCheckable(true);
    hStyle->setCheckable(true);
    // The ticks are refreshed at each opening because the end style lives in the application
    // settings. It also undoes the toggle Qt makes when a checkable entry is clicked, so only the
    // style in force shows a tick.
    connect(menu, &QMenu::aboutToShow, this, [normal, hStyle] {
        normal->setChecked(Settings().endPoint == 0);
        hStyle->setChecked(Settings().endPoint == 1);
    });
    // The running settings and the profile are both updated, so the style applies at once and is
    // kept; the signal then makes the view repaint.
    auto chooseStyle = [this](int style) {
        MutableAppSettings().endPoint = style;
        settings::Put(AppProfile(), settings::kEndPoint, style);
        emit lineChanged();
    };
    connect(normal, &QAction::triggered, this, [chooseStyle] { chooseStyle(0); });
    connect(hStyle, &QAction::triggered, this, [chooseStyle] { chooseStyle(1); });
    endPoint_->setMenu(menu);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    apply_ = buttons->addButton(lngx_string("ids_calibrateapply"), QDialogButtonBox::ApplyRole);
    apply_->setObjectName(QStringLiteral("1093"));
    auto* form = new QFormLayout(this);
    form->addRow(lngx_string("ids_beilv"), name_);
    form->addRow(lngx_string("ids_calibratelength"), length_);
    form->addRow(lngx_string("ids_calibrateunit"), units_);
    form->addRow(lngx_string("ids_calibratedistance"), distance_);
    form->addRow(lngx_string("ids_calibrateresult"), result_);
    form->addRow(endPoint_);
    form->addRow(buttons);

    // The current length unit when it is calibrated, else the one chosen last time.
    const int current = CurrentLengthUnit();
    const int wanted = current > 0 ? current : settings::Get(AppProfile(), settings::kCalibrateUnit);
    // If no item carries the wanted unit, the unit number less one serves as index, clamped to the
    // list: a missing unit 3 selects index 2, and 0 selects the first item.
    const int item = units_->findData(wanted);
    units_->setCurrentIndex(item >= 0 ? item : std::min(std::max(wanted - 1, 0), units_->count() - 1));
    // No line has been measured yet, so both buttons start disabled until ComputeCalibration
    // succeeds. The signals are connected after the unit is preselected, so that selection does
    // not trigger a computation.
    ok_->setEnabled(false);
    apply_->setEnabled(false);
    apply_->setVisible(canApply_);

    connect(length_, &QLineEdit::textChanged, this, &CCalibrateDlg::Recompute);
    connect(units_, &QComboBox::currentIndexChanged, this, &CCalibrateDlg::Recompute);
    connect(name_, &QComboBox::editTextChanged, this, &CCalibrateDlg::Recompute);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (Accept())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(apply_, &QPushButton::clicked, this, &CCalibrateDlg::Apply);
}

// The signal is emitted even when no result can be computed, because LineLabel reads the boxes
// itself. Passing false leaves the focus where the user is typing.
void CCalibrateDlg::Recompute() {
    emit lineChanged();
    ComputeCalibration(nullptr, false);
}

void CCalibrateDlg::SetEndPoints(QPointF first, QPointF second) {
    // The full-precision length is kept for the calculation and the box shows three decimals. Ends
    // at (0, 0) and (300, 400) give 500.000.
    distance_px_ = std::hypot(first.x() - second.x(), first.y() - second.y());
    distance_->setText(QString::asprintf("%.3f", distance_px_));
    Recompute();
}

// Empty without a chosen unit. A length that cannot be read is written as 0, so the label stays in
// place while the user is typing.
QString CCalibrateDlg::LineLabel() const {
    const int slot = ChosenUnitSlot(units_);
    if (slot <= 0)
        return {};
    const double length = ReadNumberText(length_->text()).value_or(0);
    return QString::asprintf("%.3f %s, %.3f %s", distance_px_,
                             qUtf8Printable(lngx_string("ids_calibratedlgpixels")), length,
                             qUtf8Printable(LengthUnits()[std::size_t(slot)].abbreviation));
}

// Checks the unit, then the length, then the calculation, and stops at the first failure. With
// focus set, the box at fault also receives the keyboard focus; Recompute passes false, Apply and
// Accept pass true. unitAbbreviation may be null and is written only on success.
double CCalibrateDlg::ComputeCalibration(QString* unitAbbreviation, bool focus) {
    // Failure disables both buttons and returns -1, so callers test for a value above zero. An
    // empty text clears the previous result, so an outdated number is not left standing.
    auto fail = [&](QWidget* box, const QString& text) {
        result_->setText(text);
        if (focus)
            box->setFocus();
        ok_->setEnabled(false);
        apply_->setEnabled(false);
        return -1.0;
    };
    const int slot = ChosenUnitSlot(units_);
    if (slot <= 0)
        return fail(units_, QString());
    // The unit is remembered as soon as it is valid, even if the length is not, and without
    // waiting for OK.
    settings::Put(AppProfile(), settings::kCalibrateUnit, slot);
    const std::optional<double> length = ReadNumberText(length_->text());
    if (!length)
        return fail(length_, QString());
    const LengthUnit& unit = LengthUnits()[std::size_t(slot)];
    // A line of 400 pixels that stands for 0.1 mm corresponds to 4,000,000 pixels per metre.
    const CalibrationResult r = CalibrationFromLine(distance_px_, *length, unit.unitsPerMetre);
    if (r.messageKey)
        return fail(length_, lngx_string(r.messageKey));
    result_->setText(FormatSingle(r.pixelsPerMetre));
    // OK needs a name because it adds a list entry; Apply does not, since it only calibrates the
    // image.
    ok_->setEnabled(!NormalizeMagnificationName(name_->currentText()).isEmpty());
    apply_->setEnabled(true);
    if (unitAbbreviation)
        *unitAbbreviation = unit.abbreviation;
    return r.pixelsPerMetre;
}

void CCalibrateDlg::Refuse(QWidget* box, const QString& text) {
    box->setFocus();
    showError(text);
}

// Computes again instead of reading the result box, whose text is formatted for display.
void CCalibrateDlg::Apply() {
    const double r = ComputeCalibration(nullptr, true);
    if (r > 0 && canApply_)
        emit calibrate(r);
}

// The name is checked for validity and for duplicates before anything is computed or added, so a
// refused name leaves the magnification list unchanged.
bool CCalibrateDlg::Accept() {
    const QString name = NormalizeMagnificationName(name_->currentText());
    if (!IsValidMagnificationName(name)) {
        Refuse(name_, lngx_string("ids_calibratedlgmagnification"));
        return false;
    }
    MagnificationTable& table = Magnifications();
    if (HasMagnificationName(table, name)) {
        Refuse(name_, lngx_string("ids_calibratedlgmagnificationexists").replace(QStringLiteral("%s"), name));
        return false;
    }
    QString abbreviation;
    // No message box here: ComputeCalibration has already put any reason in the result box and
    // moved the focus.
    const double r = ComputeCalibration(&abbreviation, true);
    if (r <= 0)
        return false;
    if (!AddMagnification(table, name, r, abbreviation)) {
        // A full list takes nothing: the user hears so and the image is still calibrated.
        if (canApply_)
            emit calibrate(r);
        Refuse(name_, lngx_string("ids_calibratedlgfull"));
        return false;
    }
    // Set before the signals, so that a connected slot can already read accepted(). On the refused
    // paths above it is not changed.
    accepted_ = r;
    emit magnificationAdded();
    if (canApply_)
        emit calibrate(r);
    return true;
}
