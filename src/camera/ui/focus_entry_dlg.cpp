/*
 * Two range entries share the base dialog: one reads a decimal number of millimetres and keeps
 * whole micrometres, the other leaves parsing and range check to an IntegerEntry. Both call Accept
 * only with a checked value.
 */
#include "camera/ui/focus_entry_dlg.h"

#include "camera/ui/integer_entry.h"
#include "sdk/lngx/lngx.h"

#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace {

// Two decimals drop the last micrometre digit: 1234 gives "1.23mm".
QString Millimetres(int um) {
    return QStringLiteral("%1mm").arg(um / 1000.0, 0, 'f', 2);
}

} // namespace

// The reference is to one shared function object, so an assignment through it changes every later
// run.
std::function<int(QDialog&)>& FocusEntryRunner() {
    static std::function<int(QDialog&)> run = [](QDialog& dialog) { return dialog.exec(); };
    return run;
}

CAf1Dlg::CAf1Dlg(int minimumUm, int maximumUm, int currentUm, const QString& text, QWidget* parent)
    : CRangeEntryDlg<int>(1601, "IDD_AF", 110, minimumUm, maximumUm, currentUm, parent), text_(text) {
    setWindowTitle(QStringLiteral("Position"));
    QLineEdit* field = AddField(1039, {12, 36, 256, 24});
    // The unit has to go because accept() parses the whole text as a number: "12.34mm" becomes
    // "12.34".
    field->setText(QString(text).remove(QStringLiteral("mm")).trimmed());
    rangeLine()->setText(
        RangeLine(QStringLiteral("%1 - %2").arg(Millimetres(minimumUm), Millimetres(maximumUm))));
    Translate();
}

void CAf1Dlg::accept() {
    // A decimal number of millimetres, nothing after it.
    bool ok = false;
    const double mm = edit()->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(mm)) {
        Refuse(lngx_string("ids_inputv"), edit());
        return;
    }
    // Cut, not rounded: 1.2345 mm becomes 1234. The range is checked while the value is still a
    // double, as a huge entry would not fit the int.
    const double um = std::trunc(mm * 1000);
    if (um < minimum_ || um > maximum_) {
        Refuse(lngx_string("ids_outofrange"), edit());
        return;
    }
    text_ = Millimetres(int(um));
    Accept(int(um));
}

CAf2Dlg::CAf2Dlg(int minimum, int maximum, int current, QWidget* parent)
    : CRangeEntryDlg<int>(1606, "IDD_AF", 110, minimum, maximum, current, parent),
      entry_(new IntegerEntry(QStringLiteral("1039"), QStringLiteral("1149"), minimum, maximum, 4, this)) {
    setWindowTitle(QStringLiteral("Position"));
    entry_->setGeometry(12, 36, 256, 26);
    entry_->SetValue(current);
    rangeLine()->setText(RangeLine(QStringLiteral("%1 - %2").arg(minimum).arg(maximum)));
    Translate();
}

void CAf2Dlg::accept() {
    // Without a value the user has already had the message from Read(), so nothing more is said
    // here.
    if (const std::optional<long long> value = entry_->Read())
        Accept(int(*value));
}
