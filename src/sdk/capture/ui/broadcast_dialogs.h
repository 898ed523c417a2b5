#pragma once
// The capture library's broadcast dialogs: where Start Broadcast serves the live picture, and which
// broadcast Open Broadcast opens. Both ask a numeric address (a list of this machine's own, loopback
// first) and a port, kept in the profile's Broadcast section; the first also shows the address a
// viewer opens.

#include "sdk/capture/vcore.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

struct BroadcastChoice {
    QString host;
    int port = 0;
};

// Modal; the address chosen (stored in the profile), or none on Cancel. serving: Start Broadcast's
// dialog, else Open Broadcast's.
std::optional<BroadcastChoice> ChooseBroadcastAddress(QWidget* parent, bool serving);

// Start Broadcast: asks where, then starts. 0 started, 1 cancelled, negative when it could not start
// (the user has been told why).
int vcore_start_broadcast(HVCORE h, QWidget* parent);
// Open Broadcast: asks which broadcast; its stream address goes into url. 0 when cancelled.
int vcore_openbroadcat(QWidget* parent, QString* url);

// What the broadcast dialogs ask of the user; tests answer in place of one (null restores a part).
struct BroadcastDialogHooks {
    std::function<std::optional<BroadcastChoice>(bool serving)> choose;
    std::function<void(const QString& text)> warn;
};
void SetBroadcastDialogHooksForTesting(BroadcastDialogHooks hooks);
