/*
 * Asks for a numeric host address and a port, remembers them in the profile and turns them into a
 * running broadcast or a stream URL. Both entry points go through ChooseBroadcastAddress, which
 * loads the stored values, takes an answer from the dialog or a test hook, checks it and only then
 * stores it. The serving flag picks the wording and the profile keys, so the two directions keep
 * separate addresses. The hooks are shared and not locked, so set them on the thread that runs the
 * dialogs.
 */
#include "sdk/capture/ui/broadcast_dialogs.h"

#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/capture/broadcast_address.h"
#include "sdk/capture/ui/form_dialog.h"
#include "sdk/capture/vcore_broadcast.h"
#include "sdk/lngx/lngx.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

#include <cstring>

namespace {

// Built on first use, so it does not depend on the start-up order of other static objects.
BroadcastDialogHooks& Hooks() {
    static BroadcastDialogHooks hooks;
    return hooks;
}

void Warn(QWidget* parent, const QString& text) {
    if (Hooks().warn)
        Hooks().warn(text);
    else
        QMessageBox::warning(parent, QString(), text);
}

std::optional<BroadcastChoice> RunAddressDialog(QWidget* parent, bool serving, const BroadcastChoice& start) {
    QDialog dialog(parent);
    QFormLayout* form = CaptureFormDialog(dialog, serving ? "StartBroadcast" : "OpenBroadcast",
                                          serving ? "ids_broadcaststart" : "ids_broadcastopen");
    auto* host = new QComboBox;
    host->setObjectName(QStringLiteral("address"));
    host->setEditable(true);
    host->addItems(BroadcastHostChoices());
    // Set after the list is filled, because the first item added to an empty combo box becomes the
    // current one and would replace this text. The box is editable, so a stored host outside the
    // list is shown too.
    host->setCurrentText(start.host);
    auto* port = new QSpinBox;
    port->setObjectName(QStringLiteral("port"));
    port->setRange(1, 65535);
    // The spin box clamps to its range, so a stored 0 would show as 1.
    port->setValue(start.port);
    form->addRow(lngx_string(serving ? "ids_broadcastaddress" : "ids_broadcastfrom"), host);
    form->addRow(lngx_string("ids_broadcastport"), port);
    auto* url = new QLabel;
    url->setObjectName(QStringLiteral("url"));
    url->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(lngx_string(serving ? "ids_broadcasturl" : "ids_broadcaststream"), url);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    // While the address is not numeric, the label shows the error text in place of a URL and OK
    // stays disabled.
    const auto follow = [&] {
        const bool valid = IsNumericHostAddress(host->currentText());
        url->setText(valid ? BroadcastUrl(host->currentText(), port->value())
                           : lngx_string("ids_broadcastbadaddress"));
        if (buttons)
            buttons->button(QDialogButtonBox::Ok)->setEnabled(valid);
    };
    QObject::connect(host, &QComboBox::currentTextChanged, &dialog, follow);
    QObject::connect(port, &QSpinBox::valueChanged, &dialog, follow);
    // The starting values were set before the signals were connected, so the first update has to
    // be made by hand.
    follow();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return BroadcastChoice{host->currentText().trimmed(), port->value()};
}

} // namespace

std::optional<BroadcastChoice> ChooseBroadcastAddress(QWidget* parent, bool serving) {
    Profile& profile = AppProfile();
    const auto& hostKey = serving ? settings::kBroadcastAddress : settings::kReceiveAddress;
    const auto& portKey = serving ? settings::kBroadcastPort : settings::kReceivePort;
    const BroadcastChoice start{settings::Get(profile, hostKey), settings::Get(profile, portKey)};
    std::optional<BroadcastChoice> chosen =
        Hooks().choose ? Hooks().choose(serving) : RunAddressDialog(parent, serving, start);
    // A hook's answer has not passed the dialog's limits, so it is checked here. Port 0 is let
    // through, although the dialog itself cannot return it.
    if (!chosen || !IsNumericHostAddress(chosen->host) || chosen->port < 0 || chosen->port > 65535)
        return std::nullopt;
    settings::Put(profile, hostKey, chosen->host);
    // Port 0 goes back to the caller but is not stored: with 8080 in the profile and 0 chosen, the
    // new host is saved and 8080 stays.
    if (chosen->port > 0)
        settings::Put(profile, portKey, chosen->port);
    return chosen;
}

// An answer that ChooseBroadcastAddress rejects counts as a cancel: the result is 1 and no message
// appears.
int vcore_start_broadcast(HVCORE h, QWidget* parent) {
    if (!h)
        return -1;
    const std::optional<BroadcastChoice> chosen = ChooseBroadcastAddress(parent, true);
    if (!chosen)
        return 1;
    const int result = vcore_start_broadcast_at(h, chosen->host, chosen->port);
    // The negative result is taken as a negated errno value, so strerror gets the positive number.
    if (result < 0)
        Warn(parent, lngx_string("ids_broadcastfailed")
                         .arg(BroadcastUrl(chosen->host, chosen->port),
                              QString::fromLocal8Bit(std::strerror(-result))));
    return result;
}

int vcore_openbroadcat(QWidget* parent, QString* url) {
    const std::optional<BroadcastChoice> chosen = ChooseBroadcastAddress(parent, false);
    // Port 0 passes the shared check but makes no address to open, so it ends here as a cancel
    // does. The host has been stored by then, and url is left unchanged.
    if (!chosen || chosen->port <= 0 || !url)
        return 0;
    *url = BroadcastUrl(chosen->host, chosen->port);
    return 1;
}

void SetBroadcastDialogHooksForTesting(BroadcastDialogHooks hooks) {
    Hooks() = std::move(hooks);
}
