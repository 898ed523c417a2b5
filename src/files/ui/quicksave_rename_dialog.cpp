/*
 * Asks for a file name and hands it back through name() once accept() has let it pass. The OK
 * button's state and the final check both work on the text after CleanRenameText. What the caller
 * receives may therefore differ from what was typed.
 */
#include "files/ui/quicksave_rename_dialog.h"

#include "files/quick_save.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

CQuicksaveRenameDlg::CQuicksaveRenameDlg(const QString& name, const QString& extension, bool recordMode,
                                         QWidget* parent)
    : QDialog(parent), name_(name), extension_(extension), recordMode_(recordMode) {
    setWindowTitle(QStringLiteral("Rename"));
    auto* layout = new QVBoxLayout(this);
    edit_ = new QLineEdit(name);
    edit_->setObjectName(QStringLiteral("1412"));
    layout->addWidget(edit_);
    dontShow_ = new QCheckBox(QStringLiteral("Don't show the rename dialog later"));
    dontShow_->setObjectName(QStringLiteral("1059"));
    layout->addWidget(dontShow_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setObjectName(QStringLiteral("1"));
    layout->addWidget(buttons);
    // accept is virtual, so OK lands in the override below, which can refuse the name and keep the
    // dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(edit_, &QLineEdit::textChanged, this,
            [this](const QString& text) { ok_->setEnabled(!CleanRenameText(text).isEmpty()); });
    // The edit got its text before the connection existed, so the button's first state has to be
    // set by hand.
    ok_->setEnabled(!CleanRenameText(name).isEmpty());
    lngx_dialog(this, "IDD_QUICKSAVERENAME");
}

bool CQuicksaveRenameDlg::dontShowAgain() const {
    return dontShow_->isChecked();
}

void CQuicksaveRenameDlg::accept() {
    const QString text = CleanRenameText(edit_->text());
    if (!IsAcceptableRename(text)) {
        edit_->setFocus();
        QMessageBox::information(this, windowTitle(), lngx_string("ids_filenr"));
        return;
    }
    // Written only after the check: after Cancel, name() still gives the proposed name.
    name_ = text;
    if (!recordMode_ && dontShow_->isChecked())
        settings::Put(AppProfile(), settings::kQuickSaveShowRename, false);
    QDialog::accept();
}
