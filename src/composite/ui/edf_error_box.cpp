/*
 * Installs the MSG_EDF_ERROR handler, which refreshes the command states and turns the code in
 * wParam, with an optional text payload, into a modal box.
 */
#include "composite/ui/edf_error_box.h"

#include "composite/edf_error_text.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/module_host.h"

#include <QApplication>
#include <QMessageBox>

#include <memory>

void RegisterEdfErrorBox(ModuleHost& host) {
    host.SetMessageHandler(msg::MSG_EDF_ERROR, [&host](ScopeMessageEvent& m) {
        host.Window().RefreshCommandStates();
        // Taken before the early return, so the text is freed even when no box is shown.
        const std::unique_ptr<QString> detail = m.takePayload<QString>();
        const std::optional<ErrorBoxText> box = EdfErrorBox(m.wParam(), detail ? *detail : QString());
        if (!box)
            return;
        QWidget* parent = host.Window().Widget();
        const QString caption = QApplication::applicationName();
        switch (box->icon) {
        case MessageIcon::Information:
            QMessageBox::information(parent, caption, box->text);
            return;
        case MessageIcon::Warning:
            QMessageBox::warning(parent, caption, box->text);
            return;
        default:
            // QMessageBox has no static call for a box without an icon, so this one is built by
            // hand.
            QMessageBox(QMessageBox::NoIcon, caption, box->text, QMessageBox::Ok, parent).exec();
            return;
        }
    });
}
