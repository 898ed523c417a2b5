/*
 * Tracks whether a page has unapplied edits and routes its messages and questions. Edits in many
 * kinds of controls all end in SetModified, which signals only a real change. Messages and
 * questions look at one hook shared by all pages first and open a box only when it is unset.
 */
#include "controls/ui/option_page.h"

#include "controls/ui/color_button.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {

COptionPage::MessageHook& Hook() {
    static COptionPage::MessageHook hook;
    return hook;
}

} // namespace

void COptionPage::SetModified(bool modified) {
    if (modified_ == modified)
        return;
    modified_ = modified;
    emit modifiedChanged(modified);
}

// Call it once the controls exist, as only present children are connected. Spin boxes also report
// values set by code, so fill them before this call or clear the flag afterwards.
void COptionPage::MarkModifiedOnEdits() {
    const auto mark = [this] { SetModified(); };
    for (auto* combo : findChildren<QComboBox*>())
        connect(combo, &QComboBox::activated, this, mark);
    for (auto* button : findChildren<QAbstractButton*>())
        if (button->isCheckable())
            connect(button, &QAbstractButton::clicked, this, mark);
    for (auto* spin : findChildren<QSpinBox*>())
        connect(spin, &QSpinBox::valueChanged, this, mark);
    for (auto* spin : findChildren<QDoubleSpinBox*>())
        connect(spin, &QDoubleSpinBox::valueChanged, this, mark);
    for (auto* edit : findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textEdited, this, mark);
    for (auto* colour : findChildren<CColorButton*>())
        connect(colour, &CColorButton::colorChosen, this, mark);
}

void ShowPreferenceMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon) {
    if (Hook()) {
        Hook()(text, icon);
        return;
    }
    // Without a parent the box has no title of its own to borrow, so an empty one is passed.
    QMessageBox box(icon, parent ? parent->window()->windowTitle() : QString(), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

void COptionPage::ShowMessage(const QString& text, QMessageBox::Icon icon) {
    ShowPreferenceMessage(this, text, icon);
}

bool COptionPage::AskYesNo(const QString& text) {
    if (Hook())
        return Hook()(text, QMessageBox::Question);
    return QMessageBox::question(this, window()->windowTitle(), text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void COptionPage::SetMessageHookForTesting(MessageHook hook) {
    Hook() = std::move(hook);
}
