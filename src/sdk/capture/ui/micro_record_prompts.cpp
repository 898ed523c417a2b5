/*
 * Connects the recorder's two questions to modal dialogs. The settings question runs the record
 * dialog, which saves to the profile, and then copies the saved values into the caller's settings;
 * the name question passes its arguments on to the name dialog. On Cancel both answer false and
 * leave the caller's values alone.
 */
#include "sdk/capture/ui/micro_record_prompts.h"

#include "sdk/capture/ui/record_dialogs.h"
#include "sdk/lngx/lngx.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

void TakeRecordDialogValues(const Profile& profile, RecordSettings& settings) {
    const RecordDialogValues values = ReadRecordDialogValues(profile);
    settings.container = values.container;
    // A limit of 0 stands for no limit: with the box off, a stored 60 seconds is passed on as 0,
    // while the profile keeps the 60.
    settings.timeLimitSeconds = values.limitSeconds ? values.seconds : 0;
    settings.frameLimit = values.limitFrames ? values.frames : 0;
}

// Both pointers must be valid, and name supplies the initial text. They are written only on OK.
bool RunRecordNameDialog(QWidget* parent, QString* name, bool* showAgain) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("RecordNameDialog"));
    dialog.setWindowTitle(lngx_string("ids_recordname"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    auto* edit = new QLineEdit(*name);
    edit->setObjectName(QStringLiteral("name"));
    form->addRow(lngx_string("ids_recordnamelabel"), edit);
    auto* dontShow = new QCheckBox(lngx_string("ids_recordnamedontshow"));
    dontShow->setObjectName(QStringLiteral("dontShow"));
    layout->addWidget(dontShow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // An empty name names nothing.
    QObject::connect(edit, &QLineEdit::textChanged, ok,
                     [ok](const QString& text) { ok->setEnabled(!text.trimmed().isEmpty()); });
    // textChanged reports only later edits, so the button's first state is set by hand.
    ok->setEnabled(!name->trimmed().isEmpty());
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *name = edit->text().trimmed();
    *showAgain = !dontShow->isChecked();
    return true;
}

MicroRecordPrompts LibraryMicroRecordPrompts(QWidget* parent, Profile& profile) {
    // The prompts may be asked after the parent is gone; the guarded pointer is then null and the
    // dialog opens without a parent. The profile is a plain reference and must outlive the
    // prompts.
    QPointer<QWidget> owner(parent);
    MicroRecordPrompts prompts;
    prompts.askSettings = [owner, &profile](RecordSettings& settings) {
        if (!RunRecordDialog(owner, profile))
            return false;
        TakeRecordDialogValues(profile, settings);
        return true;
    };
    prompts.askName = [owner](QString* name, bool* showAgain) {
        return RunRecordNameDialog(owner, name, showAgain);
    };
    return prompts;
}
