// The keep-awake inhibition against a fake screen-saver service on a private D-Bus session bus (a
// dbus-daemon of the test's own), and without any bus at all.

#include "camera/sleep_inhibitor.h"
#include "support/test_support.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// The desktop's screen-saver interface as a test double: counts inhibitions held.
class FakeScreenSaver : public QDBusVirtualObject {
public:
    // Atomic because the handler runs on the service's own thread while the test thread reads the
    // counts.
    std::atomic<int> held{0}, calls{0};

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != QStringLiteral("org.freedesktop.ScreenSaver"))
            return false;
        // Counted before the member is looked at, so a call with the wrong arguments shows up here
        // as well, though it is then refused by returning false.
        ++calls;
        if (message.member() == QStringLiteral("Inhibit") && message.arguments().size() == 2) {
            // Raised before the reply goes out, so a caller that waits for the reply already finds
            // the new count.
            ++held;
            return connection.send(message.createReply(QVariant::fromValue(quint32(42))));
        }
        if (message.member() == QStringLiteral("UnInhibit") && message.arguments().size() == 1) {
            // Only the cookie handed out by Inhibit releases: the comparison yields 1 for 42 and 0
            // for another number, so a wrong cookie leaves held as it was.
            held -= message.arguments().front().toUInt() == 42;
            return connection.send(message.createReply());
        }
        return false;
    }
    QString introspect(const QString&) const override { return {}; }
};

class PrivateBus {
public:
    PrivateBus() {
        // With --nofork the daemon stays the direct child of this process, so the destructor's
        // kill reaches it; --print-address=1 puts the bus address on standard output.
        daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                      QStringLiteral("--print-address=1")});
        // On failure the address stays empty, which the tests assert against before they connect.
        if (!daemon_.waitForStarted(5000) || !daemon_.waitForReadyRead(5000))
            return;
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateBus() {
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
    const QString& address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
};

TEST(SleepInhibitor, HoldsAndReleasesThroughTheScreenSaverService) {
    if (!testsupport::HaveTool("dbus-daemon"))
        GTEST_SKIP() << "no dbus-daemon";
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    // The service answers on a thread of its own, as a desktop does in its own process.
    QThread serviceThread;
    FakeScreenSaver service;
    // Has to happen before connections use the object, so that its calls are handled on
    // serviceThread and the test thread may block for a reply.
    service.moveToThread(&serviceThread);
    serviceThread.start();
    {
        // The connection objects live in this inner scope because disconnectFromBus closes a
        // connection only once the last object referring to it is gone.
        QDBusConnection desktop = QDBusConnection::connectToBus(bus.address(), QStringLiteral("desktop"));
        ASSERT_TRUE(desktop.isConnected());
        ASSERT_TRUE(desktop.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        ASSERT_TRUE(desktop.registerVirtualObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &service));
        QDBusConnection program = QDBusConnection::connectToBus(bus.address(), QStringLiteral("program"));
        {
            SleepInhibitor inhibitor(program);
            inhibitor.Hold(true);
            EXPECT_TRUE(inhibitor.holding());
            EXPECT_EQ(service.held, 1);
            inhibitor.Hold(true); // held already: no second inhibition
            EXPECT_EQ(service.calls, 1);
            inhibitor.Hold(false);
            EXPECT_FALSE(inhibitor.holding());
            EXPECT_EQ(service.held, 0);
            // Held again on purpose, so that the destructor has something to release.
            inhibitor.Hold(true);
            EXPECT_EQ(service.held, 1);
        } // the inhibitor's end releases what it holds
        EXPECT_EQ(service.held, 0);
        desktop.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
    QDBusConnection::disconnectFromBus(QStringLiteral("program"));
    // The thread must have ended before the locals go: destroying a running QThread aborts the
    // program.
    serviceThread.quit();
    serviceThread.wait();
}

TEST(SleepInhibitor, NoBusOrNoServiceHoldsNothingAndFailsNothing) {
    // No connection was ever made under this name, so Qt hands back a disconnected one.
    SleepInhibitor unconnected(QDBusConnection(QStringLiteral("never connected")));
    unconnected.Hold(true);
    EXPECT_FALSE(unconnected.holding());
    if (!testsupport::HaveTool("dbus-daemon"))
        return;
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    {
        QDBusConnection program = QDBusConnection::connectToBus(bus.address(), QStringLiteral("lonely"));
        SleepInhibitor inhibitor(program);
        inhibitor.Hold(true); // nobody owns the name: the call fails at once
        EXPECT_FALSE(inhibitor.holding());
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("lonely"));
}

} // namespace
