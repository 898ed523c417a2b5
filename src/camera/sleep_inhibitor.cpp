/*
 * Holds at most one screen saver inhibition, identified by the cookie the service returned. That
 * cookie is the only state: holding() is true exactly while it is set, and Hold moves between the
 * two conditions with blocking, time-limited calls.
 */
#include "camera/sleep_inhibitor.h"

#include <QCoreApplication>
#include <QDBusMessage>

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");
// A desktop that does not answer soon is not waited for: the user interface must not stall.
constexpr int kCallTimeoutMs = 1000;

} // namespace

SleepInhibitor::SleepInhibitor() : bus_(QDBusConnection::sessionBus()) {}

SleepInhibitor::SleepInhibitor(const QDBusConnection& bus) : bus_(bus) {}

SleepInhibitor::~SleepInhibitor() {
    // Gives back an inhibition still held when the object goes away.
    Hold(false);
}

void SleepInhibitor::Hold(bool on) {
    if (on == holding() || !bus_.isConnected())
        return;
    if (on) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
        call << QCoreApplication::applicationName() << QStringLiteral("Recording video");
        const QDBusMessage reply = bus_.call(call, QDBus::Block, kCallTimeoutMs);
        // An error, a timeout or an empty reply leaves the cookie unset, so a later Hold(true)
        // asks again.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            cookie_ = reply.arguments().front().toUInt();
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
    call << *cookie_;
    // Forgotten before the call, so a failed release is not repeated.
    cookie_.reset();
    bus_.call(call, QDBus::Block, kCallTimeoutMs);
}

SleepInhibitor& AppSleepInhibitor() {
    static SleepInhibitor inhibitor;
    return inhibitor;
}
