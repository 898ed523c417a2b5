/*
 * Runs the two small entry dialogs for metadata, which close with OK only when the entry passes
 * the checks. The caller fills the public members first, then executes the dialog and reads the
 * results. Each accept override trims the text and checks it; on a problem it goes through Refuse
 * and returns, so the dialog stays open with the text as typed. Results are stored only just
 * before QDialog::accept.
 */
#include "files/ui/metadata_value_dialog.h"

#include "sdk/lngx/lngx.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

void ShowDialogError(QWidget* dialog, const QString& text) {
    // The box takes its title from the dialog, or an empty one when there is no dialog.
    QMessageBox::critical(dialog, dialog ? dialog->windowTitle() : QString(), text);
}

namespace {

QDialogButtonBox* AddButtons(QDialog* dialog, QVBoxLayout* layout) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    // accept is virtual, so this connection reaches the derived dialog's override and its check,
    // not QDialog's plain closing.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return buttons;
}

void Refuse(QWidget* dialog, QLineEdit* field, const DialogErrorSink& sink, const QString& key) {
    // Focus moves before the sink runs, because the default sink is a modal box that returns only
    // once dismissed. An empty sink refuses silently.
    field->setFocus();
    if (sink)
        sink(dialog, lngx_string(key));
}

} // namespace

CEditDlg::CEditDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("1499"));
    setWindowTitle(QStringLiteral("Edit"));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("1039"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit_);
    AddButtons(this, layout);
    lngx_dialog(this, "IDD_EDIT");
}

void CEditDlg::setValue(const QString& value) {
    // The stored value is set along with the text, so value() after Cancel still gives what was
    // passed in here.
    value_ = value;
    edit_->setText(value);
}

void CEditDlg::accept() {
    const QString text = edit_->text().trimmed();
    const QString problem = CheckMetadataValue(text, type, minimum, maximum, parseLatLong);
    if (!problem.isEmpty()) {
        Refuse(this, edit_, showError, problem);
        return;
    }
    value_ = text;
    QDialog::accept();
}

CFitsAddDlg::CFitsAddDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("1561"));
    setWindowTitle(QStringLiteral("Add"));
    nameEdit_ = new QLineEdit(this);
    nameEdit_->setObjectName(QStringLiteral("1039"));
    typeList_ = new QComboBox(this);
    typeList_->setObjectName(QStringLiteral("1143"));
    // The order must match FitsKeywordTypeName, which maps index 0 to str, 1 to real and 2 to int;
    // the index alone carries the choice.
    for (const char* key : {"ids_str", "ids_real", "ids_int"})
        typeList_->addItem(lngx_string(key));
    typeList_->setCurrentIndex(0);
    valueEdit_ = new QLineEdit(this);
    valueEdit_->setObjectName(QStringLiteral("1041"));
    auto* hint = new QLabel(QStringLiteral("(1~8 alphabets or digits, A~Z, a~z, 0~9)"), this);
    hint->setObjectName(QStringLiteral("hint"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("FITS:"), nameEdit_);
    form->addRow(QString(), hint);
    form->addRow(QString(), typeList_);
    form->addRow(QString(), valueEdit_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    AddButtons(this, layout);
    lngx_dialog(this, "IDD_FITSADD");
}

void CFitsAddDlg::accept() {
    const QString name = nameEdit_->text().trimmed();
    const QString value = valueEdit_->text().trimmed();
    const FitsKeywordEntryCheck check =
        CheckFitsKeywordEntry(name, typeList_->currentIndex(), value, existingNames);
    if (!check.errorKey.isEmpty()) {
        // Only a value problem puts the focus on the value field. A malformed or duplicate name
        // leads back to the name field.
        Refuse(this, check.field == FitsKeywordEntryCheck::Field::Value ? valueEdit_ : nameEdit_, showError,
               check.errorKey);
        return;
    }
    name_ = name;
    value_ = value;
    typeName_ = FitsKeywordTypeName(typeList_->currentIndex());
    QDialog::accept();
}
