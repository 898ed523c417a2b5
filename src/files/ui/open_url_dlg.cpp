/*
 * Asks for one address in a single line edit and hands it back through address(). The text is not
 * checked here: blank input still closes with OK and gives an empty address, which the caller has
 * to test for.
 */
#include "files/ui/open_url_dlg.h"

#include "sdk/lngx/lngx.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

COpenurlDlg::COpenurlDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("477"));
    setWindowTitle(QStringLiteral("Open Url"));
    auto* layout = new QVBoxLayout(this);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("1039"));
    edit_->setMinimumWidth(360);
    layout->addWidget(edit_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &COpenurlDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &COpenurlDlg::reject);
    layout->addWidget(buttons);
    lngx_dialog(this, "IDD_OPENURL");
}

void COpenurlDlg::accept() {
    // Stored only on OK and before the dialog closes, so the caller can read it as soon as exec
    // returns. After Cancel in a new dialog it is still empty.
    address_ = edit_->text().trimmed();
    QDialog::accept();
}
