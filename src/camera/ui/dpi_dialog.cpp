/*
 * Asks for a dots-per-inch number and keeps it only once it has passed the check. OK runs
 * Accept(), which either stores the number and lets the dialog close or shows the refusal and
 * leaves it open; Cancel leaves value() at the number passed in.
 */
#include "camera/ui/dpi_dialog.h"

#include "sdk/lngx/lngx.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>

#include <limits>

CDpiDlg::CDpiDlg(int dpi, QWidget* parent) : QDialog(parent), value_(dpi) {
    setObjectName(QStringLiteral("1573"));
    setWindowTitle(lngx_string("IDD_DPI"));
    // The refusal is a replaceable function, so Accept() can run without a message box.
    showRefusal = [this](const QString& text) { QMessageBox::information(this, QString(), text); };
    box_ = new QLineEdit(QString::number(dpi), this);
    box_->setObjectName(QStringLiteral("1039"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* form = new QFormLayout(this);
    form->addRow(lngx_string("ids_dpi"), box_);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (Accept())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool CDpiDlg::Accept() {
    // Digits only, and no more than the header's signed field holds.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,10}$"));
    const QString text = box_->text().trimmed();
    bool ok = digits.match(text).hasMatch();
    // Ten digits can still exceed an int: 2147483648 passes the pattern but is refused by the
    // limit below. An empty box fails the pattern.
    const qulonglong number = ok ? text.toULongLong(&ok) : 0;
    if (!ok || number > qulonglong(std::numeric_limits<int>::max())) {
        box_->setFocus();
        showRefusal(lngx_string("ids_integerinvalid"));
        return false;
    }
    value_ = int(number);
    return true;
}
