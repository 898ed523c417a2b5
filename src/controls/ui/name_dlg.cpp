/*
 * Checks the typed name twice with the same trimming idea: on each change to switch OK, and on
 * accepting to store the final name that name() returns.
 */
#include "controls/ui/name_dlg.h"

#include "controls/name_text.h"
#include "sdk/lngx/lngx.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CNameDlg::CNameDlg(const QString& name, int capacity, QWidget* parent)
    : QDialog(parent), capacity_(capacity), name_(name), edit_(new QLineEdit(name)) {
    setObjectName(QStringLiteral("IDD_NAME"));
    setWindowTitle(lngx_string("IDD_NAME"));
    edit_->setObjectName(QStringLiteral("1039"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setObjectName(QStringLiteral("1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit_);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CNameDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    const auto updateOk = [this] { ok_->setEnabled(!TrimmedName(edit_->text()).isEmpty()); };
    connect(edit_, &QLineEdit::textChanged, this, updateOk);
    // The initial text was set before the connection existed, so the button's first state needs
    // this direct call.
    updateOk();
}

void CNameDlg::ValidateName() {
    name_ = ValidatedName(edit_->text(), capacity_);
}

void CNameDlg::accept() {
    // The name is stored before the dialog closes, so a caller returning from exec() can read it.
    ValidateName();
    QDialog::accept();
}
