#include "controls/ui/option_page.h"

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

void ShowPreferenceMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon) {
    if (Hook()) {
        Hook()(text, icon);
        return;
    }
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

void COptionPage::SetMessageHook(MessageHook hook) {
    Hook() = std::move(hook);
}
