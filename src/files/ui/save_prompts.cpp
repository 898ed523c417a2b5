/*
 * Warns that the chosen format drops calibration and measurement, and reports which button ended
 * the warning. Ask() runs the dialog modally and reads answer_, not the result of exec(), since
 * Cancel and Reselect both reject. answer_ starts as Cancel, so Esc or closing the window counts
 * as Cancel.
 */
#include "files/ui/save_prompts.h"

#include "files/save_rules.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The button is made without a parent; the row already sits in the dialog's layout, so adding it
// there makes the dialog its owner.
QPushButton* AddButton(QHBoxLayout* row, const QString& text, const char* id) {
    auto* b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(id));
    row->addWidget(b);
    return b;
}

} // namespace

CSftDlg::CSftDlg(std::size_t length, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Image Format with Measurement"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(this);
    text->setObjectName(QStringLiteral("1141"));
    text->setText(
        QStringLiteral("The format you selected don't support calibration and measurement. If you want save "
                       "calibration and measurement with image, please select these formats:"));
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* box = new QCheckBox(QStringLiteral("Don't remind later."), this);
    box->setObjectName(QStringLiteral("1059"));
    layout->addWidget(box);
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    QPushButton* cont = AddButton(row, QStringLiteral("Continue"), "1");
    QPushButton* cancel = AddButton(row, QStringLiteral("Cancel"), "2");
    QPushButton* reselect = AddButton(row, QStringLiteral("Reselect"), "1092");
    lngx_dialog(this, "IDD_SFT");
    // The list of formats goes after the translated lead text.
    text->setText(
        MeasurementReminderText(text->text(), length).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // remind_ is the opposite of the box, and each click flips both. The first click stores false
    // at once, so the choice holds even if the dialog is then cancelled. clicked does not fire for
    // setChecked(), so checking the box in code would put the two out of step.
    connect(box, &QCheckBox::clicked, this, [this] {
        remind_ = !remind_;
        settings::Put(AppProfile(), settings::kRemindSaveNotTft, remind_);
    });
    connect(cont, &QPushButton::clicked, this, [this] {
        answer_ = ReminderAnswer::Continue;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        answer_ = ReminderAnswer::Cancel;
        reject();
    });
    connect(reselect, &QPushButton::clicked, this, [this] {
        answer_ = ReminderAnswer::Reselect;
        reject();
    });
}

ReminderAnswer CSftDlg::Ask(std::size_t length, QWidget* parent) {
    CSftDlg dialog(length, parent);
    dialog.exec();
    return dialog.answer();
}
