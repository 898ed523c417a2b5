/*
 * Asks for one value per dialog: a length in metres, a length in pixels or a text. The caller
 * passes the present value in, runs the dialog and reads the result through the accessor once it
 * was accepted. The two scale bar dialogs override accept() to parse the input first; the stored
 * result changes only when that succeeds, otherwise the edit gets the focus back and a message
 * appears.
 */
#include "measure/panes/properties/ui/object_dialogs.h"

#include "measure/objects/units.h"
#include "measure/panes/properties/scale_bar_input.h"
#include "measure/panes/properties/ui/dialog_buttons.h"
#include "sdk/lngx/lngx.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The lambda keeps a bare pointer to its owner. The dialogs here pass themselves and hold the
// function in their own showMessage, so the owner is there when it runs.
std::function<void(const QString&)> WarningBox(QWidget* owner) {
    return [owner](const QString& text) { QMessageBox::warning(owner, QString(), text); };
}

} // namespace

CScalebarlenDlg::CScalebarlenDlg(double metres, QWidget* parent)
    : QDialog(parent), metres_(metres), edit_(new QLineEdit(this)), units_(new QComboBox(this)) {
    setWindowTitle(lngx_string("ids_scalebar"));
    setObjectName(QStringLiteral("IDD_SCALEBARLEN"));
    edit_->setObjectName(QStringLiteral("1039"));
    edit_->setAccessibleName(lngx_string("ids_sheet5"));
    units_->setObjectName(QStringLiteral("1143"));
    units_->setAccessibleName(lngx_string("ids_unit"));
    units_->addItems(ScaleBarUnitChoices());
    // Adding items to an empty combo box selects the first one; this clears it, so that a unit is
    // preselected only by the calibration below.
    units_->setCurrentIndex(-1);
    auto* buttons = AddOkCancel(this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    auto* row = new QHBoxLayout;
    row->addWidget(edit_, 1);
    row->addWidget(units_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    showMessage = WarningBox(this);
    // Units count from 1 here and combo entries from 0, so unit 3 selects entry 2. A unit of 0 or
    // one beyond the list selects nothing.
    const int unit = CurrentLengthUnit();
    if (unit > 0 && unit - 1 < units_->count())
        units_->setCurrentIndex(unit - 1);
    if (metres_ > 0)
        edit_->setText(ScaleBarLengthText(metres_));
    ok_->setEnabled(!edit_->text().isEmpty());
    connect(edit_, &QLineEdit::textChanged, this, &CScalebarlenDlg::UpdateOk);
    connect(units_, &QComboBox::currentIndexChanged, this, &CScalebarlenDlg::UpdateOk);
    lngx_dialog(this, "IDD_SCALEBARLEN");
}

// Text made of spaces counts as empty. Whether it is a usable number is decided in accept().
void CScalebarlenDlg::UpdateOk() {
    ok_->setEnabled(units_->currentIndex() >= 0 && !edit_->text().trimmed().isEmpty());
}

void CScalebarlenDlg::accept() {
    const int entry = units_->currentIndex();
    if (entry < 0)
        return;
    // Entry 0 of the list stands for LengthUnits()[1], as the table's first unit isn't offered.
    // The check above keeps -1 from picking that one.
    const double factor = LengthUnits()[std::size_t(entry + 1)].unitsPerMetre;
    if (const auto metres = ParseScaleBarLength(edit_->text(), factor)) {
        metres_ = *metres;
        QDialog::accept();
        return;
    }
    edit_->setFocus();
    showMessage(lngx_string("ids_inputv"));
}

CScalebarpxdlg::CScalebarpxdlg(int pixels, QWidget* parent)
    : QDialog(parent), pixels_(pixels), spin_(new QSpinBox(this)) {
    setWindowTitle(lngx_string("ids_scalebar"));
    setObjectName(QStringLiteral("IDD_SCALEBARPX"));
    spin_->setObjectName(QStringLiteral("1149"));
    spin_->setRange(kScaleBarMinPixels, kScaleBarMaxPixels);
    spin_->setGroupSeparatorShown(false);
    spin_->setAccessibleName(lngx_string("ids_pixels"));
    edit_ = spin_->findChild<QLineEdit*>();
    // The edit takes digits only; the range is checked on OK so that a refusal can say why.
    spin_->setRange(0, 99999);
    // The pattern also matches an empty text, so the field can be cleared while typing.
    edit_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), spin_));
    edit_->setObjectName(QStringLiteral("1039"));
    // Must follow setRange: a QSpinBox starts out with 0 to 99 and would cut 250 down to 99.
    spin_->setValue(pixels);
    auto* row = new QHBoxLayout;
    row->addWidget(spin_, 1);
    row->addWidget(new QLabel(lngx_string("ids_pixels"), this));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(AddOkCancel(this));
    showMessage = WarningBox(this);
    lngx_dialog(this, "IDD_SCALEBARPX");
}

void CScalebarpxdlg::accept() {
    // Parses the text as typed and not the spin box's value, which is bound to the wide range set
    // in the constructor.
    if (const auto pixels = ParseScaleBarPixels(edit_->text())) {
        pixels_ = *pixels;
        QDialog::accept();
        return;
    }
    edit_->setFocus();
    showMessage(lngx_string("ids_intminmax").arg(kScaleBarMinPixels).arg(kScaleBarMaxPixels));
}

CTextDlg::CTextDlg(const QString& text, QWidget* parent) : QDialog(parent), edit_(new QPlainTextEdit(this)) {
    setWindowTitle(lngx_string("ids_text"));
    setObjectName(QStringLiteral("IDD_TEXT"));
    edit_->setObjectName(QStringLiteral("1048"));
    edit_->setAccessibleName(lngx_string("ids_text"));
    edit_->setPlainText(text);
    edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit_);
    layout->addWidget(AddOkCancel(this));
    resize(360, 220);
    lngx_dialog(this, "IDD_TEXT");
}

QString CTextDlg::text() const {
    return edit_->toPlainText();
}

// Places the cursor behind the existing text at every show, so that typing appends to it.
void CTextDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    edit_->setFocus();
    edit_->moveCursor(QTextCursor::End);
    edit_->ensureCursorVisible();
}
